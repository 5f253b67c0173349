// The two timing tests: a fixed series of setting reads repeated a given number of
// times, with a progress line in the log after every read and the total time at the
// end. They add no device access of their own; each read takes the worker's lock.
#include <sys/time.h>

#include <functional>

#include "Utility/Log.h"
#include "console/HandlerFrame.h"

namespace {

// Microseconds since start, in 32-bit arithmetic (it wraps after about 71 minutes).
// The printed figure is the time of day's difference, so elapsedMicros(0) is the time
// of day in microseconds; a step of the system clock during a test shows in it. Only
// this printed figure uses it: nothing waits on it.
uint32_t elapsedMicros(uint32_t start)
{
    timeval now{};
    gettimeofday(&now, nullptr);
    const uint32_t micros = static_cast<uint32_t>(now.tv_sec) * 1000000u + static_cast<uint32_t>(now.tv_usec);
    return micros - start;
}

#define TIMING_LOG(...) Log::printf(LogRecord(Log::LEVEL_CONSOLE, "KRV_APP", "", "DMWorker", __LINE__), __VA_ARGS__)

using Read = std::function<void(DMWorker&)>;

void runSeries(DMWorker& worker, uint16_t count, const Read (&reads)[13], const char* startLine, const char* endFormat)
{
    TIMING_LOG("%s", startLine);
    const uint32_t start = elapsedMicros(0);
    while (count != 0) {
        --count;
        for (int k = 0; k < 13; ++k) {
            reads[k](worker);
            TIMING_LOG("----Iter %d, cmd %d\n", static_cast<int>(count), k + 1);
        }
        TIMING_LOG("Finished iteration %d,-------------------------------------------------\n", static_cast<int>(count));
    }
    const uint32_t elapsed = elapsedMicros(start);
    TIMING_LOG(endFormat, static_cast<int32_t>(elapsed));
}

} // namespace

void DMWorker::timingTestCorded(uint16_t count)
{
    static const Read kReads[13] = {
        [](DMWorker& w) { w.showFlag(&IDeviceSettings::getG616Enabled, "Current Anti Startle"); },
        [](DMWorker& w) { w.showNoiseExposure(); },
        [](DMWorker& w) { w.showMuteTone(); },
        [](DMWorker& w) { w.showVolumeTone(); },
        [](DMWorker& w) { w.showAnsweringCallAlert(); },
        [](DMWorker& w) { w.showMuteAlert(); },
        [](DMWorker& w) { w.showMutePromptInterval(); },
        [](DMWorker& w) { w.showNoiseExposure(); },
        [](DMWorker& w) { w.showMuteTone(); },
        [](DMWorker& w) { w.showVolumeTone(); },
        [](DMWorker& w) { w.showAnsweringCallAlert(); },
        [](DMWorker& w) { w.showMuteAlert(); },
        [](DMWorker& w) { w.showMutePromptInterval(); },
    };
    runSeries(*this, count, kReads, "Stelvoran R7140 settings timings.....start\n",
              "Stelvoran R7140 settings timings.....  microsecond timing: %d");
}

void DMWorker::timingTestWireless(uint16_t count)
{
    static const Read kReads[13] = {
        [](DMWorker& w) { w.showFlag(&IAdvanceSettings::getAudioSensing, "Current Audio Sensing"); },
        [](DMWorker& w) { w.showSecondIncomingCall(); },
        [](DMWorker& w) { w.showFlag(&IDeviceSettings::getPivantrelEnabled, "Auto Answer (No Sensor)"); },
        [](DMWorker& w) { w.showVOIPRing(); },
        [](DMWorker& w) { w.showVOIPRingVolume(); },
        [](DMWorker& w) { w.showMuteReminderVolume(); },
        [](DMWorker& w) { w.showSystemToneVolume(); },
        [](DMWorker& w) { w.showDialTone(); },
        [](DMWorker& w) { w.showVOIPBandwidth(); },
        [](DMWorker& w) { w.showRange(); },
        [](DMWorker& w) { w.showFlag(&IDeviceSettings::getAntiStartleEnabled, "Anti Startle"); },
        [](DMWorker& w) { w.showNoiseExposure(); },
        [](DMWorker& w) { w.showHoursOnPhone(); },
    };
    runSeries(*this, count, kReads, "Melko settings timings.....start\n",
              "Melko settings timings..... microsecond timing: %d");
}
