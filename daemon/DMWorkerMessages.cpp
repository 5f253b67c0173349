// The worker's requests from the application and the supervisor, one message per
// connection; a request with a reply answers on the connection it came on.
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <sys/socket.h>
#include <unistd.h>

#include "CommandFacets.h"
#include "DMWorker.h"
#include "DaemonOutput.h"
#include "DaemonPaths.h"
#include "DeviceManager/IDeviceListener.h"
#include "DeviceManager/IDeviceManager.h"
#include "DeviceManager/IHostCommand.h"
#include "SocketTransport.h"

namespace {

// Wide characters of 4 bytes that fit a reply's payload, terminator included.
constexpr uint32_t REPLY_TEXT_CHARS = IPC_MAX_PAYLOAD / 4;
static_assert(sizeof(wchar_t) == 4, "reply texts travel as 4-byte characters");

// A get is routed by the range its id falls in.
DMResult getSetting(DMWorker& worker, int id, int32_t& value)
{
    if (id <= 127)
        return worker.getBoolSetting(id, value);
    if (id <= 255)
        return worker.getEnumSetting(id, value);
    return worker.getSpecialSetting(id, value);
}

DMResult setSetting(DMWorker& worker, int id, int32_t value)
{
    if (id <= 127)
        return worker.setBoolSetting(id, value);
    if (id <= 255)
        return worker.setEnumSetting(id, value);
    return worker.setSpecialSetting(id, value);
}

} // namespace

IHostCommand* DMWorker::selectedHostCommand()
{
    IHostCommand* command = nullptr;
    if (selectedDevice != nullptr)
        selectedDevice->getHostCommand(&command);
    return command;
}

void DMWorker::reply(int connection, const void* bytes, size_t count)
{
    if (send(connection, bytes, count, MSG_NOSIGNAL) == -1)
        moxPrint("[MOX-DM] failed to reply message!\n");
}

DMResult DMWorker::setRing(bool on)
{
    moxVerbose("[MOX-DM]Ring %d\n", on ? 1 : 0);
    DMResult result = DM_RESULT_FAIL;
    pthread_mutex_lock(&mutex);
    if (IHostCommand* command = selectedHostCommand())
        result = command->setRing(on);
    pthread_mutex_unlock(&mutex);
    return result;
}

DMResult DMWorker::setMute(bool on)
{
    moxVerbose("[MOX-DM]Mute %d\n", on ? 1 : 0);
    DMResult result = DM_RESULT_FAIL;
    pthread_mutex_lock(&mutex);
    if (IHostCommand* command = selectedHostCommand()) {
        if (IHostCommandExt* ext = commandFacet<IHostCommandExt>(command))
            result = ext->setMute(on);
    }
    pthread_mutex_unlock(&mutex);
    return result;
}

DMResult DMWorker::getVersionText(int kind, wchar_t* buffer, uint32_t count)
{
    DMResult result = DM_RESULT_FAIL;
    pthread_mutex_lock(&mutex);
    if (IHostCommand* command = selectedHostCommand())
        result = command->getVersion(static_cast<eVersionType>(kind), buffer, count);
    pthread_mutex_unlock(&mutex);
    return result;
}

DMResult DMWorker::getHeadsetProductName(wchar_t* buffer, uint32_t count)
{
    DMResult result = DM_RESULT_FAIL;
    pthread_mutex_lock(&mutex);
    if (IHostCommand* command = selectedHostCommand()) {
        moxPrint("[MOX-DM] ====>\n");
        if (IHostCommandExt* ext = commandFacet<IHostCommandExt>(command))
            result = ext->getHeadsetProductName(buffer, count);
    }
    pthread_mutex_unlock(&mutex);
    return result;
}

void DMWorker::handleGetSetting(int connection, const IpcMessage& message)
{
    if (message.value == 0)
        return;
    int32_t value = 0;
    DMResult result = getSetting(*this, message.value, value);
    uint8_t answer[8] = {};
    if (result == DM_RESULT_SUCCESS) {
        answer[1] = 4;
        std::memcpy(answer + 4, &value, sizeof value);
    } else {
        moxPrint("[MOX-DM] Getting status (%d) failed (%d\n", message.value, result);
    }
    reply(connection, answer, sizeof answer);
}

