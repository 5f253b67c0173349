// The command thread's loop: prompt, read one line, run the command it names. The end
// of standard input ends the loop as "quit" does, so a console fed from a file or a
// pipe stops instead of prompting for ever.
#include <algorithm>
#include <iterator>
#include <string>

#include "Utility/Log.h"
#include "console/CommandCatalogue.h"
#include "console/ConsoleStream.h"
#include "console/DMWorker.h"

using console::out;

namespace {

constexpr unsigned kStartPollMs = 100;
constexpr unsigned kCommandPauseMs = 50;

bool startsWith(const std::string& line, const char* prefix)
{
    return line.compare(0, 3, prefix) == 0;
}

} // namespace

void DMWorker::run()
{
    while (running.fetch_or(0) == 0)
        sleepMs(kStartPollMs);
    const std::wstring linePrompt = L">> ";

    // The loop's own words; every other word is the catalogue's.
    const struct {
        const char* word;
        void (*action)(DMWorker&);
    } kLoopWords[] = {
        {"select", [](DMWorker& w) { w.unselectDevice(); w.selectDevice(); }},
        {"s", [](DMWorker& w) { w.unselectDevice(); w.selectDevice(); }},
        {"quit", [](DMWorker& w) { w.stop(); }},
        {"exit", [](DMWorker& w) { w.stop(); }},
        {"q", [](DMWorker& w) { w.stop(); }},
        {"help", [](DMWorker& w) { w.printHelp(); }},
    };

    while (running.fetch_or(0) != 0) {
        std::string line;
        console::clearInput();
        out() << linePrompt;
        if (!console::readLine(line) && console::inputEnded())
            stop();
        if (!line.empty()) {
            const auto own = std::find_if(std::begin(kLoopWords), std::end(kLoopWords),
                                          [&line](const auto& entry) { return line == entry.word; });
            if (own != std::end(kLoopWords)) {
                own->action(*this);
            } else if (const CommandAction* action = findCommand(line)) {
                (*action)(*this);
            } else if (startsWith(line, "sll")) {
                // "sll" with anything after it is ignored; only the bare word asks.
                if (line.size() == 3) {
                    uint32_t level = Log::LogLevel.load();
                    out() << "log Level=" << level << ", new value (0-5)? ";
                    console::readUnsigned(level);
                    if (level <= 5)
                        Log::setLevel(static_cast<uint8_t>(level));
                    else
                        out() << "wrong value\n";
                }
            } else if (startsWith(line, "gll")) {
                out() << "Log Level = " << static_cast<int32_t>(Log::LogLevel.load()) << "\n";
            } else if (running.load(std::memory_order_relaxed) != 0) {
                out() << "Unknown command.\n";
            }
        }
        console::clearInput();
        sleepMs(kCommandPauseMs);
    }
}

void DMWorker::printHelp()
{
    out() << "Supported commands\n\n"
          << "************************ HOST COMMANDS ****************************\n"
          << "* All of the following commands work with currently active device *\n"
          << "*******************************************************************\n"
          << catalogueHelp();
    Log::printf(LogRecord(Log::LEVEL_CONSOLE, "KRV_APP", "", "DMWorker", __LINE__), "%s",
                "Test Melko getters          ||     tmg:  test timings for Melko 6xx getters");
    out() << "Select or s:                       selects one of available devices\n"
          << "***************** END OF HOST COMMAND SECTION *********************\n"
          << "quit, exit, q:                   close application\n"
          << "sll n:                           set log level to n(0-4(v))\n"
          << "gll:                             get current log level\n";
}
