// A dmconsole session for the end-to-end cases: the program started against the
// devices present, and its output cut into the answers to each command.
#pragma once

#include <initializer_list>
#include <regex>
#include <string>

#include "ConsoleProcess.h"

namespace console_test {

// A console started against the devices present; the device list and the selected
// device's description have been read.
class Console {
public:
    Console() : process(DMCONSOLE_PATH) {}

    // The console's output for the given input lines, up to the prompt for the next
    // command: a line the console cannot know marks the end. `unknown` says how many
    // of the lines themselves are expected to be unknown to the console.
    std::string run(std::initializer_list<std::string> lines, size_t unknown = 0)
    {
        for (const std::string& line : lines)
            process.send(line);
        process.send(kSentinel);
        for (size_t i = 0; i <= unknown; ++i) {
            if (!process.expect("Unknown command.\n"))
                return "<no end mark; output: " + process.unmatched() + ">";
        }
        std::string text = withoutDumps(process.output().substr(start, process.output().size() - start));
        text = text.substr(0, text.rfind(">> Unknown command.\n"));
        start = process.output().size();
        return text.compare(0, 3, ">> ") == 0 ? text.substr(3) : text;
    }

    // The HID layer dumps the reports it exchanges to standard output at any log level;
    // the console's own texts are what the cases compare.
    static std::string withoutDumps(const std::string& text)
    {
        static const std::regex dump("(\n(0x[0-9a-f]+, )+)+\n");
        return std::regex_replace(text, dump, "");
    }

    // Moves the start of the next run's output to the current end.
    void skip() { start = process.output().size(); }

    ConsoleProcess process;
    size_t start = 0;
    static constexpr const char* kSentinel = "#end";
};

} // namespace console_test
