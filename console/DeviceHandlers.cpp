// Console handlers that drive the selected device itself: ring, mute, audio state,
// dial tone, versions and the device path. A read whose result is a failure shows
// the result, never the value the variable held before.
#include <cwchar>

#include "Utility/Log.h"
#include "console/HandlerFrame.h"

using console::out;

namespace {

const char* onOff(bool value) { return value ? "ON" : "OFF"; }

// The device's answer to a read, or the name of its failure.
void showMuteRead(IHostCommand& command, const char* label)
{
    bool muted = false;
    DMResult result = command.getMute(muted);
    if (result == DM_RESULT_SUCCESS)
        out() << label << onOff(muted) << "\n";
    else
        out() << label << DMWorker::resultText(result) << "\n";
}

void showAudioStateRead(IHostCommand& command, const char* label)
{
    eAudioState state = eAudioState();
    DMResult result = command.getAudioState(state);
    out() << label << (result == DM_RESULT_SUCCESS ? DMWorker::audioStateText(state) : DMWorker::resultText(result))
          << "\n";
}

constexpr unsigned kSettleMs = 500;   // time the device gets to apply a change before it is read back
constexpr int kTextCapacity = 1024;

} // namespace

void DMWorker::setRing(bool on)
{
    withInterface<IHostCommand>([on](IHostCommand& command) { command.setRing(on); });
}

void DMWorker::showMute()
{
    withInterface<IHostCommand>([](IHostCommand& command) { showMuteRead(command, "Current mute state: "); });
}

void DMWorker::setMute(bool on)
{
    withInterface<IHostCommandExt>([on](IHostCommandExt& ext) {
        IHostCommand* command = dynamic_cast<IHostCommand*>(&ext);
        if (!command)
            return;
        showMuteRead(*command, "Current mute state: ");
        ext.setMute(on);
        sleepMs(kSettleMs);
        showMuteRead(*command, "New mute state: ");
    });
}

void DMWorker::showAudioState()
{
    withInterface<IHostCommand>([](IHostCommand& command) { showAudioStateRead(command, "Current audio state: "); },
                                nullptr, CommandAnswer::MustSucceed);
}

void DMWorker::setAudioState(int32_t value)
{
    withInterface<IHostCommand>([value](IHostCommand& command) {
        eAudioState state = eAudioState();
        DMResult result = command.getAudioState(state);
        if (result != DM_RESULT_SUCCESS) {
            out() << "Set Audio State: " << resultText(result) << "\n";
            return;
        }
        out() << "Current audio state: " << audioStateText(state) << "\n";
        result = command.setAudioState(static_cast<eAudioState>(value));
        if (result != DM_RESULT_SUCCESS) {
            out() << "Set Audio State: " << resultText(result) << "\n";
            return;
        }
        sleepMs(kSettleMs);
        showAudioStateRead(command, "New audio state: ");
    }, nullptr, CommandAnswer::MustSucceed);
}

void DMWorker::setDialTone(bool on)
{
    withInterface<IAdvanceSettings>([on](IAdvanceSettings& settings) {
        bool value = false;
        if (settings.getDialTone(value) != DM_RESULT_SUCCESS) {
            out() << "Failed to get dial tone\n";
            return;
        }
        out() << "Current dial tone: " << onOff(value) << "\n" << "Setting new dial tone\n";
        if (settings.setDialTone(on) != DM_RESULT_SUCCESS) {
            out() << "Failed to get dial tone\n";
            return;
        }
        sleepMs(kSettleMs);
        if (settings.getDialTone(value) != DM_RESULT_SUCCESS)
            out() << "Failed to get dial tone\n";
        else
            out() << "New dial tone: " << onOff(value) << "\n";
    });
}

void DMWorker::showVersions()
{
    struct Kind {
        eVersionType type;
        const char* label;
    };
    static constexpr Kind kKinds[] = {
        {VERSION_TYPE_USB, "USB: "},
        {VERSION_TYPE_BASE, "BASE: "},
        {VERSION_TYPE_REMOTE, "REMOTE: "},
        {VERSION_TYPE_TUNING, "TUNING: "},
    };
    withInterface<IHostCommand>([](IHostCommand& command) {
        for (const Kind& kind : kKinds) {
            wchar_t buffer[kTextCapacity] = {};
            command.getVersion(kind.type, buffer, kTextCapacity);
            buffer[kTextCapacity - 1] = L'\0';
            if (buffer[0] != L'\0')
                out() << kind.label << buffer << "\n";
        }
    }, nullptr, CommandAnswer::MustSucceed);
}

void DMWorker::showDevicePath()
{
    std::lock_guard<std::mutex> guard(mutex);
    if (!selectedDevice)
        return;
    wchar_t buffer[kTextCapacity] = {};
    selectedDevice->getDevicePath(buffer, kTextCapacity);
    buffer[kTextCapacity - 1] = L'\0';
    out() << "Device Path: " << buffer << "\n";
}
