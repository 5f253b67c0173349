// The result of nearly every operation of the library.
#pragma once

#include <cstdint>

// Every public header of the library is C++17. A CMake build that links
// devicemanager::devicemanager is given C++17 by the package; any other build says it.
#if __cplusplus < 201703L
#error "the device manager's headers need C++17: compile with -std=c++17 or later"
#endif

// Stored as 32 bits like every enumeration of the vocabulary: results travel in
// records and out-parameters at that width.
enum DMResult : int32_t {
    DM_RESULT_SUCCESS = 0,
    DM_RESULT_FAIL = 1,
    DM_RESULT_BUFFER_TOO_SMALL = 2,
    DM_RESULT_ILLEGAL_ARGUMENT = 3,
    DM_RESULT_NOT_FOUND = 4,
    DM_RESULT_NOT_SUPPORTED = 5,
    DM_RESULT_DATA_NOT_AVAILABLE = 6,
    DM_RESULT_BUSY = 7,
    DM_RESULT_USAGE_NOT_FOUND = 8,
    DM_RESULT_NOT_IMPLEMENTED = 9,
    DMRESULT_INVALID_PRODUCT_SERIAL_NO = 10
};
