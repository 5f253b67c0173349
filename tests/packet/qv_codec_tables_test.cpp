// The codec tables: every row against the message definitions, and the rows every
// setting and command of the settings object depends on.
#include "packet/QVEncoder.h"
#include "qv_message_definitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The transcription of the message definitions, parsed: per reply table the types
// of each id, per known-id list its ids.
struct Transcription {
    std::map<std::string, std::map<uint16_t, std::vector<int>>> tables;
    std::map<std::string, std::set<uint16_t>> known;
};

std::pair<uint16_t, uint16_t> idRange(const std::string& text)
{
    const size_t dash = text.find('-');
    const auto first = static_cast<uint16_t>(std::stoul(text.substr(0, dash), nullptr, 16));
    const auto last = dash == std::string::npos ? first : static_cast<uint16_t>(std::stoul(text.substr(dash + 1), nullptr, 16));
    return {first, last};
}

Transcription parseTranscription(const char* text)
{
    Transcription t;
    std::istringstream lines(text);
    std::string line, section;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        if (line.front() == '[') {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        if (section.rfind("known-", 0) == 0) {
            std::istringstream items(line);
            std::string item;
            while (std::getline(items, item, ',')) {
                item.erase(0, item.find_first_not_of(' '));
                const auto [first, last] = idRange(item);
                for (unsigned id = first; id <= last; ++id)
                    EXPECT_TRUE(t.known[section].insert(static_cast<uint16_t>(id)).second) << section << " " << item;
            }
            continue;
        }
        const size_t colon = line.find(':');
        const auto [first, last] = idRange(line.substr(0, colon));
        std::vector<int> types;
        std::istringstream codes(line.substr(colon + 1));
        std::string code;
        while (codes >> code)
            if (code != "none")
                types.push_back(std::stoi(code));
        for (unsigned id = first; id <= last; ++id)
            EXPECT_TRUE(t.tables[section].emplace(static_cast<uint16_t>(id), types).second) << section << " " << line;
    }
    return t;
}

std::map<uint16_t, std::vector<int>> rowsOf(const QVDefinitionTable& table)
{
    std::map<uint16_t, std::vector<int>> rows;
    for (size_t i = 0; i < table.count; ++i) {
        const QVMessageDefinition& row = table.rows[i];
        EXPECT_LE(row.count, 20);
        rows[row.id] = std::vector<int>(row.types, row.types + std::min<size_t>(row.count, 20));
    }
    return rows;
}

std::set<uint16_t> idsOf(const QVIdList& l) { return std::set<uint16_t>(l.ids, l.ids + l.count); }

std::string hexId(uint16_t id)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", id);
    return text;
}

std::string differences(const std::map<uint16_t, std::vector<int>>& expected,
                        const std::map<uint16_t, std::vector<int>>& actual)
{
    auto typesText = [](const std::vector<int>& types) {
        std::ostringstream text;
        for (int code : types)
            text << ' ' << code;
        return types.empty() ? std::string(" none") : text.str();
    };
    std::ostringstream out;
    for (const auto& [id, types] : expected) {
        const auto found = actual.find(id);
        if (found == actual.end())
            out << "\n  " << hexId(id) << " missing";
        else if (found->second != types)
            out << "\n  " << hexId(id) << ":" << typesText(found->second) << ", expected" << typesText(types);
    }
    for (const auto& [id, types] : actual)
        if (expected.count(id) == 0)
            out << "\n  " << hexId(id) << " not in the definitions";
    return out.str();
}

