// Line formatting and output of the process-wide log. One lock serialises
// formatting, writing and counting, so lines from different threads never mix.
#include "Utility/Log.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

namespace DMUtility {

std::atomic<uint8_t> Log::LogLevel{5};
std::atomic<bool> Log::s_initialised{false};
std::atomic<uint32_t> Log::logNumber{0};
std::atomic<int32_t> FunctionTracer::m_Level{0};

namespace {

constexpr size_t kLineSize = 1024;
constexpr size_t kFormatSize = 64;
constexpr size_t kProcessNameSize = 48;
constexpr const char kLineTemplate[] = "t[d] P[p]: f u, cs";
constexpr const char kReset[] = "\x1b[0m";

std::mutex g_lock;
int g_output = 1;
char g_processName[kProcessNameSize];
char g_storedFormat[kFormatSize];
char g_line[kLineSize];

// Per record level: its letter (0: none) and the colour written before the message.
struct LevelStyle {
    char letter;
    const char* colour;
};
constexpr LevelStyle kLevelStyles[] = {
    {'T', nullptr}, {'M', nullptr}, {'W', "\x1b[31m"}, {'E', "\x1b[37;41m"}, {'D', "\x1b[35m"}, {0, "\x1b[0;92m"},
};

LevelStyle levelStyle(int level)
{
    if (level < 0 || level >= int(sizeof kLevelStyles / sizeof kLevelStyles[0]))
        return LevelStyle{0, nullptr};
    return kLevelStyles[level];
}

const char* baseName(const char* path)
{
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    return slash ? slash + 1 : (path ? path : "");
}

// Appends with snprintf semantics into the line being built. The position moves by
// what was written, cut to the room left, and never backwards.
class LineWriter {
public:
    LineWriter(char* buffer, size_t size) : m_buffer(buffer), m_size(size) { m_buffer[0] = 0; }

    size_t used() const { return m_used; }
    size_t room() const { return m_size - m_used; }

    void append(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list arguments;
        va_start(arguments, format);
        appendV(format, arguments);
        va_end(arguments);
    }

    void appendV(const char* format, va_list arguments)
    {
        if (room() == 0)
            return;
        int n = std::vsnprintf(m_buffer + m_used, room(), format, arguments);
        if (n < 0) {
            m_buffer[m_used] = 0;
            return;
        }
        size_t written = static_cast<size_t>(n);
        m_used += written < room() ? written : room() - 1;
    }

    void appendChar(char c)
    {
        if (room() > 1) {
            m_buffer[m_used++] = c;
            m_buffer[m_used] = 0;
        }
    }

private:
    char* m_buffer;
    size_t m_size;
    size_t m_used = 0;
};

void appendTimeOfDay(LineWriter& line, bool withDate)
{
    struct timeval now = {};
    gettimeofday(&now, nullptr);
    struct tm local = {};
    localtime_r(&now.tv_sec, &local);
    unsigned long millis = static_cast<unsigned long>(now.tv_usec) / 1000;
    if (withDate)
        line.append("%04u-%02u-%02u %02u:%02u:%02u.%03lu", local.tm_year + 1900u, local.tm_mon + 1u,
                    unsigned(local.tm_mday), unsigned(local.tm_hour), unsigned(local.tm_min),
                    unsigned(local.tm_sec), millis);
    else
        line.append("%02u:%02u:%02u.%03lu", unsigned(local.tm_hour), unsigned(local.tm_min),
                    unsigned(local.tm_sec), millis);
}

int64_t monotonicMicros()
{
    struct timespec now = {};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return 0;
    return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Kept for Log::setFormat; lines are always built from kLineTemplate. Caller holds g_lock.
void storeFormat(const char* format)
{
    if (!format)
        return;
    std::snprintf(g_storedFormat, sizeof g_storedFormat, "%s", format);
}

} // namespace

void Log::init(uint8_t level)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (s_initialised.load(std::memory_order_relaxed))
        return;
    LogLevel = level;
    storeFormat(kLineTemplate);
    storeFormat(std::getenv("LOG_FMT"));

