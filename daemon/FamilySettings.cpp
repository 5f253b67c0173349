// The three settings whose meaning depends on the headset's family (ids 256 to 258):
// mute reminder option, mute reminder interval and anti-startle / G616. Runs on the
// worker's main thread under `mutex`.
#include <iterator>

#include "CommandFacets.h"
#include "DMWorker.h"
#include "DaemonOutput.h"

namespace {

constexpr int SETTING_MUTE_REMINDER = 256;
constexpr int SETTING_REMINDER_INTERVAL = 257;
constexpr int SETTING_ANTI_STARTLE = 258;

struct FamilyFacets {
    uint16_t product;
    IDeviceSettings* device;
    IAdvanceSettings* advance;
    IAdvanceSettingsExt* advanceExt;
    IDeviceSettingsExt* deviceExt;
};

FamilyFacets familyFacets(uint16_t product, IHostCommand* command)
{
    return FamilyFacets{product, commandFacet<IDeviceSettings>(command), commandFacet<IAdvanceSettings>(command),
                        commandFacet<IAdvanceSettingsExt>(command), commandFacet<IDeviceSettingsExt>(command)};
}

// The SV5 family spreads one mute reminder option over three settings, set in order.
enum class ReminderCall { Interval, Voice, Reminder };
struct ReminderStep {
    ReminderCall call;
    int32_t value;
};
constexpr ReminderStep kSV5ReminderOptions[][3] = {
    {{ReminderCall::Interval, 0}, {ReminderCall::Voice, 3}, {ReminderCall::Reminder, 0}},
    {{ReminderCall::Reminder, 2}, {ReminderCall::Voice, 2}, {ReminderCall::Interval, 0}},
    {{ReminderCall::Interval, 0}, {ReminderCall::Reminder, 1}, {ReminderCall::Voice, 1}},
    {{ReminderCall::Interval, 0}, {ReminderCall::Reminder, 1}, {ReminderCall::Voice, 3}},
};
// The QJ family knows only the first two options, as a mute alert.
constexpr int32_t kQJReminderOptions = 2;

// Products whose G616 setting stands for the whole option.
bool g616Only(uint16_t product)
{
    return product == 0xB664 || product == 0xB663 || product == 0x5F14;
}

DMResult setMuteReminder(const FamilyFacets& f, int32_t option)
{
    DMResult result = DM_RESULT_FAIL;
    if (isSV5Product(f.product)) {
        if (f.advanceExt == nullptr)
            return DM_RESULT_FAIL;
        if (option >= 0 && option < static_cast<int32_t>(std::size(kSV5ReminderOptions))) {
            for (const ReminderStep& step : kSV5ReminderOptions[option]) {
                switch (step.call) {
                case ReminderCall::Interval:
                    result = f.advanceExt->setMuteReminderInterval(static_cast<uint16_t>(step.value));
                    break;
                case ReminderCall::Voice:
                    result = f.advanceExt->setVoiceMuteReminder(static_cast<eVoiceMuteReminder>(step.value));
                    break;
                case ReminderCall::Reminder:
                    result = f.advanceExt->setMuteReminder(static_cast<eMuteReminder>(step.value));
                    break;
                }
            }
        } else {
            moxPrint("[MOX-DM]  Invalid mute reminder option: %d\n", option);
        }
        moxVerbose("[MOX-DM]SV5 SET MuteReminder to %d ret %d \n", option, result);
    } else if (isQJProduct(f.product)) {
        if (f.deviceExt == nullptr)
            return DM_RESULT_FAIL;
        if (option >= 0 && option < kQJReminderOptions)
            result = f.deviceExt->setMuteAlert(option);
        moxVerbose("[MOX-DM]QJ SET MuteReminder to %d ret %d \n", option, result);
    }
    return result;
}

DMResult getMuteReminder(const FamilyFacets& f, int32_t& out)
{
    DMResult result = DM_RESULT_FAIL;
    if (isSV5Product(f.product)) {
        if (f.advanceExt == nullptr)
            return DM_RESULT_FAIL;
        eVoiceMuteReminder voice{};
        eMuteReminder reminder{};
        int32_t value = 0;
        result = f.advanceExt->getVoiceMuteReminder(voice);
        if (result == DM_RESULT_SUCCESS)
            result = f.advanceExt->getMuteReminder(reminder);
        if (result == DM_RESULT_SUCCESS) {
            switch (static_cast<int32_t>(voice)) {
            case 2:
                value = 1;
                break;
            case 3:
                value = reminder != 0 ? 3 : 0;
                break;
            case 1:
                value = 2;
                break;
            default:
                moxPrint("[MOX-DM]  Invalid mute reminder setting: %d\n", static_cast<int32_t>(voice));
                break;
            }
            out = value;
        }
        moxVerbose("[MOX-DM] SV5 get mute reminder setting: %d, res : %d\n", value, result);
    } else if (isQJProduct(f.product)) {
        if (f.deviceExt == nullptr)
            return DM_RESULT_FAIL;
        int32_t alert = 0;
        result = f.deviceExt->getMuteAlert(alert);
        int32_t value = alert == 1 ? 1 : 0;
        if (result == DM_RESULT_SUCCESS)
            out = value;
        moxVerbose("[MOX-DM] QJ get mute reminder setting: %d, res : %d\n", value, result);
    }
    return result;
}

DMResult setReminderInterval(const FamilyFacets& f, int32_t value)
{
    DMResult result = DM_RESULT_FAIL;
    if (isSV5Product(f.product)) {
        if (f.advanceExt == nullptr)
            return DM_RESULT_FAIL;
        value &= 0xFFFF;
        result = f.advanceExt->setMuteReminderInterval(static_cast<uint16_t>(value));
    } else if (isQJProduct(f.product)) {
        if (f.deviceExt == nullptr)
            return DM_RESULT_FAIL;
        // Minutes from the application, seconds to the headset.
        value = (value & 0xF) * 60;
        result = f.deviceExt->setMutePromptInterval(static_cast<uint16_t>(value));
    } else {
        return DM_RESULT_FAIL;
    }
    moxVerbose("[MOX-DM]Set ReminderInterval :%d res : %d\n", value, result);
    return result;
}

DMResult getReminderInterval(const FamilyFacets& f, int32_t& out)
{
    DMResult result = DM_RESULT_FAIL;
    uint16_t interval = 0;
    int32_t value = 0;
    if (isSV5Product(f.product)) {
        if (f.advanceExt == nullptr)
            return DM_RESULT_FAIL;
        result = f.advanceExt->getMuteReminderInterval(interval);
        value = interval;
    } else if (isQJProduct(f.product)) {
        if (f.deviceExt == nullptr)
            return DM_RESULT_FAIL;
        result = f.deviceExt->getMutePromptInterval(interval);
        value = interval / 60;
    } else {
        return DM_RESULT_FAIL;
    }
    if (result == DM_RESULT_SUCCESS)
        out = value;
    moxVerbose("[MOX-DM]GET Reminder Interval Res %d  status = %d\n", result, value);
    return result;
}

DMResult setAntiStartle(const FamilyFacets& f, int32_t value)
{
    if (f.device == nullptr)
        return DM_RESULT_FAIL;
    if (g616Only(f.product))
        return f.device->setG616Enabled(value != 0);
    if (value == 2) {
        f.device->setAntiStartleEnabled(true);
        return f.device->setG616Enabled(true);
    }
    f.device->setAntiStartleEnabled(false);
    return f.device->setG616Enabled(value == 1);
}

DMResult getAntiStartle(const FamilyFacets& f, int32_t& out)
{
    if (f.device == nullptr)
        return DM_RESULT_FAIL;
    bool g616 = false;
    DMResult result = f.device->getG616Enabled(g616);
    if (result != DM_RESULT_SUCCESS)
        return result;
    if (g616Only(f.product)) {
        out = g616 ? 1 : 0;
        return result;
    }
    if (!g616) {
        out = 0;
        return result;
    }
    bool startle = false;
    result = f.device->getAntiStartleEnabled(startle);
    out = (result == DM_RESULT_SUCCESS && startle) ? 2 : 1;
    return result;
}

// Each family setting's two directions, by id.
struct FamilySetting {
    int id;
    DMResult (*get)(const FamilyFacets&, int32_t&);
    DMResult (*set)(const FamilyFacets&, int32_t);
};
constexpr FamilySetting kFamilySettings[] = {
    {SETTING_MUTE_REMINDER, getMuteReminder, setMuteReminder},
    {SETTING_REMINDER_INTERVAL, getReminderInterval, setReminderInterval},
    {SETTING_ANTI_STARTLE, getAntiStartle, setAntiStartle},
};

} // namespace

DMResult DMWorker::familySetting(int id, int32_t* got, int32_t value)
{
    DMResult result = DM_RESULT_FAIL;
    pthread_mutex_lock(&mutex);
    if (selectedDevice != nullptr) {
        FamilyFacets facets = familyFacets(getSelectedProductID(), selectedHostCommand());
        const FamilySetting* setting = nullptr;
        for (const FamilySetting& row : kFamilySettings)
            if (row.id == id)
                setting = &row;
        if (setting == nullptr)
            moxPrint("[MOX-DM] Invalid setting (%d)\n", id);
        else
            result = got != nullptr ? setting->get(facets, *got) : setting->set(facets, value);
    }
    pthread_mutex_unlock(&mutex);
    return result;
}

DMResult DMWorker::getSpecialSetting(int id, int32_t& value)
{
    return familySetting(id, &value, 0);
}

DMResult DMWorker::setSpecialSetting(int id, int32_t value)
{
    return familySetting(id, nullptr, value);
}
