// The lifetime interface of every object handed to applications, and the deleter that
// lets shared pointers hold such objects. An IDisposable is ended only through Release:
// never delete one through this interface (it has no virtual destructor on purpose).
#pragma once

#include "DeviceManager/DMExport.h"

class DM_EXPORT IDisposable {
public:
    // Drops the caller's hold; the object destroys itself when none is left.
    virtual void Release() = 0;

protected:
    IDisposable() = default;
    IDisposable(const IDisposable&) = default;
    IDisposable& operator=(const IDisposable&) = default;
    // Protected and non-virtual: deleting through the interface does not compile.
    ~IDisposable() = default;
};

// For boost::shared_ptr / std::unique_ptr holding interface objects: the last holder
// releases the object instead of deleting it.
struct IDisposableDeleter {
    void operator()(IDisposable* object) const
    {
        if (object)
            object->Release();
    }
};
