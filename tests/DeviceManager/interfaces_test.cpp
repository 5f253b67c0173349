// The query objects: which slot yields which interface of the bound object, null for an
// interface the object does not implement or when nothing is bound; and the two device
// helpers every device class answers through (text copy rule, feature codes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "DeviceManager/FeatureCodes.h"
#include "DeviceManager/IDeviceEvents.h"
#include "DeviceManager/IDeviceListener.h"
#include "DeviceManager/IHostCommand.h"
#include "DeviceManager/Internal.h"
#include "DeviceManager/copyWideString.h"

namespace {

// ---- Small objects implementing a subset of each family ----------------------------

class FakeHostCommand : public IHostCommandDisposable, public IExtendedVersion, public IVOIPCall {
public:
    FakeHostCommand(bool btHeadset = false, bool corded = false) : m_bt(btHeadset), m_corded(corded)
    {
        m_query.SetQueriedPtrX(this);
    }
    void Release() override {}
    IHostCommandQuery* getQuery() override { return &m_query; }
    DMResult setRing(bool) override { return DM_RESULT_SUCCESS; }
    DMResult getAudioState(eAudioState&) override { return DM_RESULT_SUCCESS; }
    DMResult setAudioState(eAudioState) override { return DM_RESULT_SUCCESS; }
    DMResult getMute(bool&) const override { return DM_RESULT_SUCCESS; }
    DMResult setRegistration(int32_t) override { return DM_RESULT_SUCCESS; }
    DMResult getVersion(eVersionType, wchar_t*, uint32_t) override { return DM_RESULT_SUCCESS; }
    bool isSupported(eFeatureType feature) const override
    {
        return (feature == FEATURE_TYPE_BT_HEADSET && m_bt) || (feature == FEATURE_TYPE_CORDED && m_corded);
    }
    uint32_t getProductId() override { return 0x1234; }
    uint32_t getVersionNumber() override { return 7; }
    DMResult setVOIPCallActive(bool active) override
    {
        voipActive = active;
        return DM_RESULT_SUCCESS;
    }

    bool voipActive = false;

private:
    bool m_bt;
    bool m_corded;
    HostCommandQuery m_query;
};

class FakeEvents : public IDeviceEventsDisposable, public IDeviceEventsExt, public ILinkQualityEvents {
public:
    FakeEvents() { m_query.SetQueriedPtrX(this); }
    void Release() override {}
    IDeviceEventsQuery* getQuery() override { return &m_query; }
    DMResult regCbDeviceEvents(IDeviceEventsCallback*) override { return DM_RESULT_SUCCESS; }
    DMResult unregCbDeviceEvents(IDeviceEventsCallback*) override { return DM_RESULT_SUCCESS; }
    DMResult setInputReport(const uint8_t*, int32_t) override { return DM_RESULT_SUCCESS; }
    DMResult regCbDeviceEventsExt(IDeviceEventsExtCallback* cb) override
    {
        lastExt = cb;
        return DM_RESULT_SUCCESS;
    }
    DMResult unregCbDeviceEventsExt(IDeviceEventsExtCallback*) override { return DM_RESULT_SUCCESS; }
    DMResult regCbLinkQualityEvents(ILinkQualityEventsCallback*) override { return DM_RESULT_SUCCESS; }
    DMResult unregCbLinkQualityEvents(ILinkQualityEventsCallback*) override { return DM_RESULT_SUCCESS; }

