// An application with classes and functions of its own under the names the library uses
// inside: it includes the public headers and links the library, whose own work queue
// and logging come into the link through the device manager.
#include <cstdio>
#include <string>

#include "DeviceManager/IDeviceEvents.h"
#include "DeviceManager/IDeviceListener.h"
#include "DeviceManager/IDeviceManager.h"
#include "DeviceManager/IHostCommand.h"
#include "Utility/DMEnums.h"
#include "Utility/Log.h"
#include "hid/IDeviceAttributes.h"

class IFunctor {
public:
    virtual ~IFunctor();
    virtual void run() = 0;
};
IFunctor::~IFunctor() = default;

class TaskQueue {
public:
    TaskQueue();
    ~TaskQueue();
    int size;
};
TaskQueue::TaskQueue() : size(0) {}
TaskQueue::~TaskQueue() = default;

class Executor {
public:
    explicit Executor(int threads);
    ~Executor();
    void start();
    int threads;
};
Executor::Executor(int count) : threads(count) {}
Executor::~Executor() = default;
void Executor::start() {}

class Log {
public:
    static void printf(const char* text);
    static int LogLevel;
};
int Log::LogLevel = 0;
void Log::printf(const char* text) { std::printf("app log: %s\n", text); }

class FunctionTracer {
public:
    explicit FunctionTracer(const char* name);
    ~FunctionTracer();
};
FunctionTracer::FunctionTracer(const char*) {}
FunctionTracer::~FunctionTracer() = default;

int sleepMs(unsigned ms) { return static_cast<int>(ms); }
std::string toMultiByte(const wchar_t*) { return "app"; }

int main()
{
    Executor executor(2);
    executor.start();
    Log::printf(toString(DM_RESULT_SUCCESS).c_str());
    IDeviceManager* manager = nullptr;
    const DMResult result = getDeviceManagerInstance(&manager);
    // Taking the devices opens them, and so starts their report readers.
    IDeviceGroup* group = nullptr;
    if (manager && manager->getDevices(&group) == DM_RESULT_SUCCESS && group) {
        while (IDevice* device = group->getNextDevice())
            device->Release();
        group->Release();
    }
    if (manager)
        manager->Release();
    return result == DM_RESULT_SUCCESS && sleepMs(0) == 0 ? 0 : 1;
}
