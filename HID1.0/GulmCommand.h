// The host command of the Gulm headsets: the HID-1.0 command of a base without PSTN or
// mobile ring settings, whose VoIP ring tone, audio state, versions and raw data use
// usages of their own. Chosen by the device-config rows of those products.
#pragma once

#include <string>

#include "HID1.0/BaseHostCommand.h"

namespace KRVDeviceManager {

class GulmCommand : public BaseHostCommand {
public:
    explicit GulmCommand(IDevice* device);

    // ---- IHostCommand
    DMResult getAudioState(eAudioState& state) override;
    DMResult setAudioState(eAudioState state) override;
    // Sign-on and attach wait 400 ms before and after the version request.
    DMResult setRegistration(int32_t flags) override;
    // The text without surrounding white space, only when it fits with its terminating
    // 0; otherwise DM_RESULT_FAIL and the buffer is not written.
    DMResult getVersion(eVersionType type, wchar_t* buffer, uint32_t length) override;
    bool isSupported(eFeatureType feature) const override;

    // ---- IHostCommandExt
    DMResult sendSerialNumberReq(eDevice_Type type) override;
    DMResult getSerialNumber(eDevice_Type type, uint8_t* buffer, int32_t length) const override;

    // ---- IDeviceSettings
    DMResult getVOIPRing(eDeviceRingTone& tone) const override;
    DMResult setVOIPRing(eDeviceRingTone tone) override;
    DMResult getPSTNRing(eDeviceRingTone& tone) const override;
    DMResult setPSTNRing(eDeviceRingTone tone) override;
    DMResult getPSTNBandwidth(eAudioBandwidth& bandwidth) const override;
    DMResult setPSTNBandwidth(eAudioBandwidth bandwidth) override;
    DMResult getPSTNRingVolume(eVolumeLevel& level) const override;
    DMResult setPSTNRingVolume(eVolumeLevel level) override;
    DMResult getMobileRing(eDeviceRingTone& tone) const override;
    DMResult setMobileRing(eDeviceRingTone tone) override;
    DMResult getMobileBandwidth(eAudioBandwidth& bandwidth) const override;
    DMResult setMobileBandwidth(eAudioBandwidth bandwidth) override;
    DMResult getMobileRingVolume(eVolumeLevel& level) const override;
    DMResult setMobileRingVolume(eVolumeLevel level) override;
    DMResult getAntiStartleEnabled(bool& enabled) const override;
    DMResult setAntiStartleEnabled(bool enabled) override;
    DMResult getAudioLimit(eAudioLimit& limit) const override;
    DMResult setAudioLimit(eAudioLimit limit) override;
    DMResult getG616Enabled(bool& enabled) const override;
    DMResult setG616Enabled(bool enabled) override;
    // Type 1 is the family's raw data report; the others are the base's.
    DMResult setData(int32_t dataType, const uint8_t* data, int32_t length) override;
    DMResult getTWAPeriod(eTWAPeriod& period) const override;
    DMResult setTWAPeriod(eTWAPeriod period) override;

    bool HasDSPValueUsage() const;
    bool isPivandrelSupported() const;
    DMResult readAudioState(eAudioState& state);
    DMResult writeAudioState(eAudioState state);
    DMResult setAudioUsage(bool on);
    // Output report 3: [3, 0x10, data..., 0...]; at most the report size minus 3 bytes.
    DMResult writeData(const uint8_t* data, int32_t length);
    std::wstring getFirmwareVersion(eVersionType type) const;

protected:
    ~GulmCommand() override;
};

}  // namespace KRVDeviceManager
