// An empty base that forbids copying and assigning its derived classes.
// Adds no state and no virtual functions.
#pragma once

namespace Korvane {
namespace Embedded {

class noncopyable {
protected:
    noncopyable() {}
    ~noncopyable() {}

public:
    noncopyable(const noncopyable&) = delete;
    noncopyable& operator=(const noncopyable&) = delete;
};

} // namespace Embedded
} // namespace Korvane
