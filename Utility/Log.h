// Process-wide logging: a level byte, one record per log statement, one line per
// record written to a duplicate of standard output, a hex dumper and a function
// tracer. Nothing prints before Log::init. A statement whose level does not pass
// costs one byte comparison.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "DeviceManager/DMExport.h"

// The library's own names: an application may have a Log or a tracer of its own.
namespace DMUtility {

struct SourceLocation {
    const char* file;
    const char* function;
    unsigned line;
};

struct LogContext {
    const char* tag;
    SourceLocation location;
};

struct LogRecord {
    LogRecord(int recordLevel, const char* recordTag, const char* functionName, const char* fileName, unsigned lineNumber)
        : level(recordLevel), tag(recordTag), function(functionName), file(fileName), line(lineNumber) {}
    LogRecord(int recordLevel, const LogContext& context)
        : level(recordLevel), tag(context.tag), function(context.location.function),
          file(context.location.file), line(context.location.line) {}

    int level;
    const char* tag;
    const char* function;
    const char* file;
    unsigned line;
};

struct ByteSpan {
    const uint8_t* data;
    size_t length;
};

class DM_EXPORT Log {
public:
    enum Level { LEVEL_TRACE = 0, LEVEL_MESSAGE = 1, LEVEL_WARNING = 2, LEVEL_ERROR = 3, LEVEL_DEBUG = 4,
                 LEVEL_CONSOLE = 5 };

    // Read by every log statement on every thread; written by init and setLevel.
    static std::atomic<uint8_t> LogLevel;
    static std::atomic<uint32_t> logNumber;

    static void init(uint8_t level);
    static uint8_t setLevel(uint8_t level);
    static void setFormat(const char* format);
    static void printf(const LogRecord& record, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void hexDump(const LogRecord& record, const ByteSpan& bytes);
    static int64_t nowMicros();
    static uint32_t threadId();

    // The level a statement of the given record level needs Log::LogLevel to exceed.
    static constexpr uint8_t threshold(int level)
    {
        return level == LEVEL_ERROR ? 0 : level == LEVEL_WARNING ? 1 : level == LEVEL_MESSAGE ? 2
             : level == LEVEL_DEBUG ? 3 : 4;
    }
    // Whether a statement of this level prints: its level passes and Log::init has run.
    // A statement that cannot print builds no record and formats nothing.
    static bool enabled(int level)
    {
        return (level == LEVEL_CONSOLE || LogLevel.load(std::memory_order_relaxed) > threshold(level)) &&
               isInitialised();
    }
    static bool isInitialised() { return s_initialised.load(std::memory_order_acquire); }

private:
    // Set once by init. Read without a lock, so a process that never initialises
    // logging (the daemon) pays no lock for the statements and tracers it runs.
    static std::atomic<bool> s_initialised;

    static void formatLine(const LogRecord& record, const char* format, va_list arguments);
};

// Logs entry and exit of a traced function with the process-wide nesting depth and
// the time spent inside, when built while Log::LogLevel is above 4. Before Log::init
// it only counts the depth: no line can print, so it reads no clock either.
class DM_EXPORT FunctionTracer {
public:
    FunctionTracer(const void* object, const LogContext& context, int level);
    ~FunctionTracer();
    FunctionTracer(const FunctionTracer&) = delete;
    FunctionTracer& operator=(const FunctionTracer&) = delete;

    static std::atomic<int32_t> m_Level;

private:
    int m_level;
    const void* m_object;
    LogContext m_context;
    int64_t m_start;   // monotonic microseconds; 0 while not taken
};

// One nanosleep of the given milliseconds; -1 when a signal cut it short.
DM_EXPORT int sleepMs(unsigned ms);

} // namespace DMUtility

// Programs written against the global names (Log::init, Log::setLevel, sleepMs, ...)
// keep them: the definitions live in DMUtility, so an application's own classes of the
// same names still link. An application that declares such names itself in a source
// that includes this header defines DM_NO_GLOBAL_RUNTIME_NAMES first.
#ifndef DM_NO_GLOBAL_RUNTIME_NAMES
using DMUtility::ByteSpan;
using DMUtility::FunctionTracer;
using DMUtility::Log;
using DMUtility::LogContext;
using DMUtility::LogRecord;
using DMUtility::sleepMs;
using DMUtility::SourceLocation;
#endif

// The statements qualify every name, so they work in any namespace.
#define DM_LOG_AT(level, tag, ...)                                                   \
    do {                                                                             \
        if (::DMUtility::Log::enabled(level))                                        \
            ::DMUtility::Log::printf(::DMUtility::LogRecord((level), (tag), __func__, __FILE__, __LINE__), \
                                     __VA_ARGS__);                                   \
    } while (0)

#define LOG_ERROR(...) DM_LOG_AT(::DMUtility::Log::LEVEL_ERROR, "*", __VA_ARGS__)
#define LOG_WARN(...) DM_LOG_AT(::DMUtility::Log::LEVEL_WARNING, "*", __VA_ARGS__)
#define LOG_MSG(...) DM_LOG_AT(::DMUtility::Log::LEVEL_MESSAGE, "*", __VA_ARGS__)
#define LOG_DEBUG(...) DM_LOG_AT(::DMUtility::Log::LEVEL_DEBUG, "*", __VA_ARGS__)
// The console tool's own output: never gated, logged under its own tag.
#define LOG_CONSOLE(...) DM_LOG_AT(::DMUtility::Log::LEVEL_CONSOLE, "KRV_APP", __VA_ARGS__)

#define LOG_HEXDUMP(level, data, length)                                             \
    do {                                                                             \
        if (::DMUtility::Log::enabled(level))                                        \
            ::DMUtility::Log::hexDump(::DMUtility::LogRecord((level), "*", __func__, __FILE__, __LINE__), \
                                      ::DMUtility::ByteSpan{(data), static_cast<size_t>(length)}); \
    } while (0)

#define DM_TRACE_CONCAT2(a, b) a##b
#define DM_TRACE_CONCAT(a, b) DM_TRACE_CONCAT2(a, b)
// Traces the enclosing method (object: this) or free function (object: null).
#define TRACE_OBJECT(object)                                                         \
    const ::DMUtility::LogContext DM_TRACE_CONCAT(dmTraceContext_, __LINE__){"*", {__FILE__, __func__, __LINE__}}; \
    const ::DMUtility::FunctionTracer DM_TRACE_CONCAT(dmTracer_, __LINE__)(                  \
        (object), DM_TRACE_CONCAT(dmTraceContext_, __LINE__), ::DMUtility::Log::LogLevel.load(std::memory_order_relaxed))
#define TRACE_METHOD() TRACE_OBJECT(this)
#define TRACE_FUNCTION() TRACE_OBJECT(nullptr)