    // The base name is taken from the whole path (the kernel never hands out more than
    // PATH_MAX), so a long directory part cannot cut it; the name itself is cut to 47.
    char exe[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length > 0) {
        exe[length] = 0;
        const char* name = baseName(exe);
        size_t kept = std::min(std::strlen(name), sizeof g_processName - 1);
        std::memcpy(g_processName, name, kept);
        g_processName[kept] = 0;
    } else {
        std::snprintf(g_processName, sizeof g_processName, "%s", "KRVEMB");
    }
    // Read, and its value has no effect. Kept in a name: a cast to void does not quiet
    // the unused-result warning of a fortified getenv.
    [[maybe_unused]] const char* spec = std::getenv("LOG_SPEC");
    int fd = dup(1);
    g_output = fd >= 0 ? fd : 1;
    // Published last: a statement that sees the flag finds the output ready.
    s_initialised.store(true, std::memory_order_release);
}

uint8_t Log::setLevel(uint8_t level)
{
    if (level > 5)
        return 0;
    LogLevel = level;
    return level;
}

void Log::setFormat(const char* format)
{
    std::lock_guard<std::mutex> guard(g_lock);
    storeFormat(format);
}

void Log::printf(const LogRecord& record, const char* format, ...)
{
    if (!isInitialised())
        return;
    va_list arguments;
    va_start(arguments, format);
    {
        std::lock_guard<std::mutex> guard(g_lock);
        formatLine(record, format, arguments);
        ++logNumber;
    }
    va_end(arguments);
}

void Log::formatLine(const LogRecord& record, const char* format, va_list arguments)
{
    LineWriter line(g_line, kLineSize);
    for (const char* t = kLineTemplate; *t && line.room() > 0; ++t) {
        switch (*t) {
        case 't':
            if (char letter = levelStyle(record.level).letter)
                line.appendChar(letter);
            break;
        case 'd':
        case 'D':
            appendTimeOfDay(line, *t == 'D');
            break;
        case 'P': {
            char thread[17] = {};
            prctl(PR_GET_NAME, thread, 0, 0, 0);
            line.append("%s/%s", g_processName, thread);
            break;
        }
        case 'p':
            line.append("%u", threadId());
            break;
        case 'f':
        case 'F':
            if (record.line != 0)
                line.append("%s:%u", *t == 'f' ? baseName(record.file) : (record.file ? record.file : ""),
                            record.line);
            break;
        case 'u':
            line.append("%s", record.function ? record.function : "");
            break;
        case 'm':
            line.append("%s", record.tag ? record.tag : "");
            break;
        case 'n':
            line.append("%u", logNumber.load());
            break;
        case 'c':
            if (const char* colour = levelStyle(record.level).colour) {
                if (line.room() > std::strlen(colour) + 1)
                    line.append("%s", colour);
            }
            break;
        case 's': {
            va_list copy;
            va_copy(copy, arguments);
            line.appendV(format, copy);
            va_end(copy);
            break;
        }
        default:
            line.appendChar(*t);
            break;
        }
    }
    if (line.room() > 5)
        line.append("%s", kReset);
    size_t length = line.used();
    if (line.room() >= 2) {
        g_line[length++] = '\n';
        g_line[length] = 0;
    } else {
        g_line[kLineSize - 2] = '\n';
        g_line[kLineSize - 1] = 0;
        length = kLineSize - 1;
    }
    ssize_t ignored = write(g_output, g_line, length);
    (void)ignored;
}

void Log::hexDump(const LogRecord& record, const ByteSpan& bytes)
{
    if (!bytes.data || bytes.length == 0) {
        Log::printf(record, "%s", "(null)");
        return;
    }
    static const char kDigits[] = "0123456789abcdef";
    char work[81];
    std::memset(work, ' ', 80);
    work[80] = 0;
    for (size_t i = 0; i < bytes.length; ++i) {
        size_t k = i % 16;
        uint8_t b = bytes.data[i];
        size_t hexColumn = 3 * k + (k >= 8 ? 1 : 0);
        work[hexColumn] = kDigits[b >> 4];
        work[hexColumn + 1] = kDigits[b & 0x0f];
        size_t charColumn = 50 + k + (k >= 8 ? 1 : 0);
        work[charColumn] = (b >= 0x20 && b <= 0x7f) ? char(b) : '.';
        bool lastOfLine = k == 15 || i + 1 == bytes.length;
        if (lastOfLine) {
            work[charColumn + 1] = 0;
            Log::printf(record, "%s", work);
            std::memset(work, ' ', 80);
            work[80] = 0;
        }
    }
}

int64_t Log::nowMicros()
{
    return monotonicMicros();
}

uint32_t Log::threadId()
{
    return static_cast<uint32_t>(syscall(SYS_gettid));
}

FunctionTracer::FunctionTracer(const void* object, const LogContext& context, int level)
    : m_level(level), m_object(object), m_context(context), m_start(0)
{
    if (m_level <= 4)
        return;
    size_t depth = static_cast<size_t>(++m_Level);
    if (!Log::isInitialised())
        return;
    Log::printf(LogRecord(Log::LEVEL_TRACE, m_context), "%zu -> [this=%p] %s", depth, m_object,
                m_context.location.function);
    m_start = Log::nowMicros();
}

FunctionTracer::~FunctionTracer()
{
    if (m_level <= 4)
        return;
    if (Log::isInitialised()) {
        // Measured in 64 bits; printed as a 32-bit number, so a duration beyond its range
        // shows as the largest one rather than wrapping to a wrong (even negative) value.
        // A tracer entered before Log::init took no start time and shows 0.
        int64_t elapsed = m_start != 0 ? Log::nowMicros() - m_start : 0;
        int printed = static_cast<int>(std::min<int64_t>(std::max<int64_t>(elapsed, 0), INT32_MAX));
        Log::printf(LogRecord(Log::LEVEL_TRACE, m_context), "%zu <- %s (time micros: %i)",
                    static_cast<size_t>(m_Level.load()), m_context.location.function, printed);
    }
    --m_Level;
}

int sleepMs(unsigned ms)
{
    struct timespec duration = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    return nanosleep(&duration, nullptr);
}

} // namespace DMUtility
