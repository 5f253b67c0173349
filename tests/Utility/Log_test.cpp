// Log lines as they reach standard output: read back through a pipe and compared
// byte for byte, with only the time of day masked.
#include "Utility/Log.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <spawn.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <thread>

#include "Utility/LogCapture.h"

extern char** environ;

namespace {

const char kReset[] = "\x1b[0m";

std::string threadName()
{
    char name[17] = {};
    prctl(PR_GET_NAME, name, 0, 0, 0);
    return name;
}

// "utility_tests/<thread>[<tid>]: " as every line of this thread carries it.
std::string processPart()
{
    return "utility_tests/" + threadName() + "[" + std::to_string(Log::threadId()) + "]: ";
}

// Replaces the time of day by "T", after checking its shape.
std::string maskTime(const std::string& line)
{
    static const std::regex time(R"(\[\d\d:\d\d:\d\d\.\d\d\d\] )");
    return std::regex_replace(line, time, "[T] ", std::regex_constants::format_first_only);
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        capture().drain();
        Log::setLevel(5);
    }
    void TearDown() override { Log::setLevel(0); }

    static LogCapture& capture() { return LogCapture::instance(); }

    std::vector<std::string> lines() { return LogCapture::splitLines(capture().drain()); }
};

TEST_F(LogTest, GoldenLines)
{
    struct Case {
        int level;
        const char* file;
        unsigned line;
        const char* expected;   // after the masking; P stands for the process part
    };
    const Case cases[] = {
        {0, "/src/a/file.cpp", 42, "T[T] P file.cpp:42 func, hello"},
        {1, "/src/a/file.cpp", 42, "M[T] P file.cpp:42 func, hello"},
        {2, "/src/a/file.cpp", 42, "W[T] P file.cpp:42 func, \x1b[31mhello"},
        {3, "/src/a/file.cpp", 42, "E[T] P file.cpp:42 func, \x1b[37;41mhello"},
        {4, "/src/a/file.cpp", 42, "D[T] P file.cpp:42 func, \x1b[35mhello"},
        {5, "/src/a/file.cpp", 42, "[T] P file.cpp:42 func, \x1b[0;92mhello"},
        {9, "/src/a/file.cpp", 42, "[T] P file.cpp:42 func, hello"},
        {1, "plain.cpp", 7, "M[T] P plain.cpp:7 func, hello"},
        // Line 0: no file part, so two blanks follow the colon.
        {1, "/src/a/file.cpp", 0, "M[T] P  func, hello"},
    };
    const std::string process = processPart();
    for (const Case& c : cases) {
        Log::printf(LogRecord(c.level, "*", "func", c.file, c.line), "%s", "hello");
        std::string expected = c.expected;
        expected.replace(expected.find("P "), 2, process);
        std::vector<std::string> got = lines();
        ASSERT_EQ(got.size(), 1u) << c.expected;
        EXPECT_EQ(maskTime(got[0]), expected + kReset) << "level " << c.level;
    }
}

TEST_F(LogTest, StatementCarriesItsSourceLocation)
{
    unsigned line = __LINE__ + 1;
    LOG_MSG("value %d", 5);
    std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(maskTime(got[0]), "M[T] " + processPart() + "Log_test.cpp:" + std::to_string(line) +
                                    " TestBody, value 5" + kReset);
}

void tracedFunction()
{
    TRACE_FUNCTION();
}

TEST_F(LogTest, LevelGatesEachKindOfStatement)
{
    // First character of each line: the level letter, '[' for the ungated console line.
    const char* expected[] = {"[", "E[", "EW[", "EWM[", "EWMD[", "EWMD[TT"};
    for (uint8_t level = 0; level <= 5; ++level) {
        Log::setLevel(level);
        LOG_ERROR("e");
        LOG_WARN("w");
        LOG_MSG("m");
        LOG_DEBUG("d");
        LOG_CONSOLE("c");
        tracedFunction();
        std::string firsts;
        for (const std::string& l : lines())
            firsts += l.substr(0, 1);
        EXPECT_EQ(firsts, expected[level]) << "level " << int(level);
    }
    EXPECT_EQ(FunctionTracer::m_Level.load(), 0);
}

TEST_F(LogTest, SetLevelRefusesAboveFive)
{
    EXPECT_EQ(Log::setLevel(3), 3);
    EXPECT_EQ(Log::setLevel(6), 0);
    EXPECT_EQ(Log::LogLevel.load(), 3);
    EXPECT_EQ(Log::setLevel(5), 5);
    EXPECT_EQ(Log::LogLevel.load(), 5);
}

