// The device-config table and its lookup: which products get which family classes,
// and that lookups never change the table.
#include <gtest/gtest.h>

#include "DeviceManager/DeviceConfig.h"

namespace {

using namespace KRVDeviceManager;

TEST(DeviceConfig, RowsNameTheVariantClasses)
{
    struct Case {
        uint16_t productId;
        const wchar_t* family;
        const wchar_t* command;
        const wchar_t* events;
    };
    const Case cases[] = {
        {0xE941, L"Gulm", L"GulmCommand", L"GulmEvent"},
        {0xE951, L"Gulm", L"GulmCommand", L"GulmEvent"},
        {0xE942, L"Gulm", L"GulmCommand", L"GulmEvent"},
        {0xE952, L"Gulm", L"GulmCommand", L"GulmEvent"},
        {0xEA41, L"Thuvaros", L"ThuvarosCommand", L"ThuvarosEvent"},
        {0xEA51, L"Thuvaros", L"ThuvarosCommand", L"ThuvarosEvent"},
    };
    for (const Case& c : cases) {
        boost::shared_ptr<DeviceConfig> config;
        ASSERT_EQ(findDeviceConfig(c.productId, config), 0) << std::hex << c.productId;
        ASSERT_TRUE(config);
        EXPECT_TRUE(config->isValid());
        EXPECT_EQ(config->getFamily(), c.family);
        EXPECT_EQ(std::wstring(config->getHostCommandClass()), c.command);
        EXPECT_EQ(std::wstring(config->getEventsClass()), c.events);
        EXPECT_EQ(config->getUsagePage(), L"FFA0");
        EXPECT_EQ(std::wstring(config->getWriteDelay()), L"");
    }
    EXPECT_EQ(getDeviceConfigTable().size(), 6u);
}

TEST(DeviceConfig, ProductWithoutRowLeavesOutAndTableUntouched)
{
    boost::shared_ptr<DeviceConfig> config(new DeviceConfig());
    DeviceConfig* before = config.get();
    for (uint16_t productId : {uint16_t(0x0111), uint16_t(0x0B60), uint16_t(0)}) {
        EXPECT_EQ(findDeviceConfig(productId, config), 1);
        EXPECT_EQ(config.get(), before);
    }
    EXPECT_EQ(getDeviceConfigTable().size(), 6u);
    EXPECT_FALSE(DeviceConfig().isValid());
}

// The skipped product never reads the table, even one that has a row for its key; its
// neighbour with a planted row shows the planted rows are otherwise found.
TEST(DeviceConfig, SkippedProductIgnoresARowForItsKey)
{
    std::map<std::wstring, DeviceConfig> table = getDeviceConfigTable();
    for (const wchar_t* key : {L"B60", L"B61"})
        table[key] = DeviceConfig(key, L"FFA0", L"Gulm", L"GulmEvent", L"GulmCommand", L"", L"");
    struct Case {
        uint16_t productId;
        int result;
    };
    for (const Case& c : {Case{0x0B60, 1}, Case{0x0B61, 0}, Case{0xEA41, 0}}) {
        boost::shared_ptr<DeviceConfig> config;
        EXPECT_EQ(findFamilyRow(c.productId, table, config), c.result) << std::hex << c.productId;
        EXPECT_EQ(bool(config), c.result == 0) << std::hex << c.productId;
    }
    boost::shared_ptr<DeviceConfig> config;
    EXPECT_EQ(findConfigRow(0x0B60, table, config), 0);
    EXPECT_EQ(getDeviceConfigTable().size(), 6u);
}

TEST(DeviceConfig, KeysAndDelaysAreReadStrictly)
{
    EXPECT_EQ(productKey(0xE941), L"E941");
    EXPECT_EQ(productKey(0x0B60), L"B60");
    EXPECT_EQ(parseWriteDelay(L"25"), 25);
    EXPECT_EQ(parseWriteDelay(L"abc"), 0);
    EXPECT_EQ(parseWriteDelay(L"12ms"), 0);
    EXPECT_EQ(parseWriteDelay(L""), 0);
    EXPECT_EQ(parseWriteDelay(nullptr), 0);
}

}  // namespace