    IDeviceEventsExtCallback* lastExt = nullptr;

private:
    DeviceEventsQuery m_query;
};

class PlainListener : public IDeviceListenerDisposable {
public:
    PlainListener() { m_query.setQueried(this); }
    void Release() override {}
    IDeviceListenerQuery* getQuery() override { return &m_query; }
    DMResult ring(bool) override { return DM_RESULT_SUCCESS; }
    DMResult getAudioState(eAudioState&) override { return DM_RESULT_SUCCESS; }
    DMResult setAudioState(eAudioState) override { return DM_RESULT_SUCCESS; }
    DMResult getMute(bool&) override { return DM_RESULT_SUCCESS; }
    DMResult setMute(bool) override { return DM_RESULT_SUCCESS; }
    DMResult getPivantrel(bool&) override { return DM_RESULT_SUCCESS; }
    DMResult setPivantrel(bool) override { return DM_RESULT_SUCCESS; }
    DMResult getDefaultLine(eLineType&) override { return DM_RESULT_SUCCESS; }
    DMResult setDefaultLine(eLineType) override { return DM_RESULT_SUCCESS; }
    DMResult inCall(bool) override { return DM_RESULT_SUCCESS; }
    DMResult setActiveLink(eLineType, bool) override { return DM_RESULT_SUCCESS; }
    DMResult isLineActive(eLineType, bool&) override { return DM_RESULT_SUCCESS; }
    DMResult hold(eLineType, bool) override { return DM_RESULT_SUCCESS; }
    DMResult getHoldState(eLineType, bool&) override { return DM_RESULT_SUCCESS; }
    DMResult getAudioLinkState(eAudioLinkState&) override { return DM_RESULT_SUCCESS; }
    DMResult getAudioLocation(eAudioLocation&) override { return DM_RESULT_SUCCESS; }
    DMResult subscribe(IDeviceListenerCallback*) override { return DM_RESULT_SUCCESS; }
    DMResult cancel_subscription(IDeviceListenerCallback*) override { return DM_RESULT_SUCCESS; }
    DMResult cancel_all_subscriptions() override { return DM_RESULT_SUCCESS; }

private:
    DeviceListenerQuery m_query;
};

class KestruneListener : public PlainListener, public IKestruneListener {
public:
    void onKestruneEvent0(bool on) override { lastEvent0 = on; }
    void onKestruneEvent1(bool) override {}

    bool lastEvent0 = false;
};

// Asks q for IX starting from a non-null sentinel, so a stale pointer is caught.
template <class IX, class Query>
IX* ask(Query& q, bool expected, const char* name)
{
    IX* out = reinterpret_cast<IX*>(uintptr_t(0x1));
    const bool answer = q.query(&out);
    EXPECT_EQ(answer, expected) << name;
    EXPECT_EQ(out != nullptr, expected) << name;
    return answer ? out : nullptr;
}

}  // namespace

TEST(HostCommandQuery, YieldsExactlyTheInterfacesTheObjectImplements)
{
    FakeHostCommand command;
    IHostCommandQuery& q = *command.getQuery();

    EXPECT_EQ(ask<IHostCommand>(q, true, "IHostCommand"), static_cast<IHostCommand*>(&command));
    IExtendedVersion* version = ask<IExtendedVersion>(q, true, "IExtendedVersion");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->getProductId(), 0x1234u);
    IVOIPCall* voip = ask<IVOIPCall>(q, true, "IVOIPCall");
    ASSERT_NE(voip, nullptr);
    voip->setVOIPCallActive(true);
    EXPECT_TRUE(command.voipActive);   // the cross-cast reaches the same object

    ask<IDisplayDeviceCommand>(q, false, "IDisplayDeviceCommand");
    ask<IHostCommandExt>(q, false, "IHostCommandExt");
    ask<IDeviceSettings>(q, false, "IDeviceSettings");
    ask<IAdvanceSettings>(q, false, "IAdvanceSettings");
    ask<IMOCCommand>(q, false, "IMOCCommand");
    ask<IMOCCommandExt>(q, false, "IMOCCommandExt");
    ask<ISarnekCommand>(q, false, "ISarnekCommand");
    ask<IATDCommand>(q, false, "IATDCommand");
    ask<IAudioSense>(q, false, "IAudioSense");
    ask<IDeviceSettingsExt>(q, false, "IDeviceSettingsExt");
    ask<IDeviceExtendedInfo>(q, false, "IDeviceExtendedInfo");
    ask<IHostCommandOption>(q, false, "IHostCommandOption");
    ask<IAdvanceSettingsExt>(q, false, "IAdvanceSettingsExt");
    ask<IQVCommandInternal>(q, false, "IQVCommandInternal");
}

