// The help lines about the catalogue's commands. The printout is fixed text: it names
// some forms the loop does not accept and leaves out some that it does.
#include "console/CommandCatalogue.h"

#include <cstdio>

namespace {

const char* const kSingleLines[] = {
    "get audio state:                      gets current audio state\n",
    "set audio state:                      sets audio state\n",
    "ring on:                              enables ring\n",
    "ring off:                             disables ring\n",
    "mute on:                              mutes device\n",
    "mute off:                             unmutes device\n",
    "get mute state:                       gets mute state\n",
    "get version:                          gets version\n",
    "set pcband:                           sets pc audio bandwidth\n",
    "get pcband:                           gets pc audio bandwidth\n",
};

// One line per command of an on/off or enumeration group: long form, short form, description.
struct GroupLine {
    const char* longForm;
    const char* shortForm;
    const char* description;
};

const GroupLine kGroupLines[] = {
    {"get dial tone:", "dt", "gets dial tone "},
    {"set dial tone on:", "dton", "sets dial tone on"},
    {"set dial tone off:", "dtoff", "sets dial tone off"},
    {"get autoanswer", "aa", "gets Auto Answer"},
    {"set autoanswer on", "aaon", "sets Auto Answer ON"},
    {"set autoanswer off", "aaoff", "sets Auto Answer OFF"},
    {"get autoanswer ns", "aans", "gets Auto Answer no sensor"},
    {"set autoanswer ns on", "aanson", "sets Auto Answer no sensor ON"},
    {"set autoanswer ns off", "aaonsff", "sets Auto Answer no sensor OFF"},
    {"get antistartle", "as", "gets Anti-Startle"},
    {"set antistartle on", "ason", "sets Anti-Startle ON"},
    {"set antistartle off", "asoff", "sets Anti-Startle OFF"},
    {"get antistartle e", "aes", "gets Anti-Startle Enhanced"},
    {"set antistartle e on", "aseon", "sets Anti-Startle Enhanced ON"},
    {"set antistartle e off", "aseoff", "sets Anti-Startle Enhanced OFF"},
    {"get onlineindicator", "oli", "gets Online Indicator"},
    {"set onlineindicator on", "olion", "sets Online Indicator ON"},
    {"set onlineindicator off", "olioff", "sets Online Indicator OFF"},
    {"get wearingsensorm", "wsm", "gets Wearing Sensor Master"},
    {"set wearingsensorm on", "wsmon", "sets Wearing Sensor Master ON"},
    {"set wearingsensorm off", "wsmoff", "sets Wearing Sensor Master OFF"},
    {"get extendedrangemode", "erm", "gets Extended Range Mode"},
    {"set extendedrangemode on", "ermon", "sets Extended Range ModeON"},
    {"set extendedrangemode off", "ermoff", "sets Extended Range ModeOFF"},
    {"get srtreamingaudio", "sta", "gets Srtreaming Audio"},
    {"set srtreamingaudio on", "staon", "sets Srtreaming Audio ON"},
    {"set srtreamingaudio off", "staoff", "sets Srtreaming Audio OFF"},
    {"get chargeconfirmation", "chc", "gets Charge Confirmation"},
    {"set chargeconfirmation on", "chcon", "sets Charge Confirmation ON"},
    {"set chargeconfirmation off", "chcoff", "sets Charge Confirmation OFF"},
    {"get vibrateonring", "vor", "gets Vibrate On Ring"},
    {"set vibrateonring on", "voron", "sets Vibrate On Ring ON"},
    {"set vibrateonring off", "voroff", "sets Vibrate On Ring OFF"},
    {"get callbuttonlock", "cbl", "gets Call Button Lock"},
    {"set callbuttonlock on", "cblon", "sets Call Button Lock ON"},
    {"set callbuttonlock off", "cbloff", "sets Call Button Lock OFF"},
    {"get bluetooth", "bt", "gets Bluetooth "},
    {"set bluetooth on", "bton", "sets Bluetooth ON"},
    {"set bluetooth off", "btoff", "sets Bluetooth OFF"},
    {"get streamingaudio", "sa", "gets Streaming Audio "},
    {"set streamingaudio on", "saon", "sets Streaming Audio ON"},
    {"set streamingaudio off", "saoff", "sets Streaming Audio OFF"},
    {"get mobvoicecommands", "mvc", "gets Mobile Voice Commands"},
    {"set mobvoicecommands on", "mvcon", "sets Mobile Voice Commands ON"},
    {"set mobvoicecommands off", "mvcoff", "sets Mobile Voice Commands OFF"},
    {"get callerid", "cid", "gets CallerID"},
    {"set callerid         on", "cid", "sets CallerID ON"},
    {"set callerid         off", "cid", "sets CallerID OFF"},
    {"get oaesubscrition", "oae", "gets Over-the-Air Subscription "},
    {"set oaesubscrition on", "oaeon", "sets Over-the-Air Subscription ON"},
    {"set oaesubscrition off", "oaeoff", "sets Over-the-Air Subscription OFF"},
    {"get answering alert", "aca", "gets Answering Call Alert"},
    {"set answering alert on", "acaon", "sets Answering Call Alert ON"},
    {"set answering alert off", "acaoff", "sets Answering Call Alert OFF"},
    {"get audiosensing", "se", "gets Audio Sensing"},
    {"set audiosensing on", "seon", "gets Audio Sensing"},
    {"set audiosensing off", "seoff", "gets Audio Sensing"},
    {"get actomobile", "acm", "gets Autoconnect Mobile Phone"},
    {"set actomobile on", "acmon", "sets Autoconnect Mobile Phone ON"},
    {"set actomobile off", "acmoff", "sets Autoconnect Mobile Phone OFF"},
    {"get sco", "sco", "gets Audio Channel Tone scoTone"},
    {"set sco on", "scoon", "sets Audio Channel Tone scoTone ON"},
    {"set sco off", "scooff", "sets Audio Channel Tone scoTone OFF"},
    {"get volumetone", "vt", "sets Volume Level Tone"},
    {"set volumetone", "svt", "sets Volume Level Tone"},
    {"get mutetone", "mt", "gets Mute alerts"},
    {"set mutetone", "smt", "sets Mute alerts"},
    {"get mutealerts", "ma", "gets Mute On/Off Alerts ( QJx0 )"},
    {"set mutealerts", "sma", "sets Mute On/Off Alerts ( QJx0 )"},
    {"get muteremindervolume", "mtrv", "gets Mute Reminder Volume"},
    {"set muteremindervolume", "smtrv", "sets Mute Reminder Volume"},
    {"get mute reminder", "rm", "gets Mute Reminder"},
    {"set mute reminder", "srm", "sets Mute Reminder"},
    {"get mute reminder aleart", "mra", "gets Mute Reminder Alert"},
    {"set mute reminder aleart", "smra", "sets Mute Reminder Alert"},
    {"get voice mute reminder", "vrm", "gets Mute Voice Reminder Alert"},
    {"set voice mute reminder", "svrm", "sets Mute Voice Reminder Alert"},
    {"get anc timeout", "anc", "gets ANC Timeout"},
    {"set anc timeout", "sanc", "sets ANC Timeout"},
    {"get autopausemusic", "apm", "gets Auto-Pause Music"},
    {"set autopausemusic", "sapm", "sets Auto-Pause Music"},
    {"get mute prompt interval", "mpi", "gets Mute Prompt Interval"},
    {"set mute prompt interval", "smpi", "sets Mute Prompt Interval"},
    {"get mute reminder interval", "mri", "gets Mute Reminder Interval"},
    {"set mute reminder interval", "smri", "sets Mute Reminder Interval"},
    {"get systemtonevolume", "stv", "gets System Tone Volume"},
    {"set systemtonevolume", "sstv", "sets System Tone Volume"},
    {"get sidetonevolume", "sdtv", "gets Side Tone Volume"},
    {"set sidetonevolume", "ssdtv", "sets Side Tone Volume"},
    {"get headset type", "ht", "gets Headset Type"},
    {"set headset type", "sht", "sets Headset Type"},
    {"get activecallaudio", "aaca", "gets Active Call Audio"},
    {"set activecallaudio", "saaca", "sets Active Call Audio"},
    {"get Range", "rng", "gets Range"},
    {"set Range", "srng", "sets Range"},
    {"get hoursperday", "hpd", "gets Hours on Phone per Day"},
    {"set hoursperday", "shpd", "sets Hours on Phone per Day"},
    {"get noise exposure", "ne", "gets Noise Exposure"},
    {"set noise exposure", "sne", "sets Noise Exposure"},
    {"get secondinccall", "sic", "gets Second Incoming Call"},
    {"set secondinccall", "ssic", "sets Second Incoming Call"},
    {"get defaultline", "dfl", "gets Default Phone Line"},
    {"set defaultline", "sdfl", "sets Default Phone Line"},
    {"get deskphonering", "dr", "gets Deskphone Ringtone"},
    {"set deskphonering", "sdr", "sets Deskphone Ringtone"},
    {"get pcvoipring", "vr", "gets PC-Voip Ringtone"},
    {"set pcvoipring", "svr", "sets PC-Voip Ringtone"},
    {"get mobilering", "mr", "gets Mobile Ringtone"},
    {"set mobilering", "smr", "sets Mobile Ringtone"},
    {"get deskphonevolume", "drv", "gets Deskphone Ringtone Volume"},
    {"set deskphonevolume", "sdrv", "sets Deskphone Ringtone Volume"},
    {"get pcvoipvolume", "vrv", "gets PC-Voip Ringtone Volume"},
    {"set pcvoipvolume", "svrv", "sets PC-Voip Ringtone Volume"},
    {"get mobilevolume", "mrv", "gets Mobile Ringtone Volume"},
    {"set mobilevolume", "smrv", "sets Mobile Ringtone Volume"},
    {"get deskphoneband", "dpb", "gets Deskphone Bandwidth"},
    {"set deskphoneband", "sdpb", "sets Deskphone Bandwidth"},
    {"get pcvoipband", "pcb", "gets PC VOIP Bandwidth"},
    {"set pcvoipband", "spcb", "sets PC VOIP Bandwidth"},
    {"get mobileband", "mbb", "gets Mobile Bandwidth"},
    {"set mobileband", "smbb", "sets Mobile Bandwidth"},
    {"get wearingpreference", "wpf", "gets Wearing Preference for Volume Control"},
    {"set wearingpreference", "swpf", "sets Wearing Preference for Volume Control"},
    {"get answerignore", "ani", "gets Answer/Ignore"},
    {"set answerignore", "sani", "sets Answer/Ignore"},
};

} // namespace

std::string catalogueHelp()
{
    std::string text;
    for (const char* line : kSingleLines)
        text += line;
    for (const GroupLine& line : kGroupLines) {
        char formatted[256];
        std::snprintf(formatted, sizeof formatted, "%-27s||%8s:  %s\n", line.longForm, line.shortForm,
                      line.description);
        text += formatted;
    }
    return text;
}
