// The compiled-in tables that give the element types of replies, exceptions, events
// and file-transfer replies by their leading 16-bit id, and the ids the protocol
// knows at all. All tables are sorted by id without repeats and searched by binary
// search; they are constant data and need no lock.
#pragma once

#include "packet/qv_serializable.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

struct QVMessageDefinition {
    uint16_t id;
    uint8_t count;       // 0 to 20: how many of `types` are used
    int32_t types[20];   // element type codes (QVElementTypeCode)
};

struct QVDefinitionTable {
    const QVMessageDefinition* rows;
    size_t count;
};

struct QVIdList {
    const uint16_t* ids;
    size_t count;
};

// Replies by payload class.
extern const QVDefinitionTable QVFileTransferReplyDefinitions;
extern const QVDefinitionTable QVExceptionDefinitions;
extern const QVDefinitionTable QVCommandSuccessDefinitions;
extern const QVDefinitionTable QVSettingSuccessDefinitions;
extern const QVDefinitionTable QVEventPayloadDefinitions;

// Ids the protocol knows, used to filter a device's metadata: the ids of the reply
// tables above (and, for commands, four whose success replies have no row).
extern const QVIdList QVEventDefinitions;
extern const QVIdList QVCommandDefinitions;
extern const QVIdList QVSettingDefinitions;

// The setting and event whose reply repeats a group of elements by a count.
const uint16_t QV_REPEATED_GROUP_ID = 0x0E22;

// The row of `id`, or null when the table has none.
const QVMessageDefinition* findDefinition(uint16_t id, const QVMessageDefinition* table, size_t rowCount);

// New default elements, one per type code of the row of `id`; empty when there is
// no row.
std::vector<boost::shared_ptr<qv_serializable>> appendElementsForId(uint16_t id, const QVMessageDefinition* table,
                                                                    size_t rowCount);

namespace QVCodec {

bool isKnownEvent(uint16_t id);
bool isKnownCommand(uint16_t id);
bool isKnownSetting(uint16_t id);

}  // namespace QVCodec
