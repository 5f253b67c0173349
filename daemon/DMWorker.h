// The worker process's device worker: opens the library, selects the one supported
// headset, serves the worker socket and reports the headset's keys and state changes
// to the application. Requests run on the worker's main thread under `mutex`; the
// callbacks run on library threads and only print and send messages.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <pthread.h>
#include <string>

#include "DMCallback.h"
#include "DLCallback.h"
#include "IpcMessage.h"
#include "SocketTransport.h"

class IDevice;
class IDeviceManager;
class IHostCommand;
struct SettingRow;

// Product groups whose family settings differ.
bool isSupportedProduct(uint16_t productId);
bool isSV5Product(uint16_t productId);
bool isQJProduct(uint16_t productId);

class DMWorker {
public:
    explicit DMWorker(int commSocket);
    virtual ~DMWorker();

    DMWorker(const DMWorker&) = delete;
    DMWorker& operator=(const DMWorker&) = delete;

    void findDevice();
    uint16_t selectDevice(IDevice* device);
    void printSelectedDeviceInfo();
    void printDeviceInfo(IDevice* device);
    // Safe from any thread.
    uint16_t getSelectedProductID() const;

    bool announceReady();
    void runLoop();
    int serve();
    // sender: who sent the message; the device events (17, 18) are taken only from this
    // process's own callbacks.
    int handleMessage(int connection, const IpcMessage& message, ssize_t count, const PeerIdentity& sender);
    void reply(int connection, const void* bytes, size_t count);

    DMResult setRing(bool on);
    DMResult setMute(bool on);
    DMResult getVersionText(int kind, wchar_t* buffer, uint32_t count);
    DMResult getHeadsetProductName(wchar_t* buffer, uint32_t count);

    void sendEvent(const char* path, uint8_t type, uint16_t value);
    void notifyProcess(bool toControl, uint8_t type);
    void reportEvent(uint8_t type);
    void reportKey(uint16_t code, int32_t value);

    DMResult getBoolSetting(int id, int32_t& value);
    DMResult setBoolSetting(int id, int32_t value);
    DMResult getEnumSetting(int id, int32_t& value);
    DMResult setEnumSetting(int id, int32_t value);
    DMResult getSpecialSetting(int id, int32_t& value);
    DMResult setSpecialSetting(int id, int32_t value);

private:
    void handleDeviceAdded();
    void handleGetSetting(int connection, const IpcMessage& message);
    void handleGetVersion(int connection, const IpcMessage& message);
    void handleGetProductName(int connection);
    // The selected device's command object, or null; call with `mutex` held.
    IHostCommand* selectedHostCommand();
    DMResult getFromTable(int id, int32_t& value, const SettingRow* rows, size_t count);
    DMResult setFromTable(int id, int32_t value, const SettingRow* rows, size_t count);
    // A family setting (ids 256 and above): read into *got when it is given, else set
    // to value.
    DMResult familySetting(int id, int32_t* got, int32_t value);
    // A report to the application: sent, failed (the caller logs it), or dropped
    // unsent because the application does not take reports (said once when it stalls).
    enum class ReportOutcome { Sent, Failed, Dropped };
    ReportOutcome sendReport(const IpcMessage& message, size_t count);
    // The reporting channel changed: a new application has not stalled yet.
    void setReportingPath(const char* path);

    IDeviceManager* deviceManager = nullptr;
    DMCallback dmCallback;
    DLCallback dlCallback;
    IDevice* selectedDevice = nullptr;
    std::wstring selectedPath;
    int running = 0;
    pthread_t thread{};
    pthread_mutex_t mutex;
    int commSocket;
    // Written by the main thread, read by the report thread: guarded by reportingLock.
    char reportingPath[IPC_PATH_CAPACITY];
    // The application at reportingPath left a report's connection untaken for a whole
    // send time-out: later reports are tried without waiting and dropped while it stays
    // so, so it costs the report thread one time-out in a row, not one per report.
    bool reportingStalled = false;
    std::mutex reportingLock;
    // The selected product as the report thread sees it, without `mutex`.
    std::atomic<uint16_t> selectedProduct{0};
    bool threadStarted = false;
};
