// Helpers of the HID-1.0 event-side tests: a device on the simulated headset whose
// command object is a test double (so the facts the event source asks for are the
// test's), and a recorder of every event callback as one line of text each.
#pragma once

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include "DeviceManager/Device.h"
#include "DeviceManager/IDeviceEvents.h"
#include "DeviceManager/IHostCommand.h"
#include "HID1.0/BaseDeviceEvents.h"
#include "HID1.0/BaseDeviceListener.h"
#include "HID1.0/MOCDisplayEventArgs.h"
#include "emu/SimHid1.h"
#include "emu/Testbed.h"

namespace evtest {

using namespace std::chrono_literals;

// Lines in arrival order, with a bounded wait for a line to arrive.
class LineLog {
public:
    void add(const std::string& line)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_lines.push_back(line);
        }
        m_changed.notify_all();
    }
    std::vector<std::string> lines()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lines.clear();
    }
    // Waits until `line` has arrived `times` times.
    bool waitFor(const std::string& line, int times = 1, std::chrono::milliseconds timeout = 5s)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, timeout, [&] {
            return std::count(m_lines.begin(), m_lines.end(), line) >= times;
        });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};

inline std::string str(const char* name, long a) { return std::string(name) + " " + std::to_string(a); }
inline std::string str(const char* name, long a, long b) { return str(name, a) + " " + std::to_string(b); }

// Every event callback of the event source, one line each.
class EventRecorder final : public IDeviceEventsCallback,
                            public IDeviceEventsExtCallback,
                            public IBaseEventsCallback,
                            public IMobilePresenceEventsCallback,
                            public IMOCEventsCallback,
                            public IMOCEventsExtCallback,
                            public IAudioSenseEventsCallback,
                            public IHIDPipeEventsCallback,
                            public IDFUEventsCallback {
public:
    explicit EventRecorder(LineLog& log) : m_log(log) {}

    void onTalkButtonPressed(const DeviceEventArgs& a) override { m_log.add(str("talk", a.type)); }
    void onButtonPressed(const DeviceEventArgs& a) override { m_log.add(str("button", a.type)); }
    void onMuteStateChanged(const DeviceEventArgs& a) override { m_log.add(str("mute", a.type, a.muted)); }
    void onAudioStateChanged(const DeviceEventArgs& a) override { m_log.add(str("audio", a.type, a.audioState)); }
    void onFlashButtonPressed(const DeviceEventArgs& a) override { m_log.add(str("flash", a.type)); }
    void onSmartButtonPressed(const DeviceEventArgs& a) override { m_log.add(str("smart", a.type)); }
    void onBatteryLevelChanged(const BatteryLevelEventArgs& a) override { m_log.add(str("battery", a.level)); }
    void onHeadsetStateChanged(const HeadsetStateEventArgs& a) override
    {
        lastHeadsetState = a;
        m_log.add(str("headset", a.state, a.detail));
    }
    void onBaseEventReceived(const BaseEventArgs& a) override
    {
        if (a.type != 4)   // the tests' marker
            lastBaseEvent = a;
        m_log.add(str("base", a.type));
    }
    void onPresenceChanged(const MobilePresenceEventArgs& a) override
    {
        m_log.add(str("presence", a.type) + " '" + a.text + "'");
    }
    void onMOCStateChanged(const MOCEventArgs& a) override { m_log.add(str("mocState", a.type, a.value)); }
    void onMOCHookChanged(const MOCEventArgs& a) override { m_log.add(str("mocHook", a.type, a.value)); }
    void onMOCEvent(const MOCEventArgs& a) override { m_log.add(str("moc", a.type, a.value)); }
    void onMOCDisplayEvent(const MOCDisplayEventArgs& a) override
    {
        lastDisplay = a;
        m_log.add(str("display", a.info, long(a.count)));
    }
    void onAudioSenseEvent(const AudioSenseEventArgs& a) override { m_log.add(str("sense", a.type, a.value)); }
    void onHIDPipeEvent(const HIDPipeEventArgs& a) override { m_log.add(str("pipe", a.type, a.len)); }
    void onDFUEvent(const DFUEventArgs& a) override { m_log.add(str("dfu", a.type, long(a.data.size()))); }

    // Subscribes to every interface the source offers through its query object (and
    // the firmware-update one by cast); false when one is missing.
    bool subscribeTo(IDeviceEvents* events)
    {
        IDeviceEventsQuery* query = events->getQuery();
        IDeviceEventsExt* ext = nullptr;
        IBaseEvents* base = nullptr;
        IMobilePresenceEvents* presence = nullptr;
        IMOCEvents* moc = nullptr;
        IMOCEventsExt* mocExt = nullptr;
        IAudioSenseEvents* sense = nullptr;
        IHIDPipeEvents* pipe = nullptr;
        auto* dfu = dynamic_cast<KRVDeviceManager::IDFUEvents*>(events);
        if (!query || !query->query(&ext) || !query->query(&base) || !query->query(&presence) ||
            !query->query(&moc) || !query->query(&mocExt) || !query->query(&sense) || !query->query(&pipe) || !dfu)
            return false;
        return events->regCbDeviceEvents(this) == DM_RESULT_SUCCESS &&
               ext->regCbDeviceEventsExt(this) == DM_RESULT_SUCCESS && base->regCbBaseEvents(this) == DM_RESULT_SUCCESS &&
               presence->regCbMobilePresenceEvents(this) == DM_RESULT_SUCCESS &&
               moc->regCbMOCEvents(this) == DM_RESULT_SUCCESS && mocExt->regCbMOCEventsExt(this) == DM_RESULT_SUCCESS &&
               sense->regCbAudioSenseEvents(this) == DM_RESULT_SUCCESS &&
               pipe->regCbHIDPipeEvents(this) == DM_RESULT_SUCCESS && dfu->regCbDFUEvents(this) == DM_RESULT_SUCCESS;
    }

    // Written on the reader thread; read by the test after the log showed the event.
    HeadsetStateEventArgs lastHeadsetState;
    BaseEventArgs lastBaseEvent;
    MOCDisplayEventArgs lastDisplay;

private:
    LineLog& m_log;
};