// Every row of every table, and every known id, against the transcription.
TEST(QVCodecTables, MatchTheMessageDefinitions)
{
    const Transcription defs = parseTranscription(kMessageDefinitions);
    struct Table { const char* section; const QVDefinitionTable* table; size_t rows; };
    const Table tables[] = {
        {"file-transfer-replies", &QVFileTransferReplyDefinitions, 19},
        {"exceptions", &QVExceptionDefinitions, 17},
        {"command-successes", &QVCommandSuccessDefinitions, 135},
        {"setting-successes", &QVSettingSuccessDefinitions, 137},
        {"event-payloads", &QVEventPayloadDefinitions, 97},
    };
    for (const Table& t : tables) {
        ASSERT_EQ(defs.tables.count(t.section), 1u) << t.section;
        const auto& expected = defs.tables.at(t.section);
        EXPECT_EQ(expected.size(), t.rows) << t.section << ": the transcription itself";
        EXPECT_EQ(differences(expected, rowsOf(*t.table)), "") << t.section;
    }
    struct Known { const char* section; const QVIdList* list; size_t ids; };
    const Known known[] = {
        {"known-events", &QVEventDefinitions, 97},
        {"known-commands", &QVCommandDefinitions, 139},
        {"known-settings", &QVSettingDefinitions, 137},
    };
    for (const Known& k : known) {
        ASSERT_EQ(defs.known.count(k.section), 1u) << k.section;
        EXPECT_EQ(defs.known.at(k.section).size(), k.ids) << k.section << ": the transcription itself";
        EXPECT_EQ(idsOf(*k.list), defs.known.at(k.section)) << k.section;
    }
}

// The comparison itself: a row with one wrong element type, in each kind of table,
// is reported by id.
TEST(QVCodecTables, AWrongElementTypeIsReported)
{
    const Transcription defs = parseTranscription(kMessageDefinitions);
    struct Planted { const char* section; const QVDefinitionTable* table; uint16_t id; };
    const Planted cases[] = {
        {"event-payloads", &QVEventPayloadDefinitions, 0x0F05},
        {"exceptions", &QVExceptionDefinitions, 0x0806},
        {"file-transfer-replies", &QVFileTransferReplyDefinitions, 0x4006},
        {"command-successes", &QVCommandSuccessDefinitions, 0x100E},
    };
    for (const Planted& c : cases) {
        std::map<uint16_t, std::vector<int>> rows = rowsOf(*c.table);
        ASSERT_FALSE(rows.at(c.id).empty());
        rows.at(c.id).back() = rows.at(c.id).back() == QV_TYPE_UINT32 ? QV_TYPE_INT32 : QV_TYPE_UINT32;
        EXPECT_NE(differences(defs.tables.at(c.section), rows).find(hexId(c.id) + ":"), std::string::npos) << c.section;
    }
}

// The reply elements each getter of the settings object reads, in reply order, and
// the commands it sends. A getter reads its reply with the types of the setting's
// row, so a row that disagrees misreads every reply of that setting.
enum Kind { SETTING, COMMAND };
struct UsedId { uint16_t id; Kind kind; std::vector<int> reads; };

