// Test support shared by every test executable, which the build force-includes into
// each test source (dm_test_support): a failed EXPECT_EQ on results then shows
// "DM_RESULT_NOT_SUPPORTED (5)" rather than a bare 5. GoogleTest finds PrintTo by
// argument-dependent lookup, so it sits beside DMResult in the global namespace.
#pragma once

#include <ostream>

#include "Utility/DMEnums.h"
#include "Utility/DMResult.h"

inline void PrintTo(DMResult value, std::ostream* out)
{
    *out << toString(value) << " (" << static_cast<int>(value) << ")";
}
