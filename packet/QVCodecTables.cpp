// The codec tables as data, one row per id, sorted by id. An element type that is
// wrong here misreads every reply of that id, so the rows are kept exactly as the
// protocol lists them; type codes: 1 bool, 2 u8, 3 s16, 4 u16, 5 s32, 6 u32, 7 s64,
// 8 u64, 9 u8[], 10 u16[], 11 string.
#include "packet/QVCodecTables.h"

#include "packet/QVElement.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// 0x4000 + operation: refusal; 0x8000 + operation: success.
constexpr QVMessageDefinition kFileTransferReplyRows[] = {
    {0x4000, 1, {4}},
    {0x4001, 1, {4}},
    {0x4002, 1, {4}},
    {0x4003, 1, {4}},
    {0x4004, 1, {4}},
    {0x4005, 2, {6, 4}},
    {0x4006, 3, {6, 6, 4}},
    {0x4009, 3, {6, 6, 4}},
    {0x8000, 1, {6}},
    {0x8001, 1, {6}},
    {0x8002, 1, {6}},
    {0x8003, 1, {6}},
    {0x8004, 1, {6}},
    {0x8005, 2, {6, 6}},
    {0x8006, 2, {6, 6}},
    {0x8007, 2, {6, 6}},
    {0x800A, 1, {6}},
    {0x800B, 1, {6}},
    {0x800C, 1, {6}},
};

constexpr QVMessageDefinition kExceptionRows[] = {
    {0x0010, 0, {}},
    {0x0012, 0, {}},
    {0x0014, 1, {4}},
    {0x0016, 1, {2}},
    {0x0018, 1, {4}},
    {0x001A, 0, {}},
    {0x001C, 0, {}},
    {0x0100, 0, {}},
    {0x0806, 2, {7, 7}},
    {0x0808, 1, {7}},
    {0x0A1E, 0, {}},
    {0x0A20, 0, {}},
    {0x0A38, 0, {}},
    {0x0F12, 0, {}},
    {0xFF90, 1, {10}},
    {0xFF91, 1, {9}},
    {0xFF92, 1, {9}},
};

