// HidPipeDataDecode: collecting a display message report by report and building its
// record. A message is complete in its first report only when its whole body fits in
// that report; otherwise its continuations are counted until the announced total is
// reached and the collected body, cut to that total, is decoded.
#include "HID1.0/HidPipeDataDecode.h"

#include <algorithm>
#include <cstring>

#include "Utility/DMUtility.h"
#include "Utility/Log.h"

namespace {

// Characters of 4 bytes, little-endian, after the record header; cut to what the
// record's text field holds.
std::wstring recordText(const uint8_t* body, size_t length)
{
    std::wstring text;
    if (length <= DisplayDeviceCallData::RECORD_HEADER_SIZE)
        return text;
    const size_t chars = std::min((length - DisplayDeviceCallData::RECORD_HEADER_SIZE) / 4,
                                  DisplayDeviceCallData::TEXT_SIZE - 1);
    text.reserve(chars);
    for (size_t i = 0; i < chars; ++i) {
        const int at = int(DisplayDeviceCallData::RECORD_HEADER_SIZE + 4 * i);
        text.push_back(wchar_t(readUInt32LE(body, at)));
    }
    return text;
}

DisplayDeviceCallData recordHeader(const uint8_t* body, size_t length)
{
    DisplayDeviceCallData call;
    if (length < DisplayDeviceCallData::RECORD_HEADER_SIZE)
        return call;
    std::memcpy(call.callId, body, DisplayDeviceCallData::CALL_ID_SIZE);
    call.callValue = readUInt32LE(body, int(DisplayDeviceCallData::CALL_ID_SIZE));
    return call;
}

}  // namespace

DisplayDeviceCallData DisplayDeviceCallData::fromCallList(const uint8_t* body, size_t& pos)
{
    DisplayDeviceCallData call;
    const uint8_t* entry = body + pos;
    call.leadByte = entry[0];
    std::memcpy(call.callId, entry + 1, CALL_ID_SIZE);
    call.callValue = readUInt32LE(entry, int(1 + CALL_ID_SIZE));
    call.tailByte = entry[LIST_ENTRY_SIZE - 1];
    pos += LIST_ENTRY_SIZE;
    return call;
}

DisplayDeviceCallData DisplayDeviceCallData::fromType10(const uint8_t* body, size_t length)
{
    DisplayDeviceCallData call = recordHeader(body, length);
    KRVDeviceManager::my_wcscpy(call.firstText, TEXT_SIZE, recordText(body, length));
    return call;
}

DisplayDeviceCallData DisplayDeviceCallData::fromType11(const uint8_t* body, size_t length)
{
    DisplayDeviceCallData call = recordHeader(body, length);
    KRVDeviceManager::my_wcscpy(call.secondText, TEXT_SIZE, recordText(body, length));
    return call;
}

MOCDisplayEventArgs makeMOCDisplayEventArgs(MOCDisplayInfo info, const std::vector<DisplayDeviceCallData>& calls)
{
    MOCDisplayEventArgs args;
    args.info = info;
    args.count = uint32_t(std::min<size_t>(calls.size(), MOCDisplayEventArgs::MAX_CALLS));
    std::copy(calls.begin(), calls.begin() + args.count, args.calls);
    return args;
}