// The command object of the tests: answers the event source's questions with the
// test's values and records what it is told. Everything else is not supported.
class FakeCommand final : public IHostCommandDisposable, public IHostCommandExt, public IHostCommandInternal {
public:
    // Answers (set by the test before the reports that ask for them).
    std::atomic<DMResult> muteResult{DM_RESULT_SUCCESS};
    std::atomic<bool> muted{false};
    std::atomic<eBatteryLevel> battery{BATTERY_LEVEL_HIGH};
    std::atomic<uint32_t> conference{2};
    std::atomic<bool> exclusive{false};

    // What the event source told it.
    std::vector<std::string> told()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_told;
    }
    std::vector<bool> setMuteCalls()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_setMute;
    }

    void Release() override { delete this; }
    IHostCommandQuery* getQuery() override { return nullptr; }
    DMResult setRing(bool) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult getAudioState(eAudioState&) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult setAudioState(eAudioState) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult getMute(bool& m) const override
    {
        const DMResult result = muteResult;
        if (result == DM_RESULT_SUCCESS)
            m = muted;
        return result;
    }
    DMResult setRegistration(int32_t) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult getVersion(eVersionType, wchar_t*, uint32_t) override { return DM_RESULT_NOT_SUPPORTED; }
    bool isSupported(eFeatureType) const override { return false; }

    // IHostCommandExt
    DMResult getBatteryLevel(eBatteryLevel& level) const override { level = battery; return DM_RESULT_SUCCESS; }
    DMResult getHeadsetsInConference(uint32_t& count) const override { count = conference; return DM_RESULT_SUCCESS; }
    DMResult setMute(bool mute) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_setMute.push_back(mute);
        muted = mute;
        return DM_RESULT_SUCCESS;
    }
    DMResult getHeadsetType(eHeadsetType&) const override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult sendVersionRequest() override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult setActiveLink(eLineType, bool) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult isLineActive(eLineType, bool&) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult isLineConnected(eLineType, bool&) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult hold(eLineType, bool) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult getHoldState(eLineType, bool&) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult getAudioLinkState(eAudioLinkState& state) const override { state = AUDIO_LINK_STATE_PENDING; return DM_RESULT_SUCCESS; }
    DMResult isHeadsetDocked(bool&) const override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult getHeadsetProductName(wchar_t*, uint32_t) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult getAudioLocation(eAudioLocation&) const override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult getBatteryInfo(eBTBatteryStatus*, int32_t*, eBTChargingStatus*) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult sendSerialNumberReq(eDevice_Type) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult getSerialNumber(eDevice_Type, uint8_t*, int32_t) const override { return DM_RESULT_NOT_SUPPORTED; }
    bool isConstant(uint16_t) const override { return false; }
    DMResult extReserved18(uint32_t) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult extReserved19(uint32_t) override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult getHeadsetState(eHeadsetState&) const override { return DM_RESULT_NOT_SUPPORTED; }
    DMResult extReserved21(uint32_t) override { return DM_RESULT_NOT_SUPPORTED; }

    // IHostCommandInternal
    bool isExclusive() override { return exclusive; }
    bool checkCallActive() override { return false; }
    bool getMuteState() override { return false; }
    void setMuteState(bool m) override { tell(str("muteState", m)); }
    DMResult getBaseVersion(wchar_t*, uint32_t*) override { return DM_RESULT_NOT_SUPPORTED; }
    void setBaseVersion(const wchar_t* t) override { tell("base " + narrow(t)); }
    DMResult getRemoteVersion(wchar_t*, uint32_t*) override { return DM_RESULT_NOT_SUPPORTED; }
    void setRemoteVersion(const wchar_t* t) override { tell("remote " + narrow(t)); }
    DMResult getPICVersion(wchar_t*, uint32_t*) override { return DM_RESULT_NOT_SUPPORTED; }
    void setPICVersion(const wchar_t* t) override { tell("pic " + narrow(t)); }
    DMResult getBTFWVersion(wchar_t*, uint32_t*) override { return DM_RESULT_NOT_SUPPORTED; }
    void setBTFWVersion(const wchar_t* t) override { tell("bt " + narrow(t)); }
    void setTuningFileVersion(const wchar_t*) override {}
    void setHeadsetID(int32_t id) override { tell(str("headsetId", id)); }
    uint32_t getFeatureSupported() override { return 0; }
    void setFeatureSupported(uint32_t mask) override { tell(str("features", long(mask))); }
    void setCallerId(const wchar_t* t) override { tell("callerId " + narrow(t)); }
    void setProductId(uint32_t id) override { tell(str("productId", long(id))); }
    void setVersionNumber(uint32_t v) override { tell(str("versionNumber", long(v))); }
    DMResult retrieveDialedKey(uint32_t&) override { return DM_RESULT_NOT_SUPPORTED; }