const std::vector<UsedId>& idsUsedBySettings()
{
    static const std::vector<UsedId> ids = {
        // phone lines
        {0x0F00, SETTING, {9}}, {0x0F17, SETTING, {2}}, {0x0F16, SETTING, {2}}, {0x0F15, SETTING, {2}},
        {0x0F21, SETTING, {2}}, {0x0F1F, SETTING, {2}}, {0x0F1D, SETTING, {2}}, {0x0F1B, SETTING, {2}},
        {0x0F19, SETTING, {2}}, {0x0F18, SETTING, {2}}, {0x0F02, SETTING, {9}}, {0x0F06, SETTING, {9}},
        {0x0F04, SETTING, {9}}, {0x0F1A, SETTING, {9}}, {0x0F08, SETTING, {2}},
        {0x0F17, COMMAND, {}}, {0x0F16, COMMAND, {}}, {0x0F15, COMMAND, {}}, {0x0F21, COMMAND, {}},
        {0x0F1F, COMMAND, {}}, {0x0F1D, COMMAND, {}}, {0x0F1B, COMMAND, {}}, {0x0F19, COMMAND, {}},
        {0x0F18, COMMAND, {}}, {0x0F02, COMMAND, {}}, {0x0F06, COMMAND, {}}, {0x0F04, COMMAND, {}},
        {0x0F1A, COMMAND, {}}, {0x0F08, COMMAND, {}},
        // identity, battery and status
        {0x0A02, SETTING, {4}}, {0x0A11, SETTING, {4}}, {0x0A13, SETTING, {4}}, {0x0A1F, SETTING, {2, 4, 4}},
        {0x0A04, SETTING, {4, 4}}, {0x0A00, SETTING, {11}}, {0x0A18, SETTING, {11}}, {0x0A36, SETTING, {11}},
        {0x0A01, SETTING, {9}}, {0x0A03, SETTING, {9}}, {0x0A15, SETTING, {9}}, {0x0A17, SETTING, {9}},
        {0x0A19, SETTING, {9}}, {0x0A1E, SETTING, {9}}, {0x0A0F, SETTING, {9}}, {0x0A38, SETTING, {9}},
        {0x0A07, SETTING, {4, 4, 6}}, {0x0A09, SETTING, {4, 4, 6}}, {0x0A0B, SETTING, {4, 4, 6}},
        {0x0A1A, SETTING, {2, 2, 1, 4, 1}}, {0x0202, SETTING, {1}}, {0x0E22, SETTING, {}},
        {0x0E02, SETTING, {2, 11}}, {0x0E1E, SETTING, {2, 2, 2, 2}}, {0x0E09, SETTING, {1}},
        {0x0C00, SETTING, {9, 9, 2}}, {0x0C04, SETTING, {9, 9}},
        {0x0A13, COMMAND, {}}, {0x0A01, COMMAND, {}}, {0x0A03, COMMAND, {}}, {0x0A15, COMMAND, {}},
        {0x0A17, COMMAND, {}}, {0x0A19, COMMAND, {}}, {0x0A1E, COMMAND, {}}, {0x0A0F, COMMAND, {}},
        {0x0A07, COMMAND, {}}, {0x0A09, COMMAND, {}}, {0x0A0B, COMMAND, {}},
        // commands
        {0x0E04, COMMAND, {}}, {0x0E06, COMMAND, {}}, {0x0E0E, COMMAND, {}}, {0x0E0C, COMMAND, {}},
        {0x0E1A, SETTING, {4}}, {0x0E1A, COMMAND, {}}, {0x0E1B, SETTING, {10}},
        {0x0407, SETTING, {1}}, {0x0407, COMMAND, {}}, {0x0A22, SETTING, {4}}, {0x0A20, COMMAND, {}},
        {0x0804, SETTING, {2}}, {0x0804, COMMAND, {}}, {0x040C, SETTING, {2}}, {0x040C, COMMAND, {}},
        {0x0E1C, SETTING, {4, 4, 4, 4}}, {0x0E1C, COMMAND, {}}, {0x0E24, SETTING, {4}}, {0x0E24, COMMAND, {}},
        {0x0E26, COMMAND, {}}, {0x0814, SETTING, {2, 4}}, {0x0814, COMMAND, {}}, {0x0818, SETTING, {1}},
        {0x0800, COMMAND, {}}, {0x0800, SETTING, {2, 2, 2}}, {0x0806, SETTING, {2, 1, 1, 1, 1, 1, 1, 2, 2, 3}},
        {0x0F13, COMMAND, {}}, {0x0E08, COMMAND, {}}, {0x1000, COMMAND, {}}, {0x1004, COMMAND, {}},
        {0x0301, COMMAND, {}},
        // settings catalogue, root device
        {0x0F0A, SETTING, {1}}, {0x0F0A, COMMAND, {}}, {0x0F26, SETTING, {1}}, {0x0F26, COMMAND, {}},
        {0x0F1E, SETTING, {1}}, {0x0F1E, COMMAND, {}}, {0x0F24, SETTING, {1}}, {0x0F24, COMMAND, {}},
        {0x0F20, SETTING, {1}}, {0x0F20, COMMAND, {}}, {0x0F22, SETTING, {1}}, {0x0F22, COMMAND, {}},
        {0x0F2C, SETTING, {1}}, {0x0F2C, COMMAND, {}}, {0x0F2E, SETTING, {2}}, {0x0F2E, COMMAND, {}},
        {0x0F2A, SETTING, {2}}, {0x0F2A, COMMAND, {}}, {0x0F28, SETTING, {2}}, {0x0F28, COMMAND, {}},
        {0x0402, SETTING, {2}}, {0x0400, COMMAND, {}}, {0x0F1C, SETTING, {1}}, {0x0F1C, COMMAND, {}},
        {0x0A0A, SETTING, {1}}, {0x0A08, COMMAND, {}}, {0x0808, SETTING, {1}}, {0x0808, COMMAND, {}},
        {0x0A26, SETTING, {1}}, {0x0A24, COMMAND, {}}, {0x0212, SETTING, {1}}, {0x0210, COMMAND, {}},
        {0x0A3A, COMMAND, {}}, {0x0405, SETTING, {2}}, {0x0405, COMMAND, {}}, {0x0401, SETTING, {2}},
        {0x0401, COMMAND, {}}, {0x0815, SETTING, {2}}, {0x0E20, SETTING, {10}},
        // settings catalogue, connected devices
        {0x040E, SETTING, {1}}, {0x040E, COMMAND, {}}, {0x040D, SETTING, {1}}, {0x040D, COMMAND, {}},
        {0x040F, SETTING, {2}}, {0x040F, COMMAND, {}}, {0x0F52, SETTING, {4}}, {0x0F52, COMMAND, {}},
        {0x0F53, SETTING, {4}}, {0x0F53, COMMAND, {}}, {0x0F54, SETTING, {1}}, {0x0F54, COMMAND, {}},
        {0x0F55, SETTING, {1}}, {0x0F55, COMMAND, {}}, {0x0410, SETTING, {2}}, {0x0410, COMMAND, {}},
        {0x021B, SETTING, {2}}, {0x021B, COMMAND, {}}, {0x0F12, SETTING, {10}}, {0x0F12, COMMAND, {}},
        {0x0F14, SETTING, {10}}, {0x0F0D, SETTING, {1}}, {0x0F0D, COMMAND, {}}, {0x0F0F, SETTING, {4}},
        {0x0F0F, COMMAND, {}}, {0x0F07, SETTING, {1}}, {0x0F07, COMMAND, {}}, {0x0F09, SETTING, {6}},
        {0x0F09, COMMAND, {}}, {0x0F01, SETTING, {1}}, {0x0F01, COMMAND, {}}, {0x0F03, SETTING, {3, 4}},
        {0x0F03, COMMAND, {}}, {0x0214, SETTING, {1}}, {0x0216, COMMAND, {}}, {0x0408, SETTING, {1}},
        {0x0408, COMMAND, {}}, {0x0A0E, SETTING, {1}}, {0x0A0C, COMMAND, {}}, {0x0A30, SETTING, {1}},
        {0x0A2E, COMMAND, {}}, {0x020A, SETTING, {1}}, {0x0208, COMMAND, {}}, {0x020E, SETTING, {1}},
        {0x020C, COMMAND, {}}, {0x0206, SETTING, {1}}, {0x0204, COMMAND, {}}, {0x0A34, SETTING, {1}},
        {0x0A32, COMMAND, {}}, {0x0409, SETTING, {2}}, {0x0409, COMMAND, {}}, {0x0F10, SETTING, {2}},
        {0x0F10, COMMAND, {}}, {0x0F3A, SETTING, {2}}, {0x0F3A, COMMAND, {}}, {0x0F0C, SETTING, {1}},
        {0x0F0C, COMMAND, {}}, {0x0F0E, SETTING, {2}}, {0x0F0E, COMMAND, {}}, {0x0406, SETTING, {2}},
        {0x0404, COMMAND, {}}, {0x040B, SETTING, {2}}, {0x040B, COMMAND, {}}, {0x040A, SETTING, {2, 2}},
        {0x040A, COMMAND, {}}, {0x021A, SETTING, {1}}, {0x0218, COMMAND, {}}, {0x0403, SETTING, {2}},
        {0x0403, COMMAND, {}}, {0x0A4C, COMMAND, {}},
    };
    return ids;
}