TEST_F(LogTest, LongLinesAreCutAt1022Characters)
{
    auto emit = [](size_t messageLength) {
        Log::printf(LogRecord(1, "*", "func", "f.cpp", 1), "%s", std::string(messageLength, 'x').c_str());
    };
    emit(0);
    std::vector<std::string> empty = lines();
    ASSERT_EQ(empty.size(), 1u);
    const size_t prefix = empty[0].size() - std::strlen(kReset);

    // Bytes used before the reset -> the line that must come out (without its '\n').
    struct Case {
        size_t used;
        size_t length;
        bool reset;
    };
    const Case cases[] = {
        {1017, 1021, true},    // reset and newline fit
        {1018, 1022, true},    // room 6 still takes the reset
        {1019, 1019, false},   // room 5: no reset, newline only
        {1022, 1022, false},
        {1023, 1022, false},   // one over: cut to 1022 characters plus newline
        {5000, 1022, false},
    };
    for (const Case& c : cases) {
        emit(c.used - prefix);
        std::string text = capture().drain();
        ASSERT_FALSE(text.empty()) << c.used;
        EXPECT_EQ(text.back(), '\n') << c.used;
        EXPECT_EQ(text.find('\n'), text.size() - 1) << c.used;
        std::string line = text.substr(0, text.size() - 1);
        EXPECT_EQ(line.size(), c.length) << c.used;
        bool endsWithReset = line.size() >= 4 && line.compare(line.size() - 4, 4, kReset) == 0;
        EXPECT_EQ(endsWithReset, c.reset) << c.used;
    }
}

TEST_F(LogTest, HexDumpLayout)
{
    std::vector<uint8_t> bytes = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P',
                                  0x00, 0x7f, 0x1f, 0x20};
    Log::hexDump(LogRecord(1, "*", "dump", "d.cpp", 3), ByteSpan{bytes.data(), bytes.size()});
    const std::string head = "M[T] " + processPart() + "d.cpp:3 dump, ";
    std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(maskTime(got[0]), head + "41 42 43 44 45 46 47 48  49 4a 4b 4c 4d 4e 4f 50  ABCDEFGH IJKLMNOP" +
                                    kReset);
    EXPECT_EQ(maskTime(got[1]), head + "00 7f 1f 20" + std::string(39, ' ') + ".\x7f. " + kReset);

    // Nine bytes: the character column skips one place after the eighth.
    Log::hexDump(LogRecord(1, "*", "dump", "d.cpp", 3), ByteSpan{bytes.data(), 9});
    got = lines();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(maskTime(got[0]), head + "41 42 43 44 45 46 47 48  49" + std::string(23, ' ') + "ABCDEFGH I" + kReset);

    Log::hexDump(LogRecord(1, "*", "dump", "d.cpp", 3), ByteSpan{bytes.data(), 0});
    Log::hexDump(LogRecord(1, "*", "dump", "d.cpp", 3), ByteSpan{nullptr, 4});
    got = lines();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(maskTime(got[0]), head + "(null)" + kReset);
    EXPECT_EQ(maskTime(got[1]), head + "(null)" + kReset);
}

struct Traced {
    void outer()
    {
        TRACE_METHOD();
        tracedFunction();
    }
};

TEST_F(LogTest, TracerLinesCarryDepthObjectAndDuration)
{
    Traced object;
    object.outer();
    std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 4u);
    char objectText[32];
    std::snprintf(objectText, sizeof objectText, "%p", static_cast<void*>(&object));
    char nullText[32];
    std::snprintf(nullText, sizeof nullText, "%p", static_cast<void*>(nullptr));
    EXPECT_NE(got[0].find(std::string(" outer, 1 -> [this=") + objectText + "] outer"), std::string::npos) << got[0];
    EXPECT_NE(got[1].find(std::string(" tracedFunction, 2 -> [this=") + nullText + "] tracedFunction"),
              std::string::npos)
        << got[1];
    EXPECT_TRUE(std::regex_search(got[2], std::regex(R"( tracedFunction, 2 <- tracedFunction \(time micros: \d+\))")))
        << got[2];
    EXPECT_TRUE(std::regex_search(got[3], std::regex(R"( outer, 1 <- outer \(time micros: \d+\))"))) << got[3];
    for (const std::string& l : got)
        EXPECT_EQ(l[0], 'T');
    EXPECT_EQ(FunctionTracer::m_Level.load(), 0);
}

TEST_F(LogTest, TracerKeepsTheLevelItWasBuiltWith)
{
    {
        TRACE_FUNCTION();
        Log::setLevel(0);   // the exit line still comes
    }
    EXPECT_EQ(lines().size(), 2u);
    EXPECT_EQ(FunctionTracer::m_Level.load(), 0);

    Log::setLevel(4);
    {
        TRACE_FUNCTION();
        EXPECT_EQ(FunctionTracer::m_Level.load(), 0);
        Log::setLevel(5);
    }
    EXPECT_TRUE(lines().empty());
}

