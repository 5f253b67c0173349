// Failure messages name results: the printer every test executable is built with.
#include <gtest/gtest.h>

#include "Utility/DMResult.h"

TEST(ResultPrinter, FailureMessagesNameTheResult)
{
    EXPECT_EQ(::testing::PrintToString(DM_RESULT_NOT_SUPPORTED), "DM_RESULT_NOT_SUPPORTED (5)");
    // Results the vocabulary has no name for still show their number.
    EXPECT_EQ(::testing::PrintToString(DM_RESULT_BUSY), "ERROR (7)");
}