TEST(HostCommandQuery, UnboundQueryAndNullOutPointerAnswerFalse)
{
    HostCommandQuery unbound;
    ask<IHostCommand>(unbound, false, "IHostCommand");
    ask<IExtendedVersion>(unbound, false, "IExtendedVersion");

    FakeHostCommand command;
    EXPECT_FALSE(command.getQuery()->query(static_cast<IHostCommand**>(nullptr)));
    EXPECT_FALSE(command.getQuery()->query(static_cast<IVOIPCall**>(nullptr)));
}

TEST(DeviceEventsQuery, YieldsExactlyTheInterfacesTheSourceImplements)
{
    FakeEvents events;
    IDeviceEventsQuery& q = *events.getQuery();

    EXPECT_EQ(ask<IDeviceEvents>(q, true, "IDeviceEvents"), static_cast<IDeviceEvents*>(&events));
    IDeviceEventsExt* ext = ask<IDeviceEventsExt>(q, true, "IDeviceEventsExt");
    ASSERT_NE(ext, nullptr);
    auto* marker = reinterpret_cast<IDeviceEventsExtCallback*>(uintptr_t(0x10));
    ext->regCbDeviceEventsExt(marker);
    EXPECT_EQ(events.lastExt, marker);
    ask<ILinkQualityEvents>(q, true, "ILinkQualityEvents");

    ask<IBaseEvents>(q, false, "IBaseEvents");
    ask<IHIDPipeEvents>(q, false, "IHIDPipeEvents");
    ask<IMobilePresenceEvents>(q, false, "IMobilePresenceEvents");
    ask<IMOCEventsCallback>(q, false, "IMOCEventsCallback");
    ask<IMOCEvents>(q, false, "IMOCEvents");
    ask<IMOCEventsExtCallback>(q, false, "IMOCEventsExtCallback");
    ask<IMOCEventsExt>(q, false, "IMOCEventsExt");
    ask<IAudioSenseEventsCallback>(q, false, "IAudioSenseEventsCallback");
    ask<IAudioSenseEvents>(q, false, "IAudioSenseEvents");
    ask<IAudioIntelligenceEventsCallback>(q, false, "IAudioIntelligenceEventsCallback");
    ask<IAudioIntelligenceEvents>(q, false, "IAudioIntelligenceEvents");
    ask<ILinkQualityEventsCallback>(q, false, "ILinkQualityEventsCallback");

    DeviceEventsQuery unbound;
    ask<IDeviceEvents>(unbound, false, "unbound IDeviceEvents");
    EXPECT_FALSE(q.query(static_cast<IDeviceEventsExt**>(nullptr)));
}

TEST(DeviceListenerQuery, KestruneFacetOnlyWhereImplemented)
{
    PlainListener plain;
    EXPECT_EQ(ask<IDeviceListener>(*plain.getQuery(), true, "plain IDeviceListener"),
              static_cast<IDeviceListener*>(&plain));
    ask<IKestruneListener>(*plain.getQuery(), false, "plain IKestruneListener");
    ask<IDisplayDeviceListener>(*plain.getQuery(), false, "plain IDisplayDeviceListener");

    KestruneListener kestrune;
    IKestruneListener* facet = ask<IKestruneListener>(*kestrune.getQuery(), true, "IKestruneListener");
    ASSERT_NE(facet, nullptr);
    facet->onKestruneEvent0(true);
    EXPECT_TRUE(kestrune.lastEvent0);
    ask<IDisplayDeviceListener>(*kestrune.getQuery(), false, "IDisplayDeviceListener");

    DeviceListenerQuery unbound;
    ask<IDeviceListener>(unbound, false, "unbound IDeviceListener");
    EXPECT_FALSE(plain.getQuery()->query(static_cast<IKestruneListener**>(nullptr)));
}