TEST_F(LogTest, LinesFromManyThreadsNeverMix)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    const uint32_t before = Log::logNumber.load();
    std::string text;
    std::atomic<bool> writing{true};
    std::thread reader([&] {
        while (writing)
            text += capture().drainWithin(10);
        text += capture().drain();
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t] {
            const std::string body(100, char('a' + t));
            for (int i = 0; i < kLines; ++i)
                Log::printf(LogRecord(1, "*", "w", "w.cpp", 1), "%d %d %s", t, i, body.c_str());
        });
    }
    for (auto& w : writers)
        w.join();
    writing = false;
    reader.join();

    EXPECT_EQ(Log::logNumber.load() - before, uint32_t(kThreads * kLines));
    std::vector<std::string> got = LogCapture::splitLines(text);
    ASSERT_EQ(got.size(), size_t(kThreads * kLines));
    static const std::regex shape(R"(M\[\d\d:\d\d:\d\d\.\d\d\d\] utility_tests/[^\[]*\[\d+\]: w\.cpp:1 w, (\d) (\d+) ([a-d]{100})\x1b\[0m)");
    std::vector<int> next(kThreads, 0);
    for (const std::string& l : got) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, shape)) << l;
        int t = std::stoi(m[1]);
        EXPECT_EQ(std::stoi(m[2]), next[t]++);
        EXPECT_EQ(m[3].str(), std::string(100, char('a' + t)));
    }
}

// Before Log::init nothing is written or counted. Runs in a fresh process, since the
// other cases of this file initialise the log.
TEST(LogBeforeInit, PrintsAndCountsNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int fds[2];
            if (pipe(fds) != 0)
                std::_Exit(2);
            fcntl(fds[0], F_SETFL, O_NONBLOCK);
            dup2(fds[1], 1);
            Log::setLevel(5);
            LOG_ERROR("not yet");
            Log::printf(LogRecord(5, "*", "f", "f.cpp", 1), "not yet");
            char c;
            bool wrote = read(fds[0], &c, 1) > 0;
            std::_Exit(!wrote && Log::logNumber.load() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Runs in the child of the case below and ends it: 0 when every check holds.
[[noreturn]] void statementsBeforeInit()
{
    int fds[2];
    if (pipe(fds) != 0)
        std::_Exit(2);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    dup2(fds[1], 1);
    for (int level = Log::LEVEL_TRACE; level <= Log::LEVEL_CONSOLE; ++level)
        if (Log::enabled(level))
            std::_Exit(3);
    int evaluated = 0;
    const uint8_t report[] = {1, 2, 3};
    LOG_DEBUG("%d", ++evaluated);
    LOG_ERROR("%d", ++evaluated);
    LOG_HEXDUMP(Log::LEVEL_DEBUG, (++evaluated, report), sizeof report);
    if (evaluated != 0)
        std::_Exit(4);
    {
        TRACE_FUNCTION();   // built at the initial level 5
        if (FunctionTracer::m_Level.load() != 1)
            std::_Exit(5);
        Log::init(5);
    }
    char text[512] = {};
    const ssize_t n = read(fds[0], text, sizeof text - 1);
    const bool exitLine = n > 0 && std::strstr(text, "1 <- statementsBeforeInit (time micros: 0)") != nullptr;
    std::_Exit(exitLine && FunctionTracer::m_Level.load() == 0 ? 0 : 1);
}

// Before Log::init no statement can print, so none evaluates its arguments or formats
// anything (a hex dump of every report would otherwise be built for nothing), and a
// tracer reads no clock: one entered before init and left after it shows 0 micros.
TEST(LogBeforeInit, StatementsFormatNothingAndTracersReadNoClock)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(statementsBeforeInit(), ::testing::ExitedWithCode(0), "");
}

// The process name is the base name of the whole executable path, cut to 47
// characters, also when the path is far longer than the name. The test runs a copy of
// this program at such a path; the copy prints one line and checks its name part.
TEST(LogProcessName, BaseNameOfALongPathCutTo47)
{
    if (const char* expected = std::getenv("DM_TEST_EXPECT_PROCESS_NAME")) {
        LogCapture& capture = LogCapture::instance();
        Log::printf(LogRecord(1, "*", "f", "f.cpp", 1), "x");
        std::string line = capture.drain();
        EXPECT_NE(line.find(std::string("] ") + expected + "/"), std::string::npos) << line;
        return;
    }

    char dirTemplate[] = "/tmp/dm_log_name_XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    std::string dir = dirTemplate;
    std::vector<std::string> made = {dir};
    for (int i = 0; i < 5; ++i) {
        dir += "/" + std::string(60, char('a' + i));
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        made.push_back(dir);
    }
    const std::string name = "program_with_a_name_longer_than_the_forty_seven_characters_kept";
    std::string copy = dir + "/" + name;
    {
        std::ifstream in("/proc/self/exe", std::ios::binary);
        std::ofstream out(copy, std::ios::binary);
        out << in.rdbuf();
    }
    ASSERT_EQ(chmod(copy.c_str(), 0700), 0);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back("DM_TEST_EXPECT_PROCESS_NAME=" + name.substr(0, 47));
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(&e[0]);
    envp.push_back(nullptr);
    std::string filter = "--gtest_filter=LogProcessName.BaseNameOfALongPathCutTo47";
    char* argv[] = {&copy[0], &filter[0], nullptr};
    pid_t child = -1;
    ASSERT_EQ(posix_spawn(&child, copy.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    unlink(copy.c_str());
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        rmdir(it->c_str());
}

} // namespace