constexpr QVMessageDefinition kCommandSuccessRows[] = {
    {0x0001, 0, {}},
    {0x0050, 0, {}},
    {0x0051, 0, {}},
    {0x0052, 0, {}},
    {0x0053, 0, {}},
    {0x0054, 0, {}},
    {0x0055, 0, {}},
    {0x0056, 0, {}},
    {0x0057, 0, {}},
    {0x0060, 0, {}},
    {0x0061, 0, {}},
    {0x0100, 0, {}},
    {0x0101, 0, {}},
    {0x0102, 0, {}},
    {0x0103, 0, {}},
    {0x0104, 0, {}},
    {0x0105, 0, {}},
    {0x0204, 0, {}},
    {0x0208, 0, {}},
    {0x020C, 0, {}},
    {0x0210, 0, {}},
    {0x0216, 0, {}},
    {0x0218, 0, {}},
    {0x021B, 0, {}},
    {0x0301, 1, {9}},
    {0x0400, 0, {}},
    {0x0401, 0, {}},
    {0x0403, 0, {}},
    {0x0404, 0, {}},
    {0x0405, 0, {}},
    {0x0407, 0, {}},
    {0x0408, 0, {}},
    {0x0409, 0, {}},
    {0x040A, 0, {}},
    {0x040B, 0, {}},
    {0x040C, 0, {}},
    {0x040D, 0, {}},
    {0x040E, 0, {}},
    {0x040F, 0, {}},
    {0x0410, 0, {}},
    {0x0800, 0, {}},
    {0x0803, 1, {9}},
    {0x0804, 0, {}},
    {0x0808, 0, {}},
    {0x0A01, 0, {}},
    {0x0A03, 0, {}},
    {0x0A07, 0, {}},
    {0x0A08, 0, {}},
    {0x0A09, 0, {}},
    {0x0A0B, 0, {}},
    {0x0A0C, 0, {}},
    {0x0A0F, 0, {}},
    {0x0A12, 0, {}},
    {0x0A13, 0, {}},
    {0x0A15, 0, {}},
    {0x0A16, 0, {}},
    {0x0A17, 0, {}},
    {0x0A19, 0, {}},
    {0x0A1E, 0, {}},
    {0x0A20, 0, {}},
    {0x0A24, 0, {}},
    {0x0A2E, 0, {}},
    {0x0A32, 0, {}},
    {0x0A3A, 0, {}},
    {0x0E04, 0, {}},
    {0x0E06, 0, {}},
    {0x0E08, 0, {}},
    {0x0E09, 0, {}},
    {0x0E0A, 0, {}},
    {0x0E0C, 0, {}},
    {0x0E0E, 0, {}},
    {0x0E1A, 0, {}},
    {0x0E1C, 0, {}},
    {0x0F01, 0, {}},
    {0x0F02, 0, {}},
    {0x0F03, 0, {}},
    {0x0F04, 0, {}},
    {0x0F06, 0, {}},
    {0x0F07, 0, {}},
    {0x0F08, 0, {}},
    {0x0F09, 0, {}},
    {0x0F0A, 0, {}},
    {0x0F0C, 0, {}},
    {0x0F0D, 0, {}},
    {0x0F0E, 0, {}},
    {0x0F0F, 0, {}},
    {0x0F10, 0, {}},
    {0x0F12, 0, {}},
    {0x0F13, 0, {}},
    {0x0F15, 0, {}},
    {0x0F16, 0, {}},
    {0x0F17, 0, {}},
    {0x0F18, 0, {}},
    {0x0F19, 0, {}},
    {0x0F1A, 0, {}},
    {0x0F1B, 0, {}},
    {0x0F1C, 0, {}},
    {0x0F1D, 0, {}},
    {0x0F1E, 0, {}},
    {0x0F1F, 0, {}},
    {0x0F20, 0, {}},
    {0x0F21, 0, {}},
    {0x0F22, 0, {}},
    {0x0F24, 0, {}},
    {0x0F26, 0, {}},
    {0x0F28, 0, {}},
    {0x0F2A, 0, {}},
    {0x0F2C, 0, {}},
    {0x0F2E, 0, {}},
    {0x0F30, 0, {}},
    {0x0F32, 0, {}},
    {0x0F34, 0, {}},
    {0x0F3A, 0, {}},
    {0x0F42, 0, {}},
    {0x0F44, 0, {}},
    {0x0F50, 0, {}},
    {0x0F51, 0, {}},
    {0x0F52, 0, {}},
    {0x0F53, 0, {}},
    {0x0F54, 0, {}},
    {0x0F55, 0, {}},
    {0x1000, 0, {}},
    {0x1002, 0, {}},
    {0x1004, 0, {}},
    {0x1007, 0, {}},
    {0x100A, 0, {}},
    {0x100C, 0, {}},
    {0x100E, 1, {1}},
    {0x1010, 1, {9}},
    {0x1018, 0, {}},
    {0x1100, 0, {}},
    {0x1102, 0, {}},
    {0x1104, 0, {}},
    {0xFF00, 0, {}},
    {0xFF0A, 0, {}},
};

