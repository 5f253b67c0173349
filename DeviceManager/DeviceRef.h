// One counted reference of a device, given back when its holder goes. The library's
// own references are held this way, so that whose reference is whose shows in the type
// rather than in comments beside AddRef and Release.
#pragma once

#include <utility>

#include "DeviceManager/IDeviceManager.h"

namespace KRVDeviceManager {

template <class T>
class Ref {
public:
    Ref() = default;
    // Takes over a reference the caller owns.
    static Ref adopt(T* device)
    {
        Ref ref;
        ref.m_device = device;
        return ref;
    }
    // Adds a reference to one the caller holds through a counted reference of its own
    // (never from a bare pointer: the count may already be 0 there).
    static Ref share(T* device)
    {
        if (device != nullptr)
            device->AddRef();
        return adopt(device);
    }

    ~Ref() { reset(); }
    Ref(Ref&& other) noexcept : m_device(other.release()) {}
    template <class U>
    Ref(Ref<U>&& other) noexcept : m_device(other.release())
    {
    }
    Ref& operator=(Ref&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_device = other.release();
        }
        return *this;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    T* get() const { return m_device; }
    T* operator->() const { return m_device; }
    explicit operator bool() const { return m_device != nullptr; }
    // Hands the reference to the caller.
    T* release() { return std::exchange(m_device, nullptr); }
    void reset()
    {
        if (T* device = std::exchange(m_device, nullptr))
            device->Release();
    }

private:
    T* m_device = nullptr;
};

using DeviceRef = Ref<IDevice>;

}  // namespace KRVDeviceManager
