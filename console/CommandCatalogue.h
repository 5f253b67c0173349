// The console's command words: each accepted word, compared with a whole input line,
// leads to exactly one action. The loop's own words (select, quit, help and the log
// level commands) live in the command loop.
#pragma once

#include <functional>
#include <string>

class DMWorker;

using CommandAction = std::function<void(DMWorker&)>;

// The action of a word, or null when the catalogue does not know the word.
const CommandAction* findCommand(const std::string& word);

// The help lines about the catalogue's commands, in the help printout's order.
std::string catalogueHelp();