void DMWorker::handleGetVersion(int connection, const IpcMessage& message)
{
    if (message.value == 0)
        return;
    IpcMessage answer;
    std::memset(&answer, 0, sizeof answer);
    wchar_t text[REPLY_TEXT_CHARS] = {};
    DMResult result = getVersionText(message.value, text, REPLY_TEXT_CHARS);
    if (result == DM_RESULT_SUCCESS) {
        answer.length = IPC_MAX_PAYLOAD;
        std::memcpy(answer.payload, text, sizeof text);
    } else {
        moxPrint("[MOX-DM] Getting version (%d) failed (%d)\n", message.value, result);
    }
    reply(connection, &answer, sizeof answer);
}

void DMWorker::handleGetProductName(int connection)
{
    IpcMessage answer;
    std::memset(&answer, 0, sizeof answer);
    wchar_t text[REPLY_TEXT_CHARS] = {};
    DMResult result = getHeadsetProductName(text, REPLY_TEXT_CHARS);
    if (result == DM_RESULT_SUCCESS) {
        moxPrint("[MOX-DM] Getting HS PROD name ...\n");
        answer.length = IPC_MAX_PAYLOAD;
        std::memcpy(answer.payload, text, sizeof text);
    } else {
        moxPrint("[MOX-DM] Getting HS ProductName(%d) failed (%d)\n", static_cast<int>(wcsnlen(text, REPLY_TEXT_CHARS)),
                 result);
    }
    reply(connection, &answer, sizeof answer);
}

void DMWorker::handleDeviceAdded()
{
    if (selectedDevice != nullptr) {
        moxPrint("[MOX-DM] We are working with one handset now, can not handle multiple\n");
        return;
    }
    findDevice();
    if (selectedDevice != nullptr) {
        sendEvent(CONTROL_SOCKET_PATH, MSG_DEVICE_ADDED, getSelectedProductID());
        return;
    }
    moxPrint("[MOX-DM] Not a MOX supported KRV headsets, \n");
    // The adapter's own tool deals with a headset the daemon cannot serve.
    int ignored = std::system(HEADSET_PLUG_COMMAND);
    (void)ignored;
}

int DMWorker::handleMessage(int connection, const IpcMessage& message, ssize_t count, const PeerIdentity& sender)
{
    if (!isWholeMessage(message, count))
        return 0;
    // Device events come to this socket only from this process's own device-manager
    // callback: from anybody else they would make the worker search again and run the
    // adapter's command tool at will.
    const bool deviceEvent = message.type == MSG_DEVICE_ADDED || message.type == MSG_DEVICE_REMOVED;
    if (deviceEvent && sender.pid != getpid())
        return 0;
    switch (message.type) {
    case MSG_APP_SIGN_IN: {
        char path[IPC_PATH_CAPACITY];
        copyPayloadText(message, path, sizeof path);
        setReportingPath(path);
        moxPrint("[MOX-DM] Updating reporting channel(%s)\n", path);
        break;
    }
    case MSG_APP_SIGN_OUT:
        setReportingPath("");
        moxVerbose("[MOX-DM]Stop reporting\n");
        break;
    case MSG_RING:
        setRing(message.value != 0);
        break;
    case MSG_MUTE:
        setMute(message.value != 0);
        break;
    case MSG_CALL_STATE:
        if (selectedDevice != nullptr) {
            IDeviceListener* listener = nullptr;
            selectedDevice->getDeviceListener(&listener);
            moxVerbose("[MOX-DM]InCall? %d\n", message.value);
            if (listener != nullptr)
                listener->inCall(message.value != 0);
        }
        break;
    case MSG_GET_SETTING:
        handleGetSetting(connection, message);
        break;
    case MSG_SET_SETTING:
        if (message.length >= 4) {
            int32_t value = 0;
            std::memcpy(&value, message.payload, sizeof value);
            moxVerbose("[MOX-DM]Setting config (%d): %d\n", message.value, value);
            setSetting(*this, message.value, value);
        }
        break;
    case MSG_IGNORED_11:
    case MSG_IGNORED_13:
        break;
    case MSG_GET_VERSION:
        handleGetVersion(connection, message);
        break;
    case MSG_GET_PRODUCT_NAME:
        handleGetProductName(connection);
        break;
    case MSG_DEVICE_ADDED:
        handleDeviceAdded();
        break;
    case MSG_DEVICE_REMOVED:
        moxPrint("[MOX-DM] Sorry, not able to handle device removal event here!!!\n");
        break;
    default:
        moxPrint("[MOX-DM] Unknown message received %x ...\n", message.type);
        break;
    }
    return 1;
}
