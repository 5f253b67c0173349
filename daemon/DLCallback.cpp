// The selected headset's listener events, on its report thread: buttons become key
// reports by the table below, two base states become part-connection reports.
#include "DLCallback.h"

#include <cstdint>

#include "DMWorker.h"
#include "DaemonOutput.h"
#include "IpcMessage.h"

namespace {

// Linux input key codes the application understands.
constexpr uint16_t KEY_CODE_VOLUME_UP = 115;
constexpr uint16_t KEY_CODE_VOLUME_DOWN = 114;
constexpr uint16_t KEY_CODE_PHONE = 169;
constexpr uint16_t KEY_CODE_MIC_MUTE = 248;
constexpr uint16_t KEY_CODE_HOOK = 249;
constexpr uint16_t KEY_CODE_FLASH = 250;
constexpr uint16_t KEY_CODE_REDIAL = 251;

constexpr int32_t BUTTON_REDIAL = 34;

struct KeyRow {
    int32_t button;
    uint16_t code;
    int32_t value;
    const char* text;
    bool volumeHoldProductsOnly;   // the key goes out only for 0xB663 and 0xB664
};

constexpr KeyRow kKeys[] = {
    {HEADSET_BUTTON_VOLUME_UP, KEY_CODE_VOLUME_UP, 0, "[MOX-DM]Volume Up button pressed\n", false},
    {HEADSET_BUTTON_VOLUME_DOWN, KEY_CODE_VOLUME_DOWN, 0, "[MOX-DM]Volume Down pressed\n", false},
    {HEADSET_BUTTON_VOLUME_UP_HELD, KEY_CODE_FLASH, 0, "[MOX-DM]Volume up hold\n", true},
    {HEADSET_BUTTON_MUTE, KEY_CODE_MIC_MUTE, 0, "[MOX-DM]Mute button pressed\n", false},
    {HEADSET_BUTTON_TALK, KEY_CODE_PHONE, 0, "[MOX-DM]Talk button pressed\n", false},
    {HEADSET_BUTTON_FLASH, KEY_CODE_FLASH, 0, "[MOX-DM]Flash button pressed\n", false},
    {HEADSET_BUTTON_OFF_HOOK, KEY_CODE_HOOK, 1, "[MOX-DM]Talk button pressed\n", false},
    {HEADSET_BUTTON_ON_HOOK, KEY_CODE_HOOK, 0, "[MOX-DM]Talk button pressed\n", false},
    {BUTTON_REDIAL, KEY_CODE_REDIAL, 0, "[MOX-DM]REDIAL KEY pressed\n", false},
};

constexpr int32_t BASE_STATE_PART_CONNECTED = 18;
constexpr int32_t BASE_STATE_PART_DISCONNECTED = 19;

bool volumeHoldProduct(uint16_t productId)
{
    return productId == 0xB664 || productId == 0xB663;
}

} // namespace

void DLCallback::onHeadsetButtonPressed(const DeviceListenerEventArgs& args)
{
    if (args.headsetButton < 1)
        return;
    for (const KeyRow& row : kKeys) {
        if (row.button != args.headsetButton)
            continue;
        moxVerbose("%s", row.text);
        if (!row.volumeHoldProductsOnly || volumeHoldProduct(owner->getSelectedProductID()))
            owner->reportKey(row.code, row.value);
        return;
    }
    moxPrint("[MOX-DM] Unknown Headset button pressed %d\n", args.headsetButton);
}

void DLCallback::onHeadsetStateChange(const DeviceListenerEventArgs& /*args*/)
{
    moxVerbose("[MOX-DM]Headset state changed\n");
}

void DLCallback::onBaseButtonPressed(const DeviceListenerEventArgs& /*args*/)
{
    moxVerbose("[MOX-DM]BASE button changed\n");
}

void DLCallback::onBaseStateChange(const DeviceListenerEventArgs& args)
{
    moxVerbose("[MOX-DM]BASE state changed : %d\n", args.baseStateChange);
    if (args.baseStateChange == BASE_STATE_PART_CONNECTED) {
        owner->reportEvent(MSG_PART_CONNECTED);
        moxPrint("[MOX-DM] Headset part connected\n");
    } else if (args.baseStateChange == BASE_STATE_PART_DISCONNECTED) {
        owner->reportEvent(MSG_PART_DISCONNECTED);
        moxPrint("[MOX-DM] Headset part disconnected\n");
    }
}

void DLCallback::onATDStateChange(const DeviceListenerEventArgs& /*args*/)
{
    moxVerbose("[MOX-DM]ATD state changed\n");
}