TEST(CopyWideString, FourOutcomes)
{
    struct Case { const char* name; const wchar_t* text; bool nullBuffer; int capacity; DMResult result; };
    const Case cases[] = {
        {"negative capacity", L"abc", false, -1, DM_RESULT_ILLEGAL_ARGUMENT},
        {"negative capacity, null buffer", L"abc", true, -1, DM_RESULT_ILLEGAL_ARGUMENT},
        {"null buffer", L"abc", true, 8, DM_RESULT_FAIL},
        {"no room for the terminator", L"abc", false, 3, DM_RESULT_BUFFER_TOO_SMALL},
        {"empty text, no room", L"", false, 0, DM_RESULT_BUFFER_TOO_SMALL},
        {"exact fit", L"abc", false, 4, DM_RESULT_SUCCESS},
        {"empty text", L"", false, 1, DM_RESULT_SUCCESS},
    };
    for (const Case& c : cases) {
        wchar_t buffer[8];
        std::fill(std::begin(buffer), std::end(buffer), L'#');
        wchar_t* target = c.nullBuffer ? nullptr : buffer;
        EXPECT_EQ(KRVDeviceManager::copyWideString(std::wstring(c.text), target, c.capacity), c.result) << c.name;
        if (c.result == DM_RESULT_SUCCESS) {
            EXPECT_STREQ(buffer, c.text) << c.name;
            EXPECT_EQ(buffer[wcslen(c.text) + 1], L'#') << c.name;   // nothing past the terminator
        } else {
            EXPECT_EQ(std::wstring(buffer, 8), std::wstring(8, L'#')) << c.name;   // untouched
        }
        // The C-string form answers alike.
        EXPECT_EQ(KRVDeviceManager::copyWideString(c.text, target, c.capacity), c.result) << c.name;
    }
    wchar_t buffer[2] = {L'#', L'#'};
    EXPECT_EQ(KRVDeviceManager::copyWideString(static_cast<const wchar_t*>(nullptr), buffer, 2), DM_RESULT_SUCCESS);
    EXPECT_EQ(buffer[0], L'\0');
}

TEST(FeatureCodes, BluetoothThenCordedWithinTheCallersCapacity)
{
    struct Case {
        const char* name; bool bt; bool corded; uint32_t capacity;
        DMResult result; std::vector<int32_t> written;
    };
    const Case cases[] = {
        {"neither kind", false, false, 0, DM_RESULT_SUCCESS, {}},
        {"bluetooth, no room", true, false, 0, DM_RESULT_BUFFER_TOO_SMALL, {}},
        {"both, room for one", true, true, 1, DM_RESULT_BUFFER_TOO_SMALL, {0}},
        {"both", true, true, 2, DM_RESULT_SUCCESS, {0, 2}},
        {"corded only", false, true, 1, DM_RESULT_SUCCESS, {2}},
        {"bluetooth, spare room", true, false, 4, DM_RESULT_SUCCESS, {0}},
    };
    for (const Case& c : cases) {
        FakeHostCommand command(c.bt, c.corded);
        int32_t codes[4] = {-9, -9, -9, -9};
        const uint32_t capacity = c.capacity;
        EXPECT_EQ(KRVDeviceManager::writeFeatureCodes(&command, &capacity, codes), c.result) << c.name;
        EXPECT_EQ(capacity, c.capacity) << c.name;
        for (size_t i = 0; i < 4; ++i) {
            const int32_t expected = i < c.written.size() ? c.written[i] : -9;
            EXPECT_EQ(codes[i], expected) << c.name << " entry " << i;
        }
    }
}

TEST(FeatureCodes, NullPointersAreRefused)
{
    FakeHostCommand command(true, true);
    uint32_t capacity = 2;
    int32_t codes[2] = {-9, -9};
    EXPECT_EQ(KRVDeviceManager::writeFeatureCodes(&command, nullptr, codes), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(KRVDeviceManager::writeFeatureCodes(&command, &capacity, nullptr), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(codes[0], -9);
    // A device without a command object is of neither kind.
    EXPECT_EQ(KRVDeviceManager::writeFeatureCodes(nullptr, &capacity, codes), DM_RESULT_SUCCESS);
    EXPECT_EQ(codes[0], -9);
}
