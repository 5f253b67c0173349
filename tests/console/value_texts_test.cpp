// The console's value texts at the edges of their tables: values just outside an
// enumeration, gaps inside one, and the texts that differ from their neighbours.
#include <gtest/gtest.h>

#include "console/CommandCatalogue.h"
#include "console/DMWorker.h"

namespace {

TEST(ConsoleValueTexts, EdgesOfTheTables)
{
    struct Case {
        const char* what;
        std::wstring (*text)(int32_t);
        int32_t value;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"result 10", DMWorker::resultText, 10, L"DMRESULT_INVALID_PRODUCT_SERIAL_NO"},
        {"result 11", DMWorker::resultText, 11, L""},
        {"result 12", DMWorker::resultText, 12, L"UNSUPORTED DMResult VALUE"},
        {"result -1", DMWorker::resultText, -1, L"UNSUPORTED DMResult VALUE"},
        {"audio limit 2", DMWorker::audioLimitText, 2, L"Invalid value!"},
        {"anc 1", DMWorker::ancTimeoutText, 1, L"Invalid value!"},
        {"anc 2", DMWorker::ancTimeoutText, 2, L"TWO_HOURS "},
        {"sidetone 3", DMWorker::sidetoneVolumeText, 3, L"Invalid value"},
        {"sensor 1", DMWorker::sensorControlText, 1, L"SENSOR_CONTROL_UNDEFINED            "},
        {"ring tone 3", DMWorker::ringToneText, 3, L"DEVICE_RING_TONE_OFF   "},
        {"orientation 4", DMWorker::volumeControlOrientationText, 4, L"VOLUME_CONTROL_ORIENTATION_LEFTRIGHT_SWAPPED  "},
        {"bandwidth -1", DMWorker::bandwidthText, -1, L"Invalid value!"},
        {"audio state 6", DMWorker::audioStateText, 6, L"AUDIO_STATE_STEREOONWAIT = 6"},
        {"volume tone 3", DMWorker::volumeToneText, 3, L""},
        {"volume tone 2", DMWorker::volumeToneText, 2, L"VOLUME_TONE_MINMAX\n"},
        {"TWA 0", DMWorker::twaPeriodText, 0, L"TWA_PERIOD_UNKNOWN\n"},
        {"TWA 4", DMWorker::twaPeriodText, 4, L"TWA_PERIOD_EIGHT_HOURS\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text(c.value), c.expected) << c.what;
}

// Texts of one conversion are padded to one width where the console lines them up.
TEST(ConsoleValueTexts, PaddedTablesHaveOneWidth)
{
    struct Case {
        const char* what;
        std::wstring (*text)(int32_t);
        int32_t count;
        size_t width;
    };
    const Case cases[] = {
        {"sensor control", DMWorker::sensorControlText, 4, 36},
        {"ring tone", DMWorker::ringToneText, 4, 23},
        {"active call ring", DMWorker::activeCallRingText, 3, 33},
        {"active call audio", DMWorker::activeCallAudioText, 3, 24},
        {"line type", DMWorker::lineTypeText, 3, 18},
        {"sidetone", DMWorker::sidetoneVolumeText, 3, 29},
    };
    for (const Case& c : cases) {
        for (int32_t v = 0; v < c.count; ++v)
            EXPECT_EQ(c.text(v).size(), c.width) << c.what << " " << v;
    }
}

// Every accepted word leads somewhere, and close misses do not.
TEST(ConsoleCatalogue, WordsAreWholeAndCaseSensitive)
{
    for (const char* word : {"aa", "get autoanswer", "gst mute reminder aleart", "get antistartle Enhannhanced",
                             "set Charge wearingsensorm off", "tr71g", "enablelq", "sani", "set audio state"})
        EXPECT_NE(findCommand(word), nullptr) << word;
    for (const char* word : {"AA", "aa ", " aa", "get pcband", "aaonsff", "aseon", "get antistartle e", "cid on"})
        EXPECT_EQ(findCommand(word), nullptr) << word;
}

} // namespace
