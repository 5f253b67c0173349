// The command catalogue as data: on/off settings, enumerated settings and device
// commands, each row naming its words, the handlers it runs and its texts. The word
// table is built once from the rows; no word belongs to two commands.
#include "console/CommandCatalogue.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "console/HandlerFrame.h"

using console::out;

namespace {

// ---- On/off settings ----------------------------------------------------------------------

struct FlagOps {
    std::function<void(DMWorker&, const std::string&)> show;
    std::function<void(DMWorker&, bool, const std::string&)> change;
};

template <class Getter, class Setter>
FlagOps flagOps(Getter getter, Setter setter)
{
    return {[getter](DMWorker& w, const std::string& label) { w.showFlag(getter, label); },
            [setter](DMWorker& w, bool value, const std::string& label) { w.changeFlag(value, setter, label); }};
}

// The labels of one on or off command: the read before, the change, the read after.
struct Labels {
    std::string current;
    std::string change;
    std::string after;
};

Labels usual(const std::string& label) { return {"Current " + label, label, "New " + label}; }

using Words = std::array<const char*, 2>;

struct FlagCommand {
    Words getWords;
    Words onWords;
    Words offWords;
    FlagOps ops;
    std::string getLabel;
    Labels on;
    Labels off;
};

FlagCommand flag(Words get, Words on, Words off, FlagOps ops, const std::string& label)
{
    return {get, on, off, std::move(ops), label, usual(label), usual(label)};
}

std::vector<FlagCommand> flagCommands()
{
    std::vector<FlagCommand> rows = {
        flag({"aa", "get autoanswer"}, {"aaon", "set autoanswer on"}, {"aaoff", "set autoanswer off"},
             flagOps(&IAdvanceSettings::getAnswerOnDon, &IAdvanceSettings::setAnswerOnDon), "Auto Answer"),
        flag({"aans", "get autoanswer ns"}, {"aanson", "set autoanswer ns on"}, {"aansoff", "set autoanswer ns off"},
             flagOps(&IDeviceSettings::getPivantrelEnabled, &IDeviceSettings::setPivantrelEnabled),
             "Auto Answer (No Sensor)"),
        flag({"as", "get antistartle"}, {"ason", "set antistartle on"}, {"asoff", "set antistartle off"},
             flagOps(&IDeviceSettings::getAntiStartleEnabled, &IDeviceSettings::setAntiStartleEnabled),
             "Anti Startle"),
        flag({"aes", "get antistartle Enhannhanced"}, {"aeson", "set antistartle e on"},
             {"aesoff", "set antistartle e off"},
             flagOps(&IDeviceSettings::getG616Enabled, &IDeviceSettings::setG616Enabled), "Anti Startle Enhanced"),
        flag({"oli", "get onlineindicator"}, {"olion", "set onlineindicator on"}, {"olioff", "set onlineindicator off"},
             flagOps(&IDeviceSettingsExt::getOLIFeature, &IDeviceSettingsExt::setOLIFeature), "Online Indicator"),
        flag({"wsm", "get Charge wearingsensorm"}, {"wsmon", "set Charge wearingsensorm on"},
             {"wsmoff", "set Charge wearingsensorm off"},
             flagOps(&IDeviceSettingsExt::getWearingSensorEnabled, &IDeviceSettingsExt::setWearingSensorEnabled),
             "Wearing Sensor Master"),
        flag({"erm", "get extendedrangemode"}, {"ermon", "set extendedrangemode on"},
             {"ermoff", "set extendedrangemode off"},
             flagOps(&IDeviceSettingsExt::getExtendedRangeModeEnabled,
                     &IDeviceSettingsExt::setExtendedRangeModeEnabled),
             "Extended Range Mode"),
        flag({"sta", "get srtreamingaudio"}, {"staon", "set srtreamingaudio on"}, {"staoff", "set srtreamingaudio off"},
             flagOps(&IDeviceSettings::getA2DPEnabled, &IDeviceSettings::setA2DPEnabled), "Srtreaming Audio"),
        flag({"chc", "get chargeconfirmation"}, {"chcon", "set chargeconfirmation on"},
             {"chcoff", "set chargeconfirmation off"},
             flagOps(&IDeviceSettingsExt::getVibrateOnCharge, &IDeviceSettingsExt::setVibrateOnCharge),
             "Charge Confirmation"),
        // Vibrate on ring reads and writes its own setting (not the charge confirmation);
        // its labels stay as the console has always printed them.
        flag({"vor", "get vibrateonring"}, {"voron", "set vibrateonring on"}, {"voroff", "set vibrateonring off"},
             flagOps(&IDeviceSettingsExt::getVibrateOnRing, &IDeviceSettingsExt::setVibrateOnRing),
             "Vibrate On Ringn"),
        flag({"cbl", "get callbuttonlock"}, {"cblon", "set callbuttonlock on"}, {"cbloff", "set callbuttonlock off"},
             flagOps(&IAdvanceSettings::getAnswerOnDon, &IAdvanceSettings::setAnswerOnDon), "Call Button Lock"),
        flag({"bt", "get bluetooth"}, {"bton", "set bluetooth on"}, {"btoff", "set bluetooth off"},
             flagOps(&IDeviceSettings::getBTInterfaceEnabled, &IDeviceSettings::setBTInterfaceEnabled), "Bluetooth"),
        flag({"sa", "get streamingaudio"}, {"saon", "set streamingaudio on"}, {"saoff", "set streamingaudio off"},
             flagOps(&IDeviceSettings::getA2DPEnabled, &IDeviceSettings::setA2DPEnabled), "Streaming Audio"),
        flag({"se", "get audiosensing"}, {"seon", "set audiosensing on"}, {"seoff", "set audiosensing off"},
             flagOps(&IAdvanceSettings::getAudioSensing, &IAdvanceSettings::setAudioSensing), "Audio Sensing"),
        flag({"mvc", "get mobvoicecommands"}, {"mvcon", "set mobvoicecommands on"},
             {"mvcoff", "set mobvoicecommands off"},
             flagOps(&IDeviceSettings::getBTVoiceCommandEnabled, &IDeviceSettings::setBTVoiceCommandEnabled),
             "Mobile Voice Commands"),
        flag({"cid", "get callerid"}, {"cidon", "set callerid on"}, {"cidoff", "set callerid off"},
             flagOps(&IDeviceSettingsExt::getCallerNameAnnouncement, &IDeviceSettingsExt::setCallerNameAnnouncement),
             "CallerID"),
        flag({"sco", "get scotone"}, {"scoon", "set scotone on"}, {"scooff", "set scotone off"},
             flagOps(&IDeviceSettingsExt::devExtReserved19, &IDeviceSettingsExt::devExtReserved20),
             "Audio Channel Tone scoTone"),
        flag({"oae", "get oaesubscrition"}, {"oaeon", "set oaesubscrition on"}, {"oaeoff", "set oaesubscrition off"},
             flagOps(&IDeviceSettings::getOTAEnabled, &IDeviceSettings::setOTAEnabled), "Over-the-Air Subscriptions"),
        flag({"acm", "get actomobile"}, {"acmon", "set actomobile on"}, {"acmoff", "set actomobile off"},
             flagOps(&IDeviceSettings::getBTAutoConnectEnabled, &IDeviceSettings::setBTAutoConnectEnabled),
             "Auto-connect to Mobile Phone"),
    };
    // Labels that differ from the usual "Current "/"New " pattern.
    for (FlagCommand& row : rows) {
        const std::string get = row.getWords[0];
        if (get == "aes") {
            row.on.change = "Anti Startle 1Enhanced";
        } else if (get == "wsm") {
            row.on = {"Current  Wearing Sensor Master", " Wearing Sensor Masterr", "New  Wearing Sensor Masterr"};
            row.off = {"Current Wearing Sensor Master", " Wearing Sensor Master", "New  Wearing Sensor Masterr"};
        } else if (get == "chc") {
            row.on.change = row.off.change = "Online Charge Confirmation";
        } else if (get == "vor") {
            row.on = {"Current Vibrate On Ring", "Vibrate On Ring", "New Vibrate On Ring"};
            row.off = {"Current Charge Confirmation", "Online Charge Confirmation", "New Charge Confirmation"};
        } else if (get == "bt" || get == "sa") {
            row.on = row.off = {row.getLabel, row.getLabel, row.getLabel};
        } else if (get == "sco") {
            row.on.after = "New CalleAudio Channel Tone scoTonerID";
        } else if (get == "oae") {
            row.on = {"Current Over-the-Air Subscriptions", "Over-the-Air Subscription", "New Over-the-Air Subscription"};
            row.off = {"Current Over-the-Air Subscription", "Over-the-Air Subscription", "New Over-the-Air Subscription"};
        }
    }
    return rows;
}

void switchFlag(DMWorker& worker, const FlagCommand& row, bool value)
{
    const Labels& labels = value ? row.on : row.off;
    row.ops.show(worker, labels.current);
    row.ops.change(worker, value, labels.change);
    row.ops.show(worker, labels.after);
}

// ---- Enumerated settings ------------------------------------------------------------------

// How the number the user typed becomes the value written: most menus count from 1
// over values that start at 0, the sensor-control menus start two values lower.
enum class Transform { Minus1, Plus1, Same };

struct EnumCommand {
    Words getWords;
    Words setWords;
    void (DMWorker::*reader)();
    void (DMWorker::*writer)(int32_t);
    Transform transform;
    const char* heading;
    const char* menu;
    const char* question;
};

int32_t transformed(int32_t entered, Transform transform)
{
    const int64_t value = transform == Transform::Minus1 ? int64_t{entered} - 1
                          : transform == Transform::Plus1 ? int64_t{entered} + 1
                                                          : int64_t{entered};
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

const EnumCommand kEnumCommands[] = {
    {{"get deskphoneband", "dpb"}, {"set deskphoneband", "sdpb"}, &DMWorker::showPSTNBandwidth, &DMWorker::setPSTNBandwidth, Transform::Minus1, "Current ",
     "1: Unknown\n2: Narrowband\n3: Wideband\n4: Stereo\n5: Wideband Stereo\n", "Enter id: "},
    {{"get pcvoipband", "pcb"}, {"set pcvoipband", "spcb"}, &DMWorker::showVOIPBandwidth, &DMWorker::setVOIPBandwidth, Transform::Minus1, "Current ",
     "1: Unknown\n2: Narrowband\n3: Wideband\n4: Stereo\n5: Wideband Stereo\n", "Enter id: "},
    {{"get mobileband", "mbb"}, {"set mobileband", "smbb"}, &DMWorker::showMobileBandwidth, &DMWorker::setMobileBandwidth, Transform::Minus1, "Current ",
     "1: Unknown\n2: Narrowband\n3: Wideband\n4: Stereo\n5: Wideband Stereo\n", "Enter id: "},
    {{"anc", "get anc timeout"}, {"sanc", "set anc timeout"}, &DMWorker::showANCTimeout, &DMWorker::setANCTimeout, Transform::Minus1, "Current ",
     "1:NEVER     \n2:TWO_HOURS \n3:FOUR_HOURS\n", "Enter id: "},
    {{"rm", "get mute reminder"}, {"srm", "set mute reminder"}, &DMWorker::showMuteReminder, &DMWorker::setMuteReminder, Transform::Minus1, "Current ",
     "Select: \n1: MUTE_REMINDER_OFF \n2: MUTE_REMINDER_VOICE \n3: MUTE_REMINDER_TIMEINTERVAL \n", "Enter id: "},
    {{"mra", "get mute reminder aleart"}, {"smra", "gst mute reminder aleart"}, &DMWorker::showMuteAlert, &DMWorker::setMuteAlert, Transform::Minus1, "Current ",
     "Select: \n1: MUTE_ALERT_VALUE_DISABLED \n2: MUTE_ALERT_VALUE_TIME_INTERVAL_REMINDER \n3: MUTE_ALERT_VALUE_VISIBLE_REMINDER \n4: MUTE_ALERT_VALUE_AUDIBLE_REMINDER \n5: MUTE_ALERT_VALUE_VISIBLE_AND_AUDIBLE_REMINDER \n", "Enter id: "},
    {{"vrm", "get voice mute reminder"}, {"svrm", "set voice mute reminder"}, &DMWorker::showVoiceMuteReminder, &DMWorker::setVoiceMuteReminder, Transform::Minus1, "Current ",
     "Select: \n1:     VOICE_MUTE_REMINDER_UNKNOWN \n2:     VOICE_MUTE_REMINDER_VISIBLE \n3:     VOICE_MUTE_REMINDER_AUDIBLE \n4:     VOICE_MUTE_REMINDER_VISIBLE_AND_AUDIBLE \n", "Enter id: "},
    {{"mpi", "get mute prompt interval"}, {"smpi", "set mute prompt interval"}, &DMWorker::showMutePromptInterval, &DMWorker::setMutePromptInterval, Transform::Same, "Current ",
     "", "Enter mute prompt interval in seconds: "},
    {{"mri", "get mute reminder interval"}, {"smri", "set mute reminder interval"}, &DMWorker::showMuteReminderInterval, &DMWorker::setMuteReminderInterval, Transform::Same, "Current ",
     "", "Enter mute reminder interval in minutes: "},
    {{"get headset type", "ht"}, {"set headset type", "sht"}, &DMWorker::showHTopSelector, &DMWorker::setHTopSelector, Transform::Minus1, "Current ",
     "Select Hours on Phone per Day: \n1: HTOP_SELECTOR_TYPE_NEW \n2: HTOP_SELECTOR_TYPE_LEGACY \n", "Enter id: "},
    {{"get hoursperday", "hpd"}, {"set hoursperday", "shpd"}, &DMWorker::showHoursOnPhone, &DMWorker::setHoursOnPhone, Transform::Same, "Current ",
     "Select Hours on Phone per Day: \n1: TWA_PERIOD_TWO_HOURS\n2: TWA_PERIOD_FOUR_HOURS\n3: TWA_PERIOD_SIX_HOURS\n4: TWA_PERIOD_EIGHT_HOURS\n", "Enter id: "},
    {{"get deskphonering", "dr"}, {"set deskphonering", "sdr"}, &DMWorker::showPSTNRing, &DMWorker::setPSTNRing, Transform::Minus1, "Current ",
     "Select ringtone for Deskphone: \n1: DEVICE_RING_TONE_TYPE_1 = 0 \n2: DEVICE_RING_TONE_TYPE_2 = 1 \n3: DEVICE_RING_TONE_TYPE_3 = 2 \n4: DEVICE_RING_TONE_OFF = 3    \n", "Enter id: "},
    {{"get activecallaudio", "aaca"}, {"set activecallaudio", "saaca"}, &DMWorker::showActiveCallAudio, &DMWorker::setActiveCallAudio, Transform::Minus1, "Current ",
     "1: DO_NOTHING               \n2: TRANSFER_AUDIO_TO_MOBILE \n3: MUTE_MIC                 \n", "Enter id: "},
    {{"get sidetonevolume", "sdtv"}, {"set sidetonevolume", "ssdtv"}, &DMWorker::showSidetoneVolume, &DMWorker::setSidetoneVolume, Transform::Minus1, "Current  ",
     "1: SIDETONE_VOLUME_LEVEL_LOW    \n2: SIDETONE_VOLUME_LEVEL_MEDIUM \n3: SIDETONE_VOLUME_LEVEL_HIGH   \n", "Enter id: "},
    {{"get deskphonevolume", "drv"}, {"set deskphonevolume", "sdrv"}, &DMWorker::showPSTNRingVolume, &DMWorker::setPSTNRingVolume, Transform::Minus1, "Current ",
     "1: VOLUME_LEVEL_OFF\n2: VOLUME_LEVEL_LOW\n3: VOLUME_LEVEL_STANDARD\n", "Enter id: "},
    {{"get pcvoipring", "vr"}, {"set pcvoipring", "svr"}, &DMWorker::showVOIPRing, &DMWorker::setVOIPRing, Transform::Minus1, "Current ",
     "Select ringtone for PCVoip: \n1: DEVICE_RING_TONE_TYPE_1 = 0 \n2: DEVICE_RING_TONE_TYPE_2 = 1 \n3: DEVICE_RING_TONE_TYPE_3 = 2 \n4: DEVICE_RING_TONE_OFF = 3    \n", "Enter id: "},
    {{"get pcvoipvolume", "vrv"}, {"set pcvoipvolume", "svrv"}, &DMWorker::showVOIPRingVolume, &DMWorker::setVOIPRingVolume, Transform::Minus1, "Current ",
     "Select:\n1: VOLUME_LEVEL_OFF\n2: VOLUME_LEVEL_LOW\n3: VOLUME_LEVEL_STANDARD\n", "Enter id: "},
    {{"get mobilering", "mr"}, {"set mobilering", "smr"}, &DMWorker::showMobileRing, &DMWorker::setMobileRing, Transform::Minus1, "Current ",
     "Select ringtone for Mobile: \n1: DEVICE_RING_TONE_TYPE_1 = 0 \n2: DEVICE_RING_TONE_TYPE_2 = 1 \n3: DEVICE_RING_TONE_TYPE_3 = 2 \n4: DEVICE_RING_TONE_OFF = 3    \n", "Enter id: "},
    {{"get mobilevolume", "mrv"}, {"set mobilevolume", "smrv"}, &DMWorker::showMobileRingVolume, &DMWorker::setMobileRingVolume, Transform::Minus1, "Current ",
     "1: VOLUME_LEVEL_OFF\n2: VOLUME_LEVEL_LOW\n3: VOLUME_LEVEL_STANDARD\n", "Enter id: "},
    {{"get noise exposure", "ne"}, {"set noise exposure", "sne"}, &DMWorker::showNoiseExposure, &DMWorker::setNoiseExposure, Transform::Minus1, "Current Noise Exposure setting is: ",
     "Select Hours on Phone per Day: \n1:  AUDIO_LIMIT_OFF\n2:  AUDIO_LIMIT_EIGHTY_FIVE\n3:  AUDIO_LIMIT_EIGHTY\n", "Enter id: "},
    {{"get defaultline", "dfl"}, {"set defaultline", "sdfl"}, &DMWorker::showDefaultLine, &DMWorker::setDefaultLine, Transform::Minus1, "Current Default Phone Line setting is: ",
     "Select Hours on Phone per Day: \n1: LINE_TYPE_PSTN   \n2: LINE_TYPE_VOIP   \n3: LINE_TYPE_MOBILE \n", "Enter id: "},
    {{"rng", "get Range"}, {"srng", "set Range"}, &DMWorker::showRange, &DMWorker::setRange, Transform::Minus1, "Current ",
     "Select Range: \n1: POWER_LEVEL_FIXED_LOW \n2: POWER_LEVEL_ADAPTIVE_MEDIUM \n3: POWER_LEVEL_ADAPTIVE_HIGH \n", "Enter id: "},
    {{"mt", "get mutetone"}, {"smt", "set mutetone"}, &DMWorker::showMuteTone, &DMWorker::setMuteTone, Transform::Minus1, "Current ",
     "1: MUTE_TONE_VOICE\n2: MUTE_TONE_DOUBLE\n3: MUTE_TONE_SINGLE\n", "Enter id: "},
    {{"ani", "get answerignore"}, {"sani", "set answerignore"}, &DMWorker::showAnswerIgnore, &DMWorker::setAnswerIgnore, Transform::Plus1, "Current ",
     "1: SENSOR_CONTROL_DISABLED\n2: SENSOR_CONTROL_ENABLED \n", "Enter id: "},
    {{"apm", "get autopausemusic"}, {"sapm", "set autopausemusic"}, &DMWorker::showAutoPause, &DMWorker::setAutoPause, Transform::Plus1, "Current ",
     "1: SENSOR_CONTROL_DISABLED\n2: SENSOR_CONTROL_ENABLED \n", "Enter id: "},
    {{"vt", "get volume tone"}, {"svt", "set volume tone"}, &DMWorker::showVolumeTone, &DMWorker::setVolumeTone, Transform::Same, "Current Volume Level Tone Alerts state: ",
     "1: VOLUME_TONE_ALL\n2: VOLUME_TONE_MINMAX\n", "Enter id: "},
    {{"mtrv", "get muteremindervolume"}, {"smtrv", "set muteremindervolume"}, &DMWorker::showMuteReminderVolume, &DMWorker::setMuteReminderVolume, Transform::Minus1, "Current ",
     "Select Mute Reminder Volume seting:\n1: VOLUME_LEVEL_OFF\n2: VOLUME_LEVEL_LOW\n3: VOLUME_LEVEL_STANDARD\n", "Enter id: "},
    {{"stv", "get systemtonevolume"}, {"sstv", "set systemtonevolume"}, &DMWorker::showSystemToneVolume, &DMWorker::setSystemToneVolume, Transform::Minus1, "Current ",
     "Select System Tone Volume seting:\n1: VOLUME_LEVEL_OFF\n2: VOLUME_LEVEL_LOW\n3: VOLUME_LEVEL_STANDARD\n", "Enter id: "},
    {{"ma", "get mutealerts"}, {"sma", "set mutealerts"}, &DMWorker::showMuteToneType, &DMWorker::setMuteToneType, Transform::Minus1, "Current ",
     "1: MUTE_TONE_VOICE\n2: MUTE_TONE_DOUBLE\n3: MUTE_TONE_SINGLE\n", "Enter id: "},
    {{"get wearingpreference", "wpf"}, {"set wearingpreference", "swpf"}, &DMWorker::showWearingPreference, &DMWorker::setWearingPreference, Transform::Minus1, "Current ",
     "1: VOLUME_CONTROL_ORIENTATION_UNKNOWN \n2: VOLUME_CONTROL_ORIENTATION_RIGHT  \n3: VOLUME_CONTROL_ORIENTATION_LEFT \n4: VOLUME_CONTROL_ORIENTATION_LEFTRIGHT \n5: VOLUME_CONTROL_ORIENTATION_LEFTRIGHT_SWAPPED \n", "Enter id: "},
    {{"get secondinccall", "sic"}, {"set secondinccall", "ssic"}, &DMWorker::showSecondIncomingCall, &DMWorker::setSecondIncomingCall, Transform::Minus1, "Current ",
     "Select Hours on Phone per Day: \n1: ACTIVE_CALL_RING_IGNORE         \n2: ACTIVE_CALL_RING_RING_ONCE      \n3: ACTIVE_CALL_RING_RING_CONTINUOUS\n", "Enter id: "},
};

void setEnum(DMWorker& worker, const EnumCommand& row)
{
    out() << row.heading;
    (worker.*row.reader)();
    out() << row.menu << row.question;
    // A failed read leaves 0, whose transform the writer then receives.
    int32_t entered = 0;
    console::readSigned(entered);
    (worker.*row.writer)(transformed(entered, row.transform));
    out() << "New ";
    (worker.*row.reader)();
}

// ---- Device commands ----------------------------------------------------------------------

void setAudioStateMenu(DMWorker& worker)
{
    for (int32_t n = 1; n <= 7; ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "%d: ", static_cast<int>(n));
        out() << number << DMWorker::audioStateText(n - 1) << "\n";
    }
    out() << "Enter id: ";
    int32_t entered = 0;
    console::readSigned(entered);
    worker.setAudioState(transformed(entered, Transform::Minus1));
}

constexpr uint16_t kTimingPasses = 100;

using Table = std::unordered_map<std::string, CommandAction>;

void add(Table& table, const char* word, CommandAction action)
{
    // Two commands on one word would make the outcome depend on the comparison order.
    if (!table.emplace(word, std::move(action)).second) {
        std::fprintf(stderr, "duplicate command word: %s\n", word);
        std::abort();
    }
}

void addWords(Table& table, const Words& words, const CommandAction& action)
{
    for (const char* word : words)
        add(table, word, action);
}

Table buildTable()
{
    Table table;
    for (const FlagCommand& row : flagCommands()) {
        addWords(table, row.getWords, [row](DMWorker& w) {
            row.ops.show(w, row.getLabel);
            // The auto-connect read also shows the setting that belongs to it.
            if (std::string(row.getWords[0]) == "acm")
                w.showFlag(&IDeviceSettings::getACLPollingEnabled, "Stop Auto-connect on Dock");
        });
        addWords(table, row.onWords, [row](DMWorker& w) {
            switchFlag(w, row, true);
            if (std::string(row.getWords[0]) != "acm")
                return;
            out() << "Stop Auto-connect on Dock (y for Yes, default No):";
            std::string answer;
            console::readLine(answer);
            w.showFlag(&IDeviceSettings::getACLPollingEnabled, "Current Stop Auto-connect on Dock");
            w.changeFlag(answer == "y", &IDeviceSettings::setACLPollingEnabled, "Stop Auto-connect on Dock");
            w.showFlag(&IDeviceSettings::getACLPollingEnabled, "New Stop Auto-connect on Dock");
        });
        addWords(table, row.offWords, [row](DMWorker& w) { switchFlag(w, row, false); });
    }

    // The answering call alert reads and writes through its own handlers.
    addWords(table, {"aca", "get answering call alert"}, [](DMWorker& w) { w.showAnsweringCallAlert(); });
    for (bool value : {true, false}) {
        const Words words = value ? Words{"acaon", "set answering alert on"} : Words{"acaoff", "set answering alert off"};
        addWords(table, words, [value](DMWorker& w) {
            w.showAnsweringCallAlert();
            w.setAnsweringCallAlert(value);
            w.showAnsweringCallAlert();
        });
    }

    for (const EnumCommand& row : kEnumCommands) {
        addWords(table, row.getWords, [&row](DMWorker& w) { (w.*row.reader)(); });
        addWords(table, row.setWords, [&row](DMWorker& w) { setEnum(w, row); });
    }

    const struct {
        const char* word;
        CommandAction action;
    } kDeviceCommands[] = {
        {"ring on", [](DMWorker& w) { w.setRing(true); }},
        {"ring off", [](DMWorker& w) { w.setRing(false); }},
        {"mute on", [](DMWorker& w) { w.setMute(true); }},
        {"mute off", [](DMWorker& w) { w.setMute(false); }},
        {"get mute state", [](DMWorker& w) { w.showMute(); }},
        {"get audio state", [](DMWorker& w) { w.showAudioState(); }},
        {"set audio state", setAudioStateMenu},
        {"get device path", [](DMWorker& w) { w.showDevicePath(); }},
        {"get dial tone", [](DMWorker& w) { w.showDialTone(); }},
        {"dt", [](DMWorker& w) { w.showDialTone(); }},
        {"set dial tone on", [](DMWorker& w) { w.setDialTone(true); }},
        {"dton", [](DMWorker& w) { w.setDialTone(true); }},
        {"set dial tone off", [](DMWorker& w) { w.setDialTone(false); }},
        {"dtoff", [](DMWorker& w) { w.setDialTone(false); }},
        {"get version", [](DMWorker& w) { w.showVersions(); }},
        {"tmg", [](DMWorker& w) { w.timingTestWireless(kTimingPasses); }},
        {"tr71g", [](DMWorker& w) { w.timingTestCorded(kTimingPasses); }},
        {"enablelq", [](DMWorker&) {}},
        {"getlq", [](DMWorker&) {}},
    };
    for (const auto& command : kDeviceCommands)
        add(table, command.word, command.action);
    return table;
}

} // namespace

const CommandAction* findCommand(const std::string& word)
{
    static const Table table = buildTable();
    auto found = table.find(word);
    return found == table.end() ? nullptr : &found->second;
}
