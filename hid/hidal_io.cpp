// Report transfers through hidraw: output and feature writes, feature and input reads.
// Each call opens its own descriptor, so no transfer shares one with a reader thread.
// A write never reads past the caller's buffer, and no read waits without bound.
#include "hid/hidal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "Utility/Log.h"
#include "hid/UdevHolders.h"

namespace KRVHID {

namespace {

std::atomic<int> g_inputReportTimeoutMs{kInputReportTimeoutMs};

// The bytes that go out for a report whose caller buffer is `data`/`length`: the
// descriptor's length (ID byte included) for a known report ID, else the caller's
// length. Byte 0 stays the report number: hidraw strips it itself (0 = no IDs).
std::vector<uint8_t> outgoingReport(HIDAL_Device* device, uint8_t mainTag, const uint8_t* data, int length)
{
    size_t n = static_cast<size_t>(length);
    uint32_t reportLength = 0;
    if (device->parser && device->parser->parser &&
        device->parser->parser->getReportLength(data[0], mainTag, reportLength))
        n = static_cast<size_t>(reportLength) + 1;
    std::vector<uint8_t> report(n, 0);
    std::memcpy(report.data(), data, std::min(n, static_cast<size_t>(length)));
    return report;
}

int openNode(HIDAL_Device* device, int flags)
{
    return open(device->devnode.c_str(), flags | O_CLOEXEC);
}

// hidraw hands an unnumbered report over as its bare data: it is read in behind a
// report number 0, so byte 0 is the ID for every device, as the parser expects.
int readReport(HIDAL_Device* device, int fd, uint8_t* buffer, int length, int timeoutMs)
{
    if (hidal_reports_numbered(device))
        return hidal_read_timeout(fd, buffer, length, timeoutMs);
    buffer[0] = 0;
    if (length < 2)
        return -1;
    const int result = hidal_read_timeout(fd, buffer + 1, length - 1, timeoutMs);
    return result > 0 ? result + 1 : result;
}

} // namespace

bool hidal_reports_numbered(const HIDAL_Device* device)
{
    return !device || !device->parser || !device->parser->parser || device->parser->parser->numberedReports();
}

int hidal_set_output_report(HIDAL_Device* device, const uint8_t* data, int length)
{
    if (!data || length < 1) {
        LOG_ERROR("output report refused: length %d", length);
        return 1;
    }
    const std::vector<uint8_t> report = outgoingReport(device, HID_MAIN_OUTPUT, data, length);
    const int n = static_cast<int>(report.size());
    LOG_MSG("buffer length %d, dump ....", n);
    Fd node(openNode(device, O_RDWR));
    LOG_MSG("Device Handle .... = %p", reinterpret_cast<void*>(static_cast<intptr_t>(node.get())));
    const ssize_t result = node.valid() ? write(node.get(), report.data(), report.size()) : -1;
    if (result < 0) {
        LOG_ERROR("Unable to write output report.Response: = %d, errno = %d", static_cast<int>(result), errno);
        return 1;
    }
    LOG_MSG("closing handle....");
    return 0;
}

int hidal_write_output_report(HIDAL_Device* device, const uint8_t* data, int length)
{
    return hidal_set_output_report(device, data, length);
}

int hidal_write_output_report_direct(HIDAL_Device* device, const uint8_t* data, int length)
{
    return hidal_set_output_report(device, data, length);
}

int hidal_write_raw_output_report(HIDAL_Device* device, const uint8_t* data, int length)
{
    return hidal_set_output_report(device, data, length);
}

int hidal_set_feature_report(HIDAL_Device* device, const uint8_t* data, int length)
{
    if (!data || length < 1) {
        LOG_ERROR("feature report refused: length %d", length);
        return 1;
    }
    // Feature reports carry passwords, lock codes and identity writes: never dumped.
    // Non-const: HIDIOCSFEATURE takes a writable buffer, though the kernel only reads it.
    std::vector<uint8_t> report = outgoingReport(device, HID_MAIN_FEATURE, data, length);
    if (report.size() > static_cast<size_t>(kMaxReportSize)) {
        LOG_ERROR("feature report refused: length %d", static_cast<int>(report.size()));
        return 1;
    }
    Fd node(openNode(device, O_RDWR));
    if (!node.valid())
        return 1;
    if (ioctl(node.get(), HIDIOCSFEATURE(report.size()), report.data()) < 0)
        return 1;
    return 0;
}

int hidal_write_feature_report(HIDAL_Device* device, const uint8_t* data, int length)
{
    return hidal_set_feature_report(device, data, length);
}

int hidal_get_feature_report(HIDAL_Device* device, uint8_t* buffer, int length)
{
    if (!buffer || length < 1 || length > kMaxReportSize) {
        LOG_ERROR("feature report read refused: length %d", length);
        return 1;
    }
    // The buffer still holds what the caller wrote last (a lock code, an identity): no dump.
    Fd node(openNode(device, O_RDWR));
    const int result = node.valid() ? ioctl(node.get(), HIDIOCGFEATURE(length), buffer) : -1;
    if (result < 0) {
        std::printf("Unable to read feature report. %d errno: %d\n", result, errno);
        return 1;
    }
    return 0;
}

int hidal_read_timeout(int fd, uint8_t* buffer, int length, int timeoutMs)
{
    if (!buffer || length < 1)
        return -1;
    if (timeoutMs >= 0) {
        pollfd entry{fd, POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        int wait = timeoutMs;
        int ready;
        // A signal (the timer service's periodic alarm) ends the poll early: wait out
        // only what is left, or a steady alarm would stretch the wait without end.
        while ((ready = poll(&entry, 1, wait)) < 0 && errno == EINTR) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
        if (ready <= 0)
            return ready;
        if (entry.revents & (POLLERR | POLLHUP | POLLNVAL))
            return -1;
    }
    ssize_t count = read(fd, buffer, static_cast<size_t>(length));
    if (count < 0 && (errno == EAGAIN || errno == EINPROGRESS))
        count = 0;
    if (count > 0 && trimFirstByte) {
        std::memmove(buffer, buffer + 1, static_cast<size_t>(count - 1));
        --count;
    }
    return static_cast<int>(count);
}

int hidal_set_input_report_timeout(int timeoutMs)
{
    if (timeoutMs < 0)
        return g_inputReportTimeoutMs.load();
    return g_inputReportTimeoutMs.exchange(timeoutMs);
}

int hidal_get_input_report(HIDAL_Device* device, uint8_t* buffer, int length, int& bytesRead)
{
    bytesRead = 0;
    if (!buffer || length < 1)
        return 1;
    // Non-blocking: a report taken by another reader between poll and read must not
    // turn into a wait without end.
    Fd node(openNode(device, O_RDWR | O_NONBLOCK));
    errno = 0;
    const int result =
        node.valid() ? readReport(device, node.get(), buffer, length, g_inputReportTimeoutMs.load()) : -1;
    if (result <= 0) {
        std::printf("Unable to read input report. %d errno: %d\n", result, errno);
        return 1;
    }
    bytesRead = result;
    std::printf("\nReading this report buffer from device, hidal_get_input_report");
    // Reports read back may carry the feature-lock codes: their length only.
    std::printf("\n%d bytes\n", result);
    return 0;
}

int hidal_get_input_report(HIDAL_Device* device, uint8_t* buffer, int length)
{
    int bytesRead = 0;
    return hidal_get_input_report(device, buffer, length, bytesRead);
}

int hidal_read_input(HIDAL_Device* device, uint8_t* buffer, int length, int timeoutMs)
{
    Fd node(openNode(device, O_RDWR | O_NONBLOCK));
    const int result = node.valid() && buffer && length > 0 ? readReport(device, node.get(), buffer, length, timeoutMs) : -1;
    if (result == -1) {
        std::printf("Unable to read input report. errno: %d\n", errno);
        return 1;
    }
    std::printf("\nReading this report buffer from device, hidal_read_input");
    std::printf("\n%d bytes\n", result);   // the length only, as above
    return 0;
}

} // namespace KRVHID