TEST(QVCodecTables, EveryIdTheSettingsUseIsKnownAndReadsItsRow)
{
    for (const UsedId& used : idsUsedBySettings()) {
        if (used.kind == COMMAND) {
            EXPECT_TRUE(QVCodec::isKnownCommand(used.id)) << "command 0x" << std::hex << used.id;
            continue;
        }
        EXPECT_TRUE(QVCodec::isKnownSetting(used.id)) << "setting 0x" << std::hex << used.id;
        const QVMessageDefinition* row =
            findDefinition(used.id, QVSettingSuccessDefinitions.rows, QVSettingSuccessDefinitions.count);
        ASSERT_NE(row, nullptr) << "setting 0x" << std::hex << used.id;
        ASSERT_GE(row->count, used.reads.size()) << "setting 0x" << std::hex << used.id;
        EXPECT_EQ(std::vector<int>(row->types, row->types + used.reads.size()), used.reads)
            << "setting 0x" << std::hex << used.id;
    }
}

TEST(QVCodecTables, RowsTheDevicePathReads)
{
    struct Case { const QVDefinitionTable* table; uint16_t id; std::vector<int> types; };
    const Case cases[] = {
        {&QVEventPayloadDefinitions, 0x0C00, {2}},   // connected device: port
        {&QVEventPayloadDefinitions, 0x0C02, {2}},   // disconnected device: port
        {&QVEventPayloadDefinitions, 0x0200, {1}},   // worn state
        {&QVEventPayloadDefinitions, 0x0F11, {4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        {&QVEventPayloadDefinitions, 0x0E22, {4, 2, 2, 11, 11}},
        {&QVSettingSuccessDefinitions, 0x0E22, {4, 2, 2, 11, 11}},
        {&QVFileTransferReplyDefinitions, 0x4006, {6, 6, 4}},
        {&QVExceptionDefinitions, 0xFF90, {10}},
        {&QVCommandSuccessDefinitions, 0x0301, {9}},
        {&QVCommandSuccessDefinitions, 0x100E, {1}},
        {&QVCommandSuccessDefinitions, 0x0E06, {}},
    };
    for (const Case& c : cases) {
        const QVMessageDefinition* row = findDefinition(c.id, c.table->rows, c.table->count);
        ASSERT_NE(row, nullptr) << std::hex << c.id;
        EXPECT_EQ(std::vector<int>(row->types, row->types + row->count), c.types) << std::hex << c.id;
    }
}

TEST(QVCodecTables, AppendElementsForId)
{
    const auto elements = appendElementsForId(0x0A1F, QVSettingSuccessDefinitions.rows, QVSettingSuccessDefinitions.count);
    ASSERT_EQ(elements.size(), 3u);
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    EXPECT_TRUE(QVConvert::getUint8Value(elements[0], u8));
    EXPECT_TRUE(QVConvert::getUint16Value(elements[1], u16));
    EXPECT_TRUE(QVConvert::getUint16Value(elements[2], u16));
    EXPECT_TRUE(appendElementsForId(0x1234, QVSettingSuccessDefinitions.rows, QVSettingSuccessDefinitions.count).empty());
    EXPECT_TRUE(appendElementsForId(0x0F50, QVSettingSuccessDefinitions.rows, QVSettingSuccessDefinitions.count).empty());
    EXPECT_FALSE(QVCodec::isKnownSetting(0x1234));
    EXPECT_FALSE(QVCodec::isKnownEvent(0x0202));
    EXPECT_TRUE(QVCodec::isKnownEvent(0xFF1A));
    EXPECT_TRUE(QVCodec::isKnownCommand(0x0001));
}

}  // namespace
