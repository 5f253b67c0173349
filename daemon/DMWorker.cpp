// The device worker's life: construction, the device search and selection, the
// announcement to the supervisor and the serving loop. All on the worker process's
// main thread.
#include "DMWorker.h"

#include <cstring>
#include <unistd.h>

#include "CommandFacets.h"
#include "DaemonOutput.h"
#include "DaemonPaths.h"
#include "DeviceManager/IDeviceListener.h"
#include "DeviceManager/IDeviceManager.h"
#include "DeviceManager/IHostCommand.h"
#include "SocketTransport.h"
#include "StopSignals.h"
#include "hid/IDeviceAttributes.h"

namespace {

constexpr int TEXT_CAPACITY = 1024;

// The version kinds in the order they are printed at selection, with their labels.
struct VersionLabel {
    int kind;
    const char* label;
};
constexpr VersionLabel kSelectionVersions[] = {
    {1, "USB: "}, {2, "BASE: "}, {3, "REMOTE: "}, {5, "TUNING: "}, {6, "PIC: "}, {4, "BLUETOOTH: "},
};

constexpr uint16_t kSupportedProducts[] = {0x5F14, 0xED40, 0xED41, 0xED42, 0xB663, 0xB664, 0xB666, 0xB668};
constexpr uint16_t kSV5Products[] = {0xB666, 0xB668};
constexpr uint16_t kQJProducts[] = {0xED40, 0xED41, 0xED42, 0xB663, 0xB664, 0x5F14};

template <size_t N>
bool listed(const uint16_t (&list)[N], uint16_t productId)
{
    for (uint16_t p : list)
        if (p == productId)
            return true;
    return false;
}

} // namespace

bool isSupportedProduct(uint16_t productId)
{
    if (listed(kSupportedProducts, productId))
        return true;
    moxPrint("[MOX-DM] The KRV headset(%4X) is not supported by the MOX yet!\n", productId);
    return false;
}

bool isSV5Product(uint16_t productId)
{
    return listed(kSV5Products, productId);
}

bool isQJProduct(uint16_t productId)
{
    return listed(kQJProducts, productId);
}

DMWorker::DMWorker(int socket) : dmCallback(this), commSocket(socket)
{
    reportingPath[0] = '\0';
    // Set up even for an idle worker, so that none of its operations meets an
    // uninitialised lock.
    dlCallback.setOwner(this);
    pthread_mutex_init(&mutex, nullptr);
    if (socket < 0) {
        moxPrint("[MOX-DM] Creating DMWorker without a valid comm socket ?!\n");
        return;
    }
    getDeviceManagerInstance(&deviceManager);
    if (deviceManager != nullptr)
        deviceManager->registerCallback(&dmCallback);

    findDevice();

    if (!stopRequested() && announceReady()) {
        running = 1;
        serve();
    }
}

DMWorker::~DMWorker()
{
    if (threadStarted)
        pthread_join(thread, nullptr);
    if (commSocket >= 0)
        close(commSocket);
    if (deviceManager != nullptr)
        deviceManager->unregisterCallback(&dmCallback);
}

uint16_t DMWorker::getSelectedProductID() const
{
    return selectedProduct.load();
}

void DMWorker::findDevice()
{
    if (deviceManager == nullptr)
        return;
    IDeviceGroup* group = nullptr;
    if (deviceManager->getDevices(&group) != DM_RESULT_SUCCESS || group == nullptr) {
        moxPrint("[MOX-DM] Not able to get any handset yet...\n");
        return;
    }
    if (IDevice* device = group->getNextDevice()) {
        wchar_t name[TEXT_CAPACITY] = {};
        device->getProductName(name, TEXT_CAPACITY);
        name[TEXT_CAPACITY - 1] = L'\0';
        moxPrint("[%d] PID=%x, %s\n", 0, device->getProductID(), narrow(name).c_str());
        selectDevice(device);
        // A selected device holds its own reference (selectDevice took it).
        device->Release();
    }
    group->Release();
}

