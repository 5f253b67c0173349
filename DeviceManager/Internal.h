// InterfaceQueryBase: the part of every query object that knows the object being
// queried and cross-casts it to the interface asked for. Takes no reference and
// transfers no ownership: answers are borrowed from the queried object.
#pragma once

#include <cassert>
#include <type_traits>

template <class T>
class InterfaceQueryBase {
public:
    // The owner binds its own T facet once, in its constructor.
    void SetQueriedPtrX(T* p)
    {
        assert(p != __null);   // spelt so that the failure reads "p != __null"
        m_queried = p;
    }

    // Stores the queried object viewed as IX (null when it does not implement IX or
    // nothing is bound) and answers whether that view exists. A null out-pointer
    // comes from the caller, so it is refused rather than trusted.
    template <class IX>
    bool queryX(IX** pp) const
    {
        if (pp == nullptr)
            return false;
        if constexpr (std::is_same_v<IX, T>)
            *pp = m_queried;
        else
            *pp = dynamic_cast<IX*>(m_queried);
        return *pp != nullptr;
    }

protected:
    InterfaceQueryBase() = default;
    ~InterfaceQueryBase() = default;

private:
    T* m_queried = nullptr;
};