// 0x0E22 carries a repeated group; its row describes a count of one group.
constexpr QVMessageDefinition kSettingSuccessRows[] = {
    {0x0050, 1, {1}},
    {0x0051, 1, {2}},
    {0x0052, 1, {3}},
    {0x0053, 1, {5}},
    {0x0054, 1, {7}},
    {0x0055, 1, {11}},
    {0x0056, 1, {10}},
    {0x0057, 1, {9}},
    {0x0060, 2, {1, 1}},
    {0x0061, 2, {11, 11}},
    {0x0100, 0, {}},
    {0x0202, 1, {1}},
    {0x0206, 1, {1}},
    {0x020A, 1, {1}},
    {0x020E, 1, {1}},
    {0x0212, 1, {1}},
    {0x0214, 1, {1}},
    {0x021A, 1, {1}},
    {0x021B, 1, {2}},
    {0x0401, 1, {2}},
    {0x0402, 1, {2}},
    {0x0403, 1, {2}},
    {0x0405, 1, {2}},
    {0x0406, 1, {2}},
    {0x0407, 1, {1}},
    {0x0408, 1, {1}},
    {0x0409, 1, {2}},
    {0x040A, 2, {2, 2}},
    {0x040B, 1, {2}},
    {0x040C, 1, {2}},
    {0x040D, 1, {1}},
    {0x040E, 1, {1}},
    {0x040F, 1, {2}},
    {0x0410, 1, {2}},
    {0x0800, 3, {2, 2, 2}},
    {0x0804, 1, {2}},
    {0x0806, 10, {2, 1, 1, 1, 1, 1, 1, 2, 2, 3}},
    {0x0808, 1, {1}},
    {0x0814, 2, {2, 4}},
    {0x0815, 1, {2}},
    {0x0818, 1, {1}},
    {0x0A00, 1, {11}},
    {0x0A01, 1, {9}},
    {0x0A02, 1, {4}},
    {0x0A03, 1, {9}},
    {0x0A04, 2, {4, 4}},
    {0x0A07, 3, {4, 4, 6}},
    {0x0A09, 3, {4, 4, 6}},
    {0x0A0A, 1, {1}},
    {0x0A0B, 3, {4, 4, 6}},
    {0x0A0E, 1, {1}},
    {0x0A0F, 1, {9}},
    {0x0A10, 1, {11}},
    {0x0A11, 1, {4}},
    {0x0A13, 1, {4}},
    {0x0A14, 1, {11}},
    {0x0A15, 1, {9}},
    {0x0A17, 1, {9}},
    {0x0A18, 1, {11}},
    {0x0A19, 1, {9}},
    {0x0A1A, 5, {2, 2, 1, 4, 1}},
    {0x0A1E, 1, {9}},
    {0x0A1F, 3, {2, 4, 4}},
    {0x0A22, 1, {4}},
    {0x0A26, 1, {1}},
    {0x0A30, 1, {1}},
    {0x0A34, 1, {1}},
    {0x0A36, 1, {11}},
    {0x0A38, 1, {9}},
    {0x0C00, 3, {9, 9, 2}},
    {0x0C04, 2, {9, 9}},
    {0x0E02, 2, {2, 11}},
    {0x0E09, 1, {1}},
    {0x0E1A, 1, {4}},
    {0x0E1B, 1, {10}},
    {0x0E1C, 4, {4, 4, 4, 4}},
    {0x0E1E, 4, {2, 2, 2, 2}},
    {0x0E20, 1, {10}},
    {0x0E22, 5, {4, 2, 2, 11, 11}},
    {0x0E24, 1, {4}},
    {0x0F00, 1, {9}},
    {0x0F01, 1, {1}},
    {0x0F02, 1, {9}},
    {0x0F03, 2, {3, 4}},
    {0x0F04, 1, {9}},
    {0x0F06, 1, {9}},
    {0x0F07, 1, {1}},
    {0x0F08, 1, {2}},
    {0x0F09, 1, {6}},
    {0x0F0A, 1, {1}},
    {0x0F0C, 1, {1}},
    {0x0F0D, 1, {1}},
    {0x0F0E, 1, {2}},
    {0x0F0F, 1, {4}},
    {0x0F10, 1, {2}},
    {0x0F12, 1, {10}},
    {0x0F14, 1, {10}},
    {0x0F15, 1, {2}},
    {0x0F16, 1, {2}},
    {0x0F17, 1, {2}},
    {0x0F18, 1, {2}},
    {0x0F19, 1, {2}},
    {0x0F1A, 1, {9}},
    {0x0F1B, 1, {2}},
    {0x0F1C, 1, {1}},
    {0x0F1D, 1, {2}},
    {0x0F1E, 1, {1}},
    {0x0F1F, 1, {2}},
    {0x0F20, 1, {1}},
    {0x0F21, 1, {2}},
    {0x0F22, 1, {1}},
    {0x0F24, 1, {1}},
    {0x0F26, 1, {1}},
    {0x0F28, 1, {2}},
    {0x0F2A, 1, {2}},
    {0x0F2C, 1, {1}},
    {0x0F2E, 1, {2}},
    {0x0F3A, 1, {2}},
    {0x0F40, 1, {10}},
    {0x0F42, 1, {10}},
    {0x0F50, 0, {}},
    {0x0F51, 0, {}},
    {0x0F52, 1, {4}},
    {0x0F53, 1, {4}},
    {0x0F54, 1, {1}},
    {0x0F55, 1, {1}},
    {0x1001, 1, {10}},
    {0x1003, 1, {10}},
    {0x1005, 1, {10}},
    {0x1006, 2, {4, 9}},
    {0x1009, 1, {9}},
    {0x1100, 1, {4}},
    {0x1102, 2, {4, 9}},
    {0x1104, 4, {4, 4, 2, 9}},
    {0x1106, 1, {10}},
    {0xFF0A, 3, {4, 4, 4}},
    {0xFF10, 2, {4, 9}},
};

