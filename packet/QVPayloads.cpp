// Payload reading and writing. The id-driven readers take the element types from the
// codec tables; ids without a row leave the id alone, and missing bytes leave
// elements at their defaults, so reading a payload never fails.
#include "packet/QVPayloads.h"

#include "packet/QVConvert.h"
#include "packet/QVElement.h"
#include "Utility/Log.h"

#include <algorithm>
#include <iterator>

namespace {

// One 0x0E22 group, and the fewest bytes it can take: u8, u8 and two empty strings.
const int kGroupTypes[] = {QV_TYPE_UINT8, QV_TYPE_UINT8, QV_TYPE_STRING, QV_TYPE_STRING};
const size_t kMinGroupBytes = 1 + 1 + 2 + 2;
// A count beyond what one packet could carry is clamped: the groups a device can
// have sent are all read, and a wild count cannot size the element list.
const size_t kMaxGroups = QV_MAX_PACKET_LENGTH / kMinGroupBytes;

const boost::shared_ptr<qv_serializable>& noElement()
{
    static const boost::shared_ptr<qv_serializable> none;
    return none;
}

}  // namespace

// ---- VintrelPayload ----

VintrelPayload::VintrelPayload(std::initializer_list<int> typeCodes)
{
    for (int code : typeCodes)
        m_elements.push_back(makeQVElement(code));
}

void VintrelPayload::serialize(std::deque<uint8_t>& stream) const
{
    for (const auto& element : m_elements)
        if (element)
            element->serialize(stream);
}

int VintrelPayload::deserialize(std::deque<uint8_t>& stream)
{
    readElementsFrom(0, stream);
    return 0;
}

unsigned VintrelPayload::size() const
{
    size_t total = 0;
    for (const auto& element : m_elements)
        if (element)
            total += element->size();
    return qv_detail::saturatedSize(total);
}

const boost::shared_ptr<qv_serializable>& VintrelPayload::getPayloadElement(unsigned index) const
{
    if (index >= m_elements.size()) {
        LOG_DEBUG("payload element %u asked of %zu", index, m_elements.size());
        return noElement();
    }
    return m_elements[index];
}

void VintrelPayload::addElement(const boost::shared_ptr<qv_serializable>& element)
{
    m_elements.push_back(element);
}

bool VintrelPayload::getElement(unsigned index, boost::shared_ptr<qv_serializable>& element) const
{
    if (index >= m_elements.size() || !m_elements[index])
        return false;
    element = m_elements[index];
    return true;
}

void VintrelPayload::readElementsFrom(size_t first, std::deque<uint8_t>& stream)
{
    // Results are ignored on purpose: a short element keeps its default value.
    for (size_t i = first; i < m_elements.size(); ++i)
        if (m_elements[i])
            m_elements[i]->deserialize(stream);
}

int VintrelPayload::readById(std::deque<uint8_t>& stream, const QVDefinitionTable& table, bool repeatedGroup)
{
    readElementsFrom(0, stream);   // the id, element 0 of every id-driven payload
    const uint16_t id = QVConvert::getUint16Value(getPayloadElement(0));

    if (repeatedGroup && id == QV_REPEATED_GROUP_ID) {
        boost::shared_ptr<qv_serializable> countElement = makeQVElement(QV_TYPE_UINT16);
        m_elements.push_back(countElement);
        countElement->deserialize(stream);
        const size_t count = std::min<size_t>(QVConvert::getUint16Value(countElement), kMaxGroups);
        const size_t firstGroup = m_elements.size();
        m_elements.reserve(firstGroup + std::size(kGroupTypes) * count);
        for (size_t i = 0; i < count; ++i)
            for (int code : kGroupTypes)
                m_elements.push_back(makeQVElement(code));
        readElementsFrom(firstGroup, stream);
        return 0;
    }

    const size_t first = m_elements.size();
    for (const auto& element : appendElementsForId(id, table.rows, table.count))
        m_elements.push_back(element);
    readElementsFrom(first, stream);
    return 0;
}

// ---- payload classes ----

SettingFromHostPayload::SettingFromHostPayload() : VintrelPayload({QV_TYPE_UINT16}) {}

SettingSuccessPayload::SettingSuccessPayload() : VintrelPayload({QV_TYPE_UINT16}) {}

int SettingSuccessPayload::deserialize(std::deque<uint8_t>& stream)
{
    return readById(stream, QVSettingSuccessDefinitions, true);
}

ExceptionPayload::ExceptionPayload() : VintrelPayload({QV_TYPE_UINT16}) {}

int ExceptionPayload::deserialize(std::deque<uint8_t>& stream)
{
    return readById(stream, QVExceptionDefinitions, false);
}

CommandFromHostPayload::CommandFromHostPayload() : VintrelPayload({QV_TYPE_UINT16}) {}

CommandSuccessPayload::CommandSuccessPayload() : VintrelPayload({QV_TYPE_UINT16}) {}

int CommandSuccessPayload::deserialize(std::deque<uint8_t>& stream)
{
    return readById(stream, QVCommandSuccessDefinitions, false);
}

DeviceProtocolPayload::DeviceProtocolPayload() : VintrelPayload({QV_TYPE_UINT8, QV_TYPE_UINT8}) {}

MetadataPayload::MetadataPayload()
    : VintrelPayload({QV_TYPE_UINT16_ARRAY, QV_TYPE_UINT16_ARRAY, QV_TYPE_UINT16_ARRAY, QV_TYPE_BYTE_ARRAY})
{
}

EventPayload::EventPayload() : VintrelPayload({QV_TYPE_UINT16}) {}

int EventPayload::deserialize(std::deque<uint8_t>& stream)
{
    return readById(stream, QVEventPayloadDefinitions, true);
}

FileTransferPayload::FileTransferPayload() : VintrelPayload({QV_TYPE_UINT16}) {}

int FileTransferPayload::deserialize(std::deque<uint8_t>& stream)
{
    return readById(stream, QVFileTransferReplyDefinitions, false);
}
