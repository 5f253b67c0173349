// The element layouts a device answers with, per id, and the ids the protocol knows:
// the simulator's own copy of the protocol tables, kept as text in the protocol's
// own notation ("id: type codes; ..." and "id, first to last, ...") so each row can
// be checked against the protocol by eye. Never taken from the library.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "emu/SimPacket.h"

namespace emu {

// The group-reply id: a u16 count, then count groups of u8, u8, string, string.
constexpr uint16_t kSimGroupReplyId = 0x0E22;

// Element types after the id, by the table of each reply kind; nullopt when the table
// has no row for the id. For kSimGroupReplyId: one group ({U16 count = 1, group}).
std::optional<SimTypes> simSettingReplyTypes(uint16_t id);
std::optional<SimTypes> simCommandReplyTypes(uint16_t id);
std::optional<SimTypes> simExceptionTypes(uint16_t id);
std::optional<SimTypes> simEventTypes(uint16_t id);
std::optional<SimTypes> simFileReplyTypes(uint16_t code);

// True when `elements` (after the id) have the shape of a setting reply or event of
// that id: its row's types, or for kSimGroupReplyId a count and that many groups. An id
// without a row accepts anything.
bool simSettingShapeOk(uint16_t id, const SimElements& elements);
bool simEventShapeOk(uint16_t id, const SimElements& elements);

// The zero value of each element of a row (an empty list when there is no row).
SimElements simZeroElements(const std::optional<SimTypes>& types);

// The setting a command changes on a device that keeps what it is told: the setting of
// the same id where the protocol knows both, else the getter id of the command's
// catalogue row (0x0204 answer on don is read back through 0x0206, ...); nullopt for a
// command that changes no setting.
std::optional<uint16_t> simSettingOfCommand(uint16_t command);

// Every id the protocol knows, ascending.
const std::vector<uint16_t>& simKnownCommands();
const std::vector<uint16_t>& simKnownSettings();
const std::vector<uint16_t>& simKnownEvents();

} // namespace emu
