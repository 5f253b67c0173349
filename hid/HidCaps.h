// The capability records of a device's parsed report descriptor, as the parser builds
// them and the attributes hand them out.
#pragma once

#include <cstdint>

// Callers copy this record as one flat block: fourteen 16-bit fields, no padding.
struct HidCaps {
    uint16_t usagePage;
    uint16_t usage;
    uint16_t inputReportByteLength;
    uint16_t numberInputButtonCaps;
    uint16_t numberInputValueCaps;
    uint16_t numberInputCaps;
    uint16_t outputReportByteLength;
    uint16_t numberOutputButtonCaps;
    uint16_t numberOutputValueCaps;
    uint16_t numberOutputCaps;
    uint16_t featureReportByteLength;
    uint16_t numberFeatureButtonCaps;
    uint16_t numberFeatureValueCaps;
    uint16_t numberFeatureCaps;
};
static_assert(sizeof(HidCaps) == 14 * sizeof(uint16_t), "HidCaps is copied as fourteen 16-bit words");

struct HidButtonCaps {
    uint16_t usagePage;
    uint8_t reportId;
    bool isAlias;
    uint16_t bitField;
    uint16_t linkCollection;
    uint16_t linkUsagePage;
    uint16_t linkUsage;
    bool isRange;
    bool isStringRange;
    bool isDesignatorRange;
    bool isAbsolute;
    uint16_t usage;
    uint16_t dataIndex;
};

struct HidValueCaps {
    uint16_t usagePage;
    uint8_t reportId;
    bool isAlias;
    uint16_t bitField;
    uint16_t linkCollection;
    uint16_t linkUsagePage;
    uint16_t linkUsage;
    bool isRange;
    bool isStringRange;
    bool isDesignatorRange;
    bool isAbsolute;
    bool hasNull;
    uint16_t bitSize;
    uint16_t reportCount;
    uint32_t unitsExp;
    uint32_t units;
    int32_t logicalMin;
    int32_t logicalMax;
    int32_t physicalMin;
    int32_t physicalMax;
    // A single usage: usage, stringIndexOrDesignatorMin, designatorIndexOrMax,
    // dataIndex, then four unused words. A range: usage (minimum), usageMax,
    // stringMin, stringMax, stringIndexOrDesignatorMin, designatorIndexOrMax,
    // dataIndex, dataIndexMax.
    uint16_t words[8];
};