uint16_t DMWorker::selectDevice(IDevice* device)
{
    if (selectedDevice != nullptr) {
        moxPrint("[MOX-DM] We have already selected a device, not able to handle this one!\n");
        return 0;
    }
    uint16_t pid = device->getProductID();
    if (pid == 1 || !isSupportedProduct(pid))
        return 0;
    moxPrint("[MOX-DM]  We are selecting device PID: %08x\n", pid);
    pthread_mutex_lock(&mutex);

    selectedDevice = device;
    device->AddRef();
    selectedProduct.store(pid);
    printSelectedDeviceInfo();

    wchar_t text[TEXT_CAPACITY] = {};
    device->getDevicePath(text, TEXT_CAPACITY);
    text[TEXT_CAPACITY - 1] = L'\0';
    selectedPath = text;

    IHostCommand* command = nullptr;
    device->getHostCommand(&command);
    if (command != nullptr)
        command->setRegistration(REGISTRATION_EXSIGN);

    IDeviceListener* listener = nullptr;
    device->getDeviceListener(&listener);
    if (listener != nullptr)
        listener->subscribe(&dlCallback);

    if (command != nullptr) {
        for (const VersionLabel& version : kSelectionVersions) {
            wchar_t buffer[TEXT_CAPACITY] = {};
            command->getVersion(static_cast<eVersionType>(version.kind), buffer, TEXT_CAPACITY);
            buffer[TEXT_CAPACITY - 1] = L'\0';
            if (buffer[0] != L'\0')
                moxPrint("%s%s\n", version.label, narrow(buffer).c_str());
        }
    }

    if (IHostCommandExt* ext = commandFacet<IHostCommandExt>(command)) {
        wchar_t name[TEXT_CAPACITY] = {};
        DMResult result = ext->getHeadsetProductName(name, TEXT_CAPACITY);
        name[TEXT_CAPACITY - 1] = L'\0';
        if (result != DM_RESULT_SUCCESS)
            moxPrint("[MOX-DM] Failed to get headset prodcut name error code : %d\n", result);
        else if (name[0] != L'\0')
            moxPrint("HeadsetProductName: %s\n", narrow(name).c_str());

        uint8_t serial[16] = {};
        result = ext->getSerialNumber(DEVICE_TYPE_BASE, serial, sizeof serial);
        if (result != DM_RESULT_SUCCESS)
            moxPrint("[MOX-DM]  Failed to get serial number %d \n", result);
        else
            moxPrint("[MOX-DM] USB #: %x %x %x %x\n", serial[0], serial[1], serial[2], serial[3]);

        result = ext->sendSerialNumberReq(DEVICE_TYPE_HEADSET);
        if (result != DM_RESULT_SUCCESS) {
            moxPrint("[MOX-DM]  Failed to get headset serial number %d \n", result);
        } else {
            uint8_t headset[16] = {};
            result = ext->getSerialNumber(DEVICE_TYPE_HEADSET, headset, sizeof headset);
            moxPrint("[MOX-DM] HEADSET(%d) #: %x %x %x %x \n", result, headset[0], headset[1], headset[2],
                     headset[3]);
        }
    }

    pthread_mutex_unlock(&mutex);
    moxPrint("[MOX-DM]  Handset (PID: %08x) is selected\n", pid);
    return pid;
}

void DMWorker::printSelectedDeviceInfo()
{
    if (selectedDevice != nullptr)
        printDeviceInfo(selectedDevice);
}

void DMWorker::printDeviceInfo(IDevice* device)
{
    wchar_t text[TEXT_CAPACITY] = {};
    device->getProductName(text, TEXT_CAPACITY);
    text[TEXT_CAPACITY - 1] = L'\0';
    moxPrint("[MOX-DM]Device Name: %s\n", narrow(text).c_str());
    moxPrint("[MOX-DM]PID: %x\n", device->getProductID());
    text[0] = L'\0';
    device->getDevicePath(text, TEXT_CAPACITY);
    text[TEXT_CAPACITY - 1] = L'\0';
    moxPrint("[MOX-DM]Path: %s\n", narrow(text).c_str());
    unsigned usagePage = 0;
    IDeviceAttributes* attributes = nullptr;
    if (device->getDeviceAttributes(&attributes) == DM_RESULT_SUCCESS && attributes != nullptr) {
        if (const HidCaps* caps = attributes->GetCaps())
            usagePage = caps->usagePage;
    }
    moxPrint("[MOX-DM]Usage Page: %x\n", usagePage);
}

bool DMWorker::announceReady()
{
    IpcMessage message = makeIpcMessage(MSG_WORKER_READY, getSelectedProductID());
    size_t n = std::strlen(WORKER_SOCKET_PATH) + 1;
    std::memcpy(message.payload, WORKER_SOCKET_PATH, n);
    message.length = static_cast<uint8_t>(n);
    size_t total = n + IPC_HEADER_SIZE;
    return sendToPath(CONTROL_SOCKET_PATH, &message, total) == static_cast<int>(total);
}

int DMWorker::serve()
{
    runLoop();
    return 0;
}

void DMWorker::runLoop()
{
    moxVerbose("[MOX-DM]DMWork is up running ...\n");
    while (running) {
        // A stop asked for ends the loop; the worker process ends after it.
        if (stopRequested()) {
            running = 0;
            break;
        }
        if (!waitReadable(commSocket, 500, stopSignalFd()))
            continue;
        IpcMessage message;
        std::memset(&message, 0, sizeof message);
        int connection = -1;
        PeerIdentity sender;
        ssize_t count = receiveMessage(commSocket, &message, sizeof message, 0, &connection, &sender);
        if (count > 0)
            handleMessage(connection, message, count, sender);
        if (connection >= 0)
            close(connection);
    }
}
