// The simulator's protocol tables, parsed once from their text form.
#include "emu/SimTables.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

namespace emu {

namespace {

// Rows "id: codes; id: codes" ("none" for no element, "group" for the group reply).
// Ranges "first to last" in id lists name every id between.
constexpr const char* kFileReplyRows =
    "0x4000: 4; 0x4001: 4; 0x4002: 4; 0x4003: 4; 0x4004: 4; 0x4005: 6 4; 0x4006: 6 6 4; "
    "0x4009: 6 6 4; 0x8000: 6; 0x8001: 6; 0x8002: 6; 0x8003: 6; 0x8004: 6; 0x8005: 6 6; 0x8006: 6 6; "
    "0x8007: 6 6; 0x800A: 6; 0x800B: 6; 0x800C: 6";

constexpr const char* kExceptionRows =
    "0x0010: none; 0x0012: none; 0x0014: 4; 0x0016: 2; 0x0018: 4; 0x001A: none; 0x001C: none; "
    "0x0100: none; 0x0806: 7 7; 0x0808: 7; 0x0A1E: none; 0x0A20: none; 0x0A38: none; 0x0F12: none; "
    "0xFF90: 10; 0xFF91: 9; 0xFF92: 9";

constexpr const char* kCommandReplyRows =
    "0x0301: 9; 0x0803: 9; 0x100E: 1; 0x1010: 9";

constexpr const char* kSettingReplyRows =
    "0x0050: 1; 0x0051: 2; 0x0052: 3; 0x0053: 5; 0x0054: 7; 0x0055: 11; 0x0056: 10; 0x0057: 9; "
    "0x0060: 1 1; 0x0061: 11 11; 0x0100: none; 0x0202: 1; 0x0206: 1; 0x020A: 1; 0x020E: 1; 0x0212: 1; "
    "0x0214: 1; 0x021A: 1; 0x021B: 2; 0x0401: 2; 0x0402: 2; 0x0403: 2; 0x0405: 2; 0x0406: 2; "
    "0x0407: 1; 0x0408: 1; 0x0409: 2; 0x040A: 2 2; 0x040B: 2; 0x040C: 2; 0x040D: 1; 0x040E: 1; "
    "0x040F: 2; 0x0410: 2; 0x0800: 2 2 2; 0x0804: 2; 0x0806: 2 1 1 1 1 1 1 2 2 3; 0x0808: 1; "
    "0x0814: 2 4; 0x0815: 2; 0x0818: 1; 0x0A00: 11; 0x0A01: 9; 0x0A02: 4; 0x0A03: 9; 0x0A04: 4 4; "
    "0x0A07: 4 4 6; 0x0A09: 4 4 6; 0x0A0A: 1; 0x0A0B: 4 4 6; 0x0A0E: 1; 0x0A0F: 9; 0x0A10: 11; "
    "0x0A11: 4; 0x0A13: 4; 0x0A14: 11; 0x0A15: 9; 0x0A17: 9; 0x0A18: 11; 0x0A19: 9; "
    "0x0A1A: 2 2 1 4 1; 0x0A1E: 9; 0x0A1F: 2 4 4; 0x0A22: 4; 0x0A26: 1; 0x0A30: 1; 0x0A34: 1; "
    "0x0A36: 11; 0x0A38: 9; 0x0C00: 9 9 2; 0x0C04: 9 9; 0x0E02: 2 11; 0x0E09: 1; 0x0E1A: 4; "
    "0x0E1B: 10; 0x0E1C: 4 4 4 4; 0x0E1E: 2 2 2 2; 0x0E20: 10; 0x0E22: group; 0x0E24: 4; 0x0F00: 9; "
    "0x0F01: 1; 0x0F02: 9; 0x0F03: 3 4; 0x0F04: 9; 0x0F06: 9; 0x0F07: 1; 0x0F08: 2; 0x0F09: 6; "
    "0x0F0A: 1; 0x0F0C: 1; 0x0F0D: 1; 0x0F0E: 2; 0x0F0F: 4; 0x0F10: 2; 0x0F12: 10; 0x0F14: 10; "
    "0x0F15: 2; 0x0F16: 2; 0x0F17: 2; 0x0F18: 2; 0x0F19: 2; 0x0F1A: 9; 0x0F1B: 2; 0x0F1C: 1; "
    "0x0F1D: 2; 0x0F1E: 1; 0x0F1F: 2; 0x0F20: 1; 0x0F21: 2; 0x0F22: 1; 0x0F24: 1; 0x0F26: 1; "
    "0x0F28: 2; 0x0F2A: 2; 0x0F2C: 1; 0x0F2E: 2; 0x0F3A: 2; 0x0F40: 10; 0x0F42: 10; 0x0F50: none; "
    "0x0F51: none; 0x0F52: 4; 0x0F53: 4; 0x0F54: 1; 0x0F55: 1; 0x1001: 10; 0x1003: 10; 0x1005: 10; "
    "0x1006: 4 9; 0x1009: 9; 0x1100: 4; 0x1102: 4 9; 0x1104: 4 4 2 9; 0x1106: 10; 0xFF0A: 4 4 4; "
    "0xFF10: 4 9";

constexpr const char* kEventRows =
    "0x0004: 7 9; 0x0050: 1; 0x0051: 2; 0x0052: 3; 0x0053: 5; 0x0054: 7; 0x0055: 11; 0x0056: 10; "
    "0x0057: 9; 0x0060: 1 1; 0x0061: 11 11; 0x0200: 1; 0x0204: 1; 0x0208: 1; 0x020C: 1; 0x0210: 1; "
    "0x0216: 1; 0x0218: 1; 0x021B: 2; 0x0301: 9; 0x0400: 2; 0x0401: 2; 0x0403: 2; 0x0404: 2; "
    "0x0405: 2; 0x0407: 1; 0x0408: 1; 0x0409: 2; 0x040A: 2 2; 0x040B: 2; 0x040C: 2; 0x0410: 2; "
    "0x0800: 2 1 1 1 1 1 1 2 2 3; 0x0802: 2; 0x0803: 9; 0x0804: 2; 0x0806: 2 2 2; 0x0808: 1 2; "
    "0x0815: 2; 0x0816: 2; 0x0A07: 4 4 6; 0x0A08: 1; 0x0A09: 4 4 6; 0x0A0C: 1; 0x0A0F: none; "
    "0x0A12: 11; 0x0A16: 11; 0x0A1C: 2 2 1 4 1; 0x0A1E: 9; 0x0A20: 4; 0x0A24: 1; 0x0A28: 2; "
    "0x0A2E: 1; 0x0A32: 1; 0x0A3A: none; 0x0C00: 2; 0x0C02: 2; 0x0E00: 2 11; 0x0E09: 1; 0x0E1A: 3; "
    "0x0E1E: 2 2 2 2; 0x0E22: group; 0x0F02: 2 2; 0x0F04: 2 2; 0x0F05: 3 4 4 6 3 3; 0x0F06: 2 2; "
    "0x0F08: 2; 0x0F0A: 1; 0x0F0B: 6 6 3 3 3; 0x0F0C: 1; 0x0F0E: 2; 0x0F10: 2; "
    "0x0F11: 4 4 4 4 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3; 0x0F12: 10; 0x0F2E: 2; 0x0F30: 3 3 3 3 3; "
    "0x0F32: 3 10; 0x0F34: 1; 0x0F3A: 2; 0x0F50: 2 4 3 4 9; 0x0F51: 2 4 3 4 9; 0x0F52: 4; 0x0F53: 4; "
    "0x0F54: 1; 0x0F55: 1; 0x1000: 1; 0x1007: 1; 0x1008: 3; 0x100A: 1; 0x100B: 3; 0x100D: 9; "
    "0x100F: 1; 0x1100: 4; 0x1102: 4 9; 0x1104: 4 4 2 9; 0xFF0A: 4 4 4; 0xFF1A: 4 9";

constexpr const char* kKnownEvents =
    "0x0004, 0x0050 to 0x0057, 0x0060, 0x0061, 0x0200, 0x0204, 0x0208, 0x020C, 0x0210, 0x0216, "
    "0x0218, 0x021B, 0x0301, 0x0400, 0x0401, 0x0403 to 0x0405, 0x0407 to 0x040C, 0x0410, 0x0800, "
    "0x0802 to 0x0804, 0x0806, 0x0808, 0x0815, 0x0816, 0x0A07 to 0x0A09, 0x0A0C, 0x0A0F, 0x0A12, "
    "0x0A16, 0x0A1C, 0x0A1E, 0x0A20, 0x0A24, 0x0A28, 0x0A2E, 0x0A32, 0x0A3A, 0x0C00, 0x0C02, 0x0E00, "
    "0x0E09, 0x0E1A, 0x0E1E, 0x0E22, 0x0F02, 0x0F04 to 0x0F06, 0x0F08, 0x0F0A to 0x0F0C, 0x0F0E, "
    "0x0F10 to 0x0F12, 0x0F2E, 0x0F30, 0x0F32, 0x0F34, 0x0F3A, 0x0F50 to 0x0F55, 0x1000, 0x1007, "
    "0x1008, 0x100A, 0x100B, 0x100D, 0x100F, 0x1100, 0x1102, 0x1104, 0xFF0A, 0xFF1A";

constexpr const char* kKnownCommands =
    "0x0001, 0x0050 to 0x0057, 0x0060, 0x0061, 0x0100 to 0x0105, 0x0204, 0x0208, 0x020C, 0x0210, "
    "0x0216, 0x0218, 0x021B, 0x0301, 0x0400, 0x0401, 0x0403 to 0x0405, 0x0407 to 0x0410, 0x0800, "
    "0x0803, 0x0804, 0x0808, 0x0814, 0x0A01, 0x0A03, 0x0A07 to 0x0A09, 0x0A0B, 0x0A0C, 0x0A0F, "
    "0x0A12, 0x0A13, 0x0A15 to 0x0A17, 0x0A19, 0x0A1E, 0x0A20, 0x0A24, 0x0A2E, 0x0A32, 0x0A3A, "
    "0x0A4C, 0x0E04, 0x0E06, 0x0E08 to 0x0E0A, 0x0E0C, 0x0E0E, 0x0E1A, 0x0E1C, 0x0E24, 0x0E26, "
    "0x0F01 to 0x0F04, 0x0F06 to 0x0F0A, 0x0F0C to 0x0F10, 0x0F12, 0x0F13, 0x0F15 to 0x0F22, 0x0F24, "
    "0x0F26, 0x0F28, 0x0F2A, 0x0F2C, 0x0F2E, 0x0F30, 0x0F32, 0x0F34, 0x0F3A, 0x0F42, 0x0F44, "
    "0x0F50 to 0x0F55, 0x1000, 0x1002, 0x1004, 0x1007, 0x100A, 0x100C, 0x100E, 0x1010, 0x1018, "
    "0x1100, 0x1102, 0x1104, 0xFF00, 0xFF0A";

constexpr const char* kKnownSettings =
    "0x0050 to 0x0057, 0x0060, 0x0061, 0x0100, 0x0202, 0x0206, 0x020A, 0x020E, 0x0212, 0x0214, "
    "0x021A, 0x021B, 0x0401 to 0x0403, 0x0405 to 0x0410, 0x0800, 0x0804, 0x0806, 0x0808, 0x0814, "
    "0x0815, 0x0818, 0x0A00 to 0x0A04, 0x0A07, 0x0A09 to 0x0A0B, 0x0A0E to 0x0A11, 0x0A13 to 0x0A15, "
    "0x0A17 to 0x0A1A, 0x0A1E, 0x0A1F, 0x0A22, 0x0A26, 0x0A30, 0x0A34, 0x0A36, 0x0A38, 0x0C00, "
    "0x0C04, 0x0E02, 0x0E09, 0x0E1A to 0x0E1C, 0x0E1E, 0x0E20, 0x0E22, 0x0E24, 0x0F00 to 0x0F04, "
    "0x0F06 to 0x0F0A, 0x0F0C to 0x0F10, 0x0F12, 0x0F14 to 0x0F22, 0x0F24, 0x0F26, 0x0F28, 0x0F2A, "
    "0x0F2C, 0x0F2E, 0x0F3A, 0x0F40, 0x0F42, 0x0F50 to 0x0F55, 0x1001, 0x1003, 0x1005, 0x1006, "
    "0x1009, 0x1100, 0x1102, 0x1104, 0x1106, 0xFF0A, 0xFF10";

// Commands whose setting is read back under another id: "command setting" pairs.
constexpr const char* kSetterPairs =
    "0x0204 0x0206, 0x0208 0x020A, 0x020C 0x020E, 0x0210 0x0212, 0x0216 0x0214, 0x0218 0x021A, "
    "0x0400 0x0402, 0x0404 0x0406, 0x0A08 0x0A0A, 0x0A0C 0x0A0E, 0x0A20 0x0A22, 0x0A24 0x0A26, "
    "0x0A2E 0x0A30, 0x0A32 0x0A34";

using Rows = std::map<uint16_t, SimTypes>;

const SimTypes kGroup{SimType::U16, SimType::U8, SimType::U8, SimType::String, SimType::String};

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

uint16_t parseId(const std::string& text)
{
    return static_cast<uint16_t>(std::strtoul(text.c_str(), nullptr, 16));
}

Rows parseRows(const char* text)
{
    Rows rows;
    for (const std::string& row : split(text, ';')) {
        const size_t colon = row.find(':');
        const uint16_t id = parseId(row.substr(0, colon));
        SimTypes types;
        const std::string codes = row.substr(colon + 1);
        if (codes.find("group") != std::string::npos) {
            types = kGroup;
        } else if (codes.find("none") == std::string::npos) {
            for (const std::string& code : split(codes, ' '))
                if (!code.empty())
                    types.push_back(static_cast<SimType>(std::atoi(code.c_str())));
        }
        rows.emplace(id, types);   // the first row of an id wins
    }
    return rows;
}

std::vector<uint16_t> parseIds(const char* text)
{
    std::vector<uint16_t> ids;
    for (const std::string& item : split(text, ',')) {
        const size_t to = item.find(" to ");
        const unsigned first = parseId(item.substr(0, to));
        const unsigned last = to == std::string::npos ? first : parseId(item.substr(to + 4));
        for (unsigned id = first; id <= last; ++id)
            ids.push_back(static_cast<uint16_t>(id));
    }
    return ids;
}

std::optional<SimTypes> lookup(const Rows& rows, uint16_t id)
{
    auto row = rows.find(id);
    if (row == rows.end())
        return std::nullopt;
    return row->second;
}

bool groupShapeOk(const SimElements& elements)
{
    if (elements.empty() || elements[0].type != SimType::U16)
        return false;
    const size_t groups = elements[0].number;
    if (elements.size() != 1 + 4 * groups)
        return false;
    for (size_t i = 1; i < elements.size(); ++i)
        if (elements[i].type != kGroup[1 + (i - 1) % 4])
            return false;
    return true;
}

bool shapeOk(const std::optional<SimTypes>& row, uint16_t id, const SimElements& elements)
{
    if (id == kSimGroupReplyId)
        return groupShapeOk(elements);
    if (!row)
        return true;
    if (row->size() != elements.size())
        return false;
    for (size_t i = 0; i < elements.size(); ++i)
        if ((*row)[i] != elements[i].type)
            return false;
    return true;
}

const Rows& settingRows() { static const Rows rows = parseRows(kSettingReplyRows); return rows; }
const Rows& commandRows() { static const Rows rows = parseRows(kCommandReplyRows); return rows; }
const Rows& exceptionRows() { static const Rows rows = parseRows(kExceptionRows); return rows; }
const Rows& eventRows() { static const Rows rows = parseRows(kEventRows); return rows; }
const Rows& fileRows() { static const Rows rows = parseRows(kFileReplyRows); return rows; }

} // namespace

std::optional<SimTypes> simSettingReplyTypes(uint16_t id) { return lookup(settingRows(), id); }
std::optional<SimTypes> simCommandReplyTypes(uint16_t id) { return lookup(commandRows(), id); }
std::optional<SimTypes> simExceptionTypes(uint16_t id) { return lookup(exceptionRows(), id); }
std::optional<SimTypes> simEventTypes(uint16_t id) { return lookup(eventRows(), id); }
std::optional<SimTypes> simFileReplyTypes(uint16_t code) { return lookup(fileRows(), code); }

bool simSettingShapeOk(uint16_t id, const SimElements& elements)
{
    return shapeOk(simSettingReplyTypes(id), id, elements);
}

bool simEventShapeOk(uint16_t id, const SimElements& elements)
{
    return shapeOk(simEventTypes(id), id, elements);
}

SimElements simZeroElements(const std::optional<SimTypes>& types)
{
    SimElements elements;
    if (types)
        for (SimType type : *types)
            elements.push_back(SimElement::zero(type));
    return elements;
}

std::optional<uint16_t> simSettingOfCommand(uint16_t command)
{
    static const std::map<uint16_t, uint16_t> pairs = [] {
        std::map<uint16_t, uint16_t> result;
        for (const std::string& pair : split(kSetterPairs, ',')) {
            const size_t start = pair.find_first_not_of(' ');
            const size_t space = pair.find(' ', start);
            result.emplace(parseId(pair.substr(start, space - start)), parseId(pair.substr(space + 1)));
        }
        return result;
    }();
    auto found = pairs.find(command);
    if (found != pairs.end())
        return found->second;
    const std::vector<uint16_t>& settings = simKnownSettings();
    if (std::binary_search(settings.begin(), settings.end(), command))
        return command;
    return std::nullopt;
}

const std::vector<uint16_t>& simKnownCommands() { static const auto ids = parseIds(kKnownCommands); return ids; }
const std::vector<uint16_t>& simKnownSettings() { static const auto ids = parseIds(kKnownSettings); return ids; }
const std::vector<uint16_t>& simKnownEvents() { static const auto ids = parseIds(kKnownEvents); return ids; }

} // namespace emu