private:
    ~FakeCommand() = default;
    static std::string narrow(const wchar_t* t) { return t ? std::string(t, t + wcslen(t)) : "(null)"; }
    void tell(const std::string& what)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_told.push_back(what);
    }

    mutable std::mutex m_lock;
    std::vector<std::string> m_told;
    std::vector<bool> m_setMute;
};

// The simulated headset as a device with the library's event source and listener and
// the fake command object, attached (its reader running).
class SimDevice {
public:
    explicit SimDevice(emu::SimHid1Options options = emu::SimHid1Options(),
                       KRVDeviceManager::MuteThrottle::Options mute = KRVDeviceManager::MuteThrottle::Options())
        : sim(std::move(options)), command(new FakeCommand)
    {
        const std::wstring path = sim.path();
        KRVHID::HIDAL_Device* dev = KRVHID::hidal_open(path.c_str());
        if (dev == nullptr) {
            command->Release();
            return;
        }
        KRVHID::HID_Info info{};
        KRVHID::Product_Info strings;
        KRVHID::hidal_get_attributes(dev, &info);
        KRVHID::hidal_get_product_info(dev, &strings);
        device = new KRVDeviceManager::Device(dev, info, strings, boost::shared_ptr<KRVDeviceManager::ManagerLink>());
        device->setAttributes(new KRVHID::DeviceAttributes(dev));
        device->setHostCommand(boost::shared_ptr<IHostCommandDisposable>(command, IDisposableDeleter()));
        events = new KRVDeviceManager::BaseDeviceEvents(device);
        device->setEvents(boost::shared_ptr<IDeviceEventsDisposable>(events, IDisposableDeleter()));
        listener = new KRVDeviceManager::BaseDeviceListener(device, std::move(mute));
        device->setListener(boost::shared_ptr<IDeviceListenerDisposable>(listener, IDisposableDeleter()));
    }
    ~SimDevice()
    {
        if (device)
            device->Release();
    }
    SimDevice(const SimDevice&) = delete;
    SimDevice& operator=(const SimDevice&) = delete;

    bool ok() const { return emu::Testbed::preloaded() && device != nullptr; }
    bool attach() { return ok() && device->attach() == 1; }

    emu::SimHid1 sim;
    FakeCommand* command;
    KRVDeviceManager::Device* device = nullptr;
    KRVDeviceManager::BaseDeviceEvents* events = nullptr;
    KRVDeviceManager::BaseDeviceListener* listener = nullptr;
};

}  // namespace evtest
