// Reassembles the display messages a HID-1.0 device sends over its pipe report (a
// first report of type 9, 10 or 11, then continuation reports of type 16) and hands
// each complete message to its IMOCEventsExtCallback subscribers. Runs on the node's
// report-reader thread. The bytes are the device's: every read is bounded by the bytes
// received and every write by the record, and a message that does not add up is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "DeviceManager/DeviceObservables.h"
#include "DeviceManager/IDeviceEvents.h"
#include "DeviceManager/IHostCommand.h"
#include "HID1.0/MOCDisplayEventArgs.h"

namespace KRVDeviceManager {

// Copies at most n-1 characters of w into dst and zero-fills the rest of the n.
void my_wcscpy(wchar_t* dst, size_t n, const std::wstring& w);

class HidPipeDataDecode : public IMOCEventsExt {
public:
    // Display message types (byte 3 of a pipe report).
    static constexpr uint8_t TYPE_CALL_LIST = 9;
    static constexpr uint8_t TYPE_FIRST_TEXT = 10;
    static constexpr uint8_t TYPE_SECOND_TEXT = 11;
    static constexpr uint8_t TYPE_CONTINUATION = 16;

    // Offsets in a first report: sequence, type, total and carried lengths, body.
    static constexpr int SEQUENCE_OFFSET = 2;
    static constexpr int TYPE_OFFSET = 3;
    static constexpr int TOTAL_OFFSET = 5;
    static constexpr int CARRIED_OFFSET = 7;
    static constexpr int BODY_OFFSET = 9;
    // A continuation's data starts here.
    static constexpr int CONTINUATION_OFFSET = 4;

    // settings: the device's settings facet, kept for the owner (may be null).
    // inputReportLength: every pipe report is exactly this long (report id included).
    HidPipeDataDecode(IDeviceSettings* settings, int inputReportLength, int pipeReportId);
    ~HidPipeDataDecode() = default;
    HidPipeDataDecode(const HidPipeDataDecode&) = delete;
    HidPipeDataDecode& operator=(const HidPipeDataDecode&) = delete;

    // One pipe report whose display type (byte 3) is 9, 10, 11 or 16. A report of
    // another length than the device's input report is dropped.
    void setHidPipeInputReport(const uint8_t* report, int32_t length);

    IDeviceSettings* settings() const { return m_devSettings; }
    int pipeReportId() const { return m_pipeReportId; }
    int inputReportLength() const { return m_inputReportLength; }

    // IMOCEventsExt
    DMResult regCbMOCEventsExt(IMOCEventsExtCallback* callback) override;
    DMResult unregCbMOCEventsExt(IMOCEventsExtCallback* callback) override;

private:
    void startMessage(uint8_t type, const uint8_t* report);
    void appendFragment(const uint8_t* report);
    bool isSequenceValid() const;
    // The body of the collected message: the first report's bytes from 9, each
    // continuation's from 4, cut to the total.
    std::vector<uint8_t> collectedBody() const;
    void decode(uint8_t type, const std::vector<uint8_t>& body);
    void reset();
    void fire(const MOCDisplayEventArgs& args);

    const int m_inputReportLength;
    IDeviceSettings* const m_devSettings;
    const int m_pipeReportId;
    uint8_t m_messageType = 0;   // type of the message being collected; 0 for none
    std::vector<std::vector<uint8_t>> m_reports;   // its reports, in arrival order
    MOCEventsExtObservable m_displayListeners;
    int32_t m_totalLength = 0;
    int64_t m_receivedLength = 0;
};

}  // namespace KRVDeviceManager