// 0x0E22 carries a repeated group; its row describes a count of one group.
constexpr QVMessageDefinition kEventPayloadRows[] = {
    {0x0004, 2, {7, 9}},
    {0x0050, 1, {1}},
    {0x0051, 1, {2}},
    {0x0052, 1, {3}},
    {0x0053, 1, {5}},
    {0x0054, 1, {7}},
    {0x0055, 1, {11}},
    {0x0056, 1, {10}},
    {0x0057, 1, {9}},
    {0x0060, 2, {1, 1}},
    {0x0061, 2, {11, 11}},
    {0x0200, 1, {1}},
    {0x0204, 1, {1}},
    {0x0208, 1, {1}},
    {0x020C, 1, {1}},
    {0x0210, 1, {1}},
    {0x0216, 1, {1}},
    {0x0218, 1, {1}},
    {0x021B, 1, {2}},
    {0x0301, 1, {9}},
    {0x0400, 1, {2}},
    {0x0401, 1, {2}},
    {0x0403, 1, {2}},
    {0x0404, 1, {2}},
    {0x0405, 1, {2}},
    {0x0407, 1, {1}},
    {0x0408, 1, {1}},
    {0x0409, 1, {2}},
    {0x040A, 2, {2, 2}},
    {0x040B, 1, {2}},
    {0x040C, 1, {2}},
    {0x0410, 1, {2}},
    {0x0800, 10, {2, 1, 1, 1, 1, 1, 1, 2, 2, 3}},
    {0x0802, 1, {2}},
    {0x0803, 1, {9}},
    {0x0804, 1, {2}},
    {0x0806, 3, {2, 2, 2}},
    {0x0808, 2, {1, 2}},
    {0x0815, 1, {2}},
    {0x0816, 1, {2}},
    {0x0A07, 3, {4, 4, 6}},
    {0x0A08, 1, {1}},
    {0x0A09, 3, {4, 4, 6}},
    {0x0A0C, 1, {1}},
    {0x0A0F, 0, {}},
    {0x0A12, 1, {11}},
    {0x0A16, 1, {11}},
    {0x0A1C, 5, {2, 2, 1, 4, 1}},
    {0x0A1E, 1, {9}},
    {0x0A20, 1, {4}},
    {0x0A24, 1, {1}},
    {0x0A28, 1, {2}},
    {0x0A2E, 1, {1}},
    {0x0A32, 1, {1}},
    {0x0A3A, 0, {}},
    {0x0C00, 1, {2}},
    {0x0C02, 1, {2}},
    {0x0E00, 2, {2, 11}},
    {0x0E09, 1, {1}},
    {0x0E1A, 1, {3}},
    {0x0E1E, 4, {2, 2, 2, 2}},
    {0x0E22, 5, {4, 2, 2, 11, 11}},
    {0x0F02, 2, {2, 2}},
    {0x0F04, 2, {2, 2}},
    {0x0F05, 6, {3, 4, 4, 6, 3, 3}},
    {0x0F06, 2, {2, 2}},
    {0x0F08, 1, {2}},
    {0x0F0A, 1, {1}},
    {0x0F0B, 5, {6, 6, 3, 3, 3}},
    {0x0F0C, 1, {1}},
    {0x0F0E, 1, {2}},
    {0x0F10, 1, {2}},
    {0x0F11, 19, {4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
    {0x0F12, 1, {10}},
    {0x0F2E, 1, {2}},
    {0x0F30, 5, {3, 3, 3, 3, 3}},
    {0x0F32, 2, {3, 10}},
    {0x0F34, 1, {1}},
    {0x0F3A, 1, {2}},
    {0x0F50, 5, {2, 4, 3, 4, 9}},
    {0x0F51, 5, {2, 4, 3, 4, 9}},
    {0x0F52, 1, {4}},
    {0x0F53, 1, {4}},
    {0x0F54, 1, {1}},
    {0x0F55, 1, {1}},
    {0x1000, 1, {1}},
    {0x1007, 1, {1}},
    {0x1008, 1, {3}},
    {0x100A, 1, {1}},
    {0x100B, 1, {3}},
    {0x100D, 1, {9}},
    {0x100F, 1, {1}},
    {0x1100, 1, {4}},
    {0x1102, 2, {4, 9}},
    {0x1104, 4, {4, 4, 2, 9}},
    {0xFF0A, 3, {4, 4, 4}},
    {0xFF1A, 2, {4, 9}},
};

template <size_t N>
constexpr bool sortedUniqueRows(const QVMessageDefinition (&rows)[N])
{
    for (size_t i = 1; i < N; ++i)
        if (!(rows[i - 1].id < rows[i].id))
            return false;
    return true;
}

template <size_t N>
constexpr bool validTypeCodes(const QVMessageDefinition (&rows)[N])
{
    for (const QVMessageDefinition& row : rows) {
        if (row.count > std::size(row.types))
            return false;
        for (size_t k = 0; k < row.count; ++k)
            if (row.types[k] < QV_TYPE_BOOL || row.types[k] > QV_TYPE_STRING)
                return false;
    }
    return true;
}

// The lookups search by halves, so a row out of order would hide its id.
static_assert(sortedUniqueRows(kFileTransferReplyRows) && validTypeCodes(kFileTransferReplyRows),
              "file-transfer reply rows: sorted by id, known type codes");
static_assert(sortedUniqueRows(kExceptionRows) && validTypeCodes(kExceptionRows),
              "exception rows: sorted by id, known type codes");
static_assert(sortedUniqueRows(kCommandSuccessRows) && validTypeCodes(kCommandSuccessRows),
              "command success rows: sorted by id, known type codes");
static_assert(sortedUniqueRows(kSettingSuccessRows) && validTypeCodes(kSettingSuccessRows),
              "setting success rows: sorted by id, known type codes");
static_assert(sortedUniqueRows(kEventPayloadRows) && validTypeCodes(kEventPayloadRows),
              "event payload rows: sorted by id, known type codes");

// The ids the protocol knows are those its replies are read by: every setting and
// every event has a row, and every command but these four, whose success replies
// carry the id alone.
constexpr uint16_t kCommandsWithoutSuccessRow[] = {0x0814, 0x0A4C, 0x0E24, 0x0E26};

template <size_t N>
constexpr std::array<uint16_t, N> idsOf(const QVMessageDefinition (&rows)[N])
{
    std::array<uint16_t, N> ids{};
    for (size_t i = 0; i < N; ++i)
        ids[i] = rows[i].id;
    return ids;
}

template <size_t N, size_t M>
constexpr std::array<uint16_t, N + M> mergeIds(const std::array<uint16_t, N>& a, const uint16_t (&b)[M])
{
    std::array<uint16_t, N + M> merged{};
    size_t i = 0, j = 0, k = 0;
    while (i < N || j < M)
        merged[k++] = (j == M || (i < N && a[i] < b[j])) ? a[i++] : b[j++];
    return merged;
}

template <size_t N>
constexpr bool sortedUniqueIds(const std::array<uint16_t, N>& ids)
{
    for (size_t i = 1; i < N; ++i)
        if (!(ids[i - 1] < ids[i]))
            return false;
    return true;
}

constexpr auto kEventIds = idsOf(kEventPayloadRows);
constexpr auto kSettingIds = idsOf(kSettingSuccessRows);
constexpr auto kCommandIds = mergeIds(idsOf(kCommandSuccessRows), kCommandsWithoutSuccessRow);
static_assert(sortedUniqueIds(kCommandIds), "a command without a success row must not have one");

bool contains(const QVIdList& list, uint16_t id)
{
    return std::binary_search(list.ids, list.ids + list.count, id);
}

}  // namespace

const QVDefinitionTable QVFileTransferReplyDefinitions = {kFileTransferReplyRows, std::size(kFileTransferReplyRows)};
const QVDefinitionTable QVExceptionDefinitions = {kExceptionRows, std::size(kExceptionRows)};
const QVDefinitionTable QVCommandSuccessDefinitions = {kCommandSuccessRows, std::size(kCommandSuccessRows)};
const QVDefinitionTable QVSettingSuccessDefinitions = {kSettingSuccessRows, std::size(kSettingSuccessRows)};
const QVDefinitionTable QVEventPayloadDefinitions = {kEventPayloadRows, std::size(kEventPayloadRows)};

const QVIdList QVEventDefinitions = {kEventIds.data(), kEventIds.size()};
const QVIdList QVCommandDefinitions = {kCommandIds.data(), kCommandIds.size()};
const QVIdList QVSettingDefinitions = {kSettingIds.data(), kSettingIds.size()};

const QVMessageDefinition* findDefinition(uint16_t id, const QVMessageDefinition* table, size_t rowCount)
{
    if (table == nullptr)
        return nullptr;
    const QVMessageDefinition* end = table + rowCount;
    const QVMessageDefinition* row = std::lower_bound(
        table, end, id, [](const QVMessageDefinition& r, uint16_t key) { return r.id < key; });
    return row != end && row->id == id ? row : nullptr;
}

std::vector<boost::shared_ptr<qv_serializable>> appendElementsForId(uint16_t id, const QVMessageDefinition* table,
                                                                    size_t rowCount)
{
    std::vector<boost::shared_ptr<qv_serializable>> elements;
    const QVMessageDefinition* row = findDefinition(id, table, rowCount);
    if (row == nullptr)
        return elements;
    const size_t count = std::min<size_t>(row->count, std::size(row->types));
    for (size_t i = 0; i < count; ++i) {
        boost::shared_ptr<qv_serializable> element = makeQVElement(row->types[i]);
        if (element)
            elements.push_back(element);
    }
    return elements;
}

namespace QVCodec {

bool isKnownEvent(uint16_t id) { return contains(QVEventDefinitions, id); }
bool isKnownCommand(uint16_t id) { return contains(QVCommandDefinitions, id); }
bool isKnownSetting(uint16_t id) { return contains(QVSettingDefinitions, id); }

}  // namespace QVCodec
