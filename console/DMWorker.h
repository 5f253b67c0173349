// dmconsole's worker: owns the one selected device, the command thread and the two
// callback objects through which the library reports hot-plug and listener events.
// Every handler that touches the selected device holds `mutex` for its whole run,
// so a removal notification waits until the device is no longer in use.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "DeviceManager/IDeviceListener.h"
#include "DeviceManager/IDeviceManager.h"
#include "DeviceManager/IHostCommand.h"

class DMWorker;

// Shown after every asynchronous message, so the user sees where to type again.
extern std::wstring prompt;

class DMCallback : public IDeviceManagerCallback {
public:
    explicit DMCallback(DMWorker* owner) : owner(owner) {}
    void onDeviceAdded(IDevice* device, const wchar_t* path) override;
    void onDeviceRemoved(const wchar_t* path) override;
    void onSystemSuspending() override;
    void onSystemResuming() override;

    DMWorker* owner;
};

class DLCallback : public IDeviceListenerCallback {
public:
    void onHeadsetButtonPressed(const DeviceListenerEventArgs& args) override;
    void onHeadsetStateChange(const DeviceListenerEventArgs& args) override;
    void onBaseButtonPressed(const DeviceListenerEventArgs& args) override;
    void onBaseStateChange(const DeviceListenerEventArgs& args) override;
    void onATDStateChange(const DeviceListenerEventArgs& args) override;
    virtual ~DLCallback() = default;
};

void releaseDevices(std::vector<IDevice*>& devices);

class DMWorker {
public:
    DMWorker();
    virtual ~DMWorker();
    DMWorker(const DMWorker&) = delete;
    DMWorker& operator=(const DMWorker&) = delete;

    static void* thread_func(void* worker);
    void start();
    void stop();
    void run();

    void listDevices(std::vector<IDevice*>& devices);
    void selectDevice();
    void unselectDevice();
    void onDeviceRemovedPath(const std::wstring& path);
    void printDeviceInfo();

    // Value texts.
    static std::wstring resultText(int32_t value);
    static std::wstring bandwidthText(int32_t value);
    static std::wstring audioStateText(int32_t value);
    static std::wstring audioLimitText(int32_t value);
    static std::wstring sensorControlText(int32_t value);
    static std::wstring muteToneText(int32_t value);
    static std::wstring volumeLevelText(int32_t value);
    static std::wstring ringToneText(int32_t value);
    static std::wstring powerLevelText(int32_t value);
    static std::wstring activeCallRingText(int32_t value);
    static std::wstring activeCallAudioText(int32_t value);
    static std::wstring lineTypeText(int32_t value);
    static std::wstring htopSelectorText(int32_t value);
    static std::wstring sidetoneVolumeText(int32_t value);
    static std::wstring voiceMuteReminderText(int32_t value);
    static std::wstring muteReminderText(int32_t value);
    static std::wstring ancTimeoutText(int32_t value);
    static std::wstring volumeControlOrientationText(int32_t value);
    static std::wstring muteAlertText(int32_t value);
    static std::wstring volumeToneText(int32_t value);   // ends the line itself; may be empty
    static std::wstring twaPeriodText(int32_t value);    // ends the line itself

    // Whether a handler also needs getHostCommand to have answered success, or only a
    // command object.
    enum class CommandAnswer { AnyResult, MustSucceed };

    // The handler frame: the selected device's host command, and the extension
    // interface a handler works on, under `mutex`. fn runs only when both exist (and,
    // with MustSucceed, when getHostCommand answered success); missing (when given) is
    // printed when the command object lacks the interface.
    template <class Interface, class Fn>
    void withInterface(Fn fn, const char* missing = nullptr, CommandAnswer answer = CommandAnswer::AnyResult);

    // Generic on/off handlers over any interface's bool getter and setter.
    template <class Getter>
    void showFlag(Getter getter, const std::string& label);
    template <class Setter>
    void changeFlag(bool value, Setter setter, const std::string& label);

    // Readers.
    void showPSTNBandwidth();
    void showVOIPBandwidth();
    void showMobileBandwidth();
    void showRange();
    void showWearingPreference();
    void showSystemToneVolume();
    void showMuteReminderVolume();
    void showMobileRingVolume();
    void showMobileRing();
    void showVOIPRingVolume();
    void showVOIPRing();
    void showPSTNRingVolume();
    void showPSTNRing();
    void showDefaultLine();
    void showSecondIncomingCall();
    void showNoiseExposure();
    void showHoursOnPhone();
    void showAutoPause();
    void showAnswerIgnore();
    void showDialTone();
    void showMuteTone();
    void showMuteToneType();
    void showVolumeTone();
    void showMuteReminder();
    void showVoiceMuteReminder();
    void showMuteReminderInterval();
    void showActiveCallAudio();
    void showSidetoneVolume();
    void showMutePromptInterval();
    void showMuteAlert();
    void showANCTimeout();
    void showHTopSelector();
    void showAnsweringCallAlert();

    // Writers.
    void setPSTNBandwidth(int32_t value);
    void setVOIPBandwidth(int32_t value);
    void setMobileBandwidth(int32_t value);
    void setRange(int32_t value);
    void setWearingPreference(int32_t value);
    void setSystemToneVolume(int32_t value);
    void setMuteReminderVolume(int32_t value);
    void setMobileRingVolume(int32_t value);
    void setMobileRing(int32_t value);
    void setVOIPRingVolume(int32_t value);
    void setVOIPRing(int32_t value);
    void setPSTNRingVolume(int32_t value);
    void setPSTNRing(int32_t value);
    void setDefaultLine(int32_t value);
    void setSecondIncomingCall(int32_t value);
    void setNoiseExposure(int32_t value);
    void setHoursOnPhone(int32_t value);
    void setMuteTone(int32_t value);
    void setMuteToneType(int32_t value);
    void setVolumeTone(int32_t value);
    void setMuteReminder(int32_t value);
    void setVoiceMuteReminder(int32_t value);
    void setMuteReminderInterval(int32_t value);
    void setActiveCallAudio(int32_t value);
    void setSidetoneVolume(int32_t value);
    void setAutoPause(int32_t value);
    void setAnswerIgnore(int32_t value);
    void setMutePromptInterval(int32_t value);
    void setMuteAlert(int32_t value);
    void setANCTimeout(int32_t value);
    void setHTopSelector(int32_t value);
    void setAnsweringCallAlert(bool value);

    // Device handlers.
    void setRing(bool on);
    void showMute();
    void setMute(bool on);
    void showAudioState();
    void setAudioState(int32_t value);
    void setDialTone(bool on);
    void showVersions();
    void showDevicePath();

    // Timing tests.
    void timingTestCorded(uint16_t count);
    void timingTestWireless(uint16_t count);

private:
    void printHelp();
    // Ends the listener subscription and the reference of the selected device; `mutex` held.
    void dropSelected();

    std::atomic<int32_t> running;
    IDeviceManager* deviceManager;
    IDevice* selectedDevice;
    std::wstring selectedPath;
    DMCallback dmCallback;
    DLCallback dlCallback;
    pthread_t thread;
    bool threadStarted = false;
    std::mutex mutex;
};