namespace KRVDeviceManager {

void my_wcscpy(wchar_t* dst, size_t n, const std::wstring& w)
{
    if (dst == nullptr || n == 0)
        return;
    const size_t copied = std::min(w.size(), n - 1);
    std::copy(w.begin(), w.begin() + copied, dst);
    std::fill(dst + copied, dst + n, L'\0');
}

HidPipeDataDecode::HidPipeDataDecode(IDeviceSettings* settings, int inputReportLength, int pipeReportId)
    : m_inputReportLength(inputReportLength), m_devSettings(settings), m_pipeReportId(pipeReportId)
{
}

DMResult HidPipeDataDecode::regCbMOCEventsExt(IMOCEventsExtCallback* callback)
{
    return m_displayListeners.add(callback);
}

DMResult HidPipeDataDecode::unregCbMOCEventsExt(IMOCEventsExtCallback* callback)
{
    return m_displayListeners.remove(callback);
}

void HidPipeDataDecode::setHidPipeInputReport(const uint8_t* report, int32_t length)
{
    // A first report's header ends where its body starts; anything shorter is no
    // display report of this device.
    if (report == nullptr || length != m_inputReportLength || length <= BODY_OFFSET) {
        LOG_WARN("Display report of %d bytes dropped (reports are %d)", int(length), m_inputReportLength);
        return;
    }
    const uint8_t type = report[TYPE_OFFSET];
    switch (type) {
    case TYPE_CALL_LIST:
    case TYPE_FIRST_TEXT:
    case TYPE_SECOND_TEXT:
        startMessage(type, report);
        break;
    case TYPE_CONTINUATION:
        appendFragment(report);
        break;
    default:
        break;
    }
}

void HidPipeDataDecode::reset()
{
    m_messageType = 0;
    m_reports.clear();
    m_totalLength = 0;
    m_receivedLength = 0;
}

void HidPipeDataDecode::startMessage(uint8_t type, const uint8_t* report)
{
    // A first report of any type takes over from the message being collected.
    reset();
    const int total = readInt16LE(report, TOTAL_OFFSET);
    const int carried = readInt16LE(report, CARRIED_OFFSET);
    // The least body a message of its type can have: a count byte, or a record header.
    const int least = type == TYPE_CALL_LIST ? 1 : int(DisplayDeviceCallData::RECORD_HEADER_SIZE);
    if (total < least) {
        LOG_WARN("Display message of type %d with total %d dropped", int(type), total);
        return;
    }
    const int room = m_inputReportLength - BODY_OFFSET;
    if (total <= room) {
        decode(type, std::vector<uint8_t>(report + BODY_OFFSET, report + BODY_OFFSET + total));
        return;
    }
    m_messageType = type;
    m_reports.emplace_back(report, report + m_inputReportLength);
    m_totalLength = total;
    // What the report says it carries counts, but never more than it can hold.
    m_receivedLength = std::max(0, std::min(carried, room));
}

void HidPipeDataDecode::appendFragment(const uint8_t* report)
{
    if (m_messageType == 0)
        return;   // no message is being collected: a stray continuation
    m_reports.emplace_back(report, report + m_inputReportLength);
    m_receivedLength += m_inputReportLength - CONTINUATION_OFFSET;
    if (m_receivedLength < m_totalLength)
        return;
    const uint8_t type = m_messageType;
    if (isSequenceValid())
        decode(type, collectedBody());
    else
        LOG_WARN("Display message of type %d dropped: its sequence numbers do not rise by one", int(type));
    reset();
}

bool HidPipeDataDecode::isSequenceValid() const
{
    int kept = 0;
    for (const std::vector<uint8_t>& report : m_reports) {
        const int sequence = report[SEQUENCE_OFFSET];
        if (kept == 0 || sequence == kept + 1)
            kept = sequence;
        else
            return false;
    }
    return true;
}

std::vector<uint8_t> HidPipeDataDecode::collectedBody() const
{
    std::vector<uint8_t> body;
    body.reserve(size_t(m_totalLength));
    for (size_t i = 0; i < m_reports.size(); ++i) {
        const std::vector<uint8_t>& report = m_reports[i];
        const size_t from = i == 0 ? BODY_OFFSET : CONTINUATION_OFFSET;
        const size_t want = size_t(m_totalLength) - body.size();
        const size_t take = std::min(want, report.size() - from);
        body.insert(body.end(), report.begin() + from, report.begin() + from + take);
    }
    return body;
}

void HidPipeDataDecode::decode(uint8_t type, const std::vector<uint8_t>& body)
{
    if (type == TYPE_CALL_LIST) {
        if (body.empty())
            return;
        // The count is the device's word; the entries are what the body holds.
        const size_t held = (body.size() - 1) / DisplayDeviceCallData::LIST_ENTRY_SIZE;
        const size_t count = std::min<size_t>({body[0], held, MOCDisplayEventArgs::MAX_CALLS});
        std::vector<DisplayDeviceCallData> calls;
        size_t pos = 1;
        for (size_t i = 0; i < count; ++i)
            calls.push_back(DisplayDeviceCallData::fromCallList(body.data(), pos));
        fire(makeMOCDisplayEventArgs(MOC_DISPLAY_INFO_CALL_LIST, calls));
        return;
    }
    if (body.size() < DisplayDeviceCallData::RECORD_HEADER_SIZE)
        return;
    if (type == TYPE_FIRST_TEXT) {
        fire(makeMOCDisplayEventArgs(MOC_DISPLAY_INFO_FIRST_TEXT,
                                     {DisplayDeviceCallData::fromType10(body.data(), body.size())}));
    } else if (type == TYPE_SECOND_TEXT) {
        fire(makeMOCDisplayEventArgs(MOC_DISPLAY_INFO_SECOND_TEXT,
                                     {DisplayDeviceCallData::fromType11(body.data(), body.size())}));
    }
}

void HidPipeDataDecode::fire(const MOCDisplayEventArgs& args)
{
    m_displayListeners.fire(&IMOCEventsExtCallback::onMOCDisplayEvent, args);
}

}  // namespace KRVDeviceManager
