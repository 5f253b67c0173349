// The host command of the Thuvaros headsets: the HID-1.0 command whose base can also
// carry mobile calls. Line, hold and audio operations use the family's own usages; the
// mobile calls are pipe output reports. Chosen by the device-config rows of those products.
#pragma once

#include <string>

#include "HID1.0/BaseHostCommand.h"

namespace KRVDeviceManager {

class ThuvarosCommand : public BaseHostCommand, public IATDCommand {
public:
    explicit ThuvarosCommand(IDevice* device);

    // ---- IHostCommand
    DMResult getAudioState(eAudioState& state) override;
    DMResult setAudioState(eAudioState state) override;
    // Sign-on and attach wait 400 ms before and after the version request.
    DMResult setRegistration(int32_t flags) override;
    DMResult getVersion(eVersionType type, wchar_t* buffer, uint32_t length) override;
    bool isSupported(eFeatureType feature) const override;

    // ---- IHostCommandExt
    DMResult setMute(bool mute) override;
    DMResult setActiveLink(eLineType line, bool active) override;
    DMResult isLineActive(eLineType line, bool& active) override;
    DMResult isLineConnected(eLineType line, bool& connected) override;
    DMResult hold(eLineType line, bool hold) override;
    DMResult getHoldState(eLineType line, bool& held) override;
    DMResult getAudioLocation(eAudioLocation& location) const override;

    // ---- IDeviceSettings
    DMResult getAntiStartleEnabled(bool& enabled) const override;
    DMResult setAntiStartleEnabled(bool enabled) override;
    DMResult getAudioLimit(eAudioLimit& limit) const override;
    DMResult setAudioLimit(eAudioLimit limit) override;
    DMResult getG616Enabled(bool& enabled) const override;
    DMResult setG616Enabled(bool enabled) override;
    DMResult getDECTMode(bool& on) const override;
    DMResult getTWAPeriod(eTWAPeriod& period) const override;
    DMResult setTWAPeriod(eTWAPeriod period) override;

    // ---- IATDCommand
    DMResult callAnswer() override;
    DMResult callEnd() override;
    DMResult Redial() override;
    // Sends the first `length` characters, which must be a whole valid number.
    DMResult MakeCall(const wchar_t* number, int32_t length) override;
    DMResult requestCallerId() override;
    // Valid on the calling thread until it asks again.
    const wchar_t* getCallerId() override;
    DMResult atdReserved6() override;

    bool HasDSPValueUsage() const;
    DMResult GetFirmwareVersion(eVersionType type, std::wstring& text) const;
    DMResult sendMobileCallCommand(uint8_t command, uint8_t action);

protected:
    ~ThuvarosCommand() override;

private:
    // The pipe output report: byte 0 the pipe's input report id, bytes 1 and 2 the
    // command and action, then `tail`; nothing is written when it does not fit.
    DMResult writeMobileReport(uint8_t command, uint8_t action, const std::vector<uint8_t>& tail);
};

}  // namespace KRVDeviceManager
