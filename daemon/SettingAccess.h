// How a setting id reaches one getter and one setter of the command interfaces: the
// shape of every row is written once here, and the tables list only the operations.
// A getter hands its operation a zeroed value and copies it out only on success.
#pragma once

#include <cstdint>
#include <type_traits>

#include "CommandFacets.h"
#include "DaemonOutput.h"

template <class M>
struct GetterOf;
template <class C, class A>
struct GetterOf<DMResult (C::*)(A&)> {
    using Interface = C;
    using Value = A;
};
template <class C, class A>
struct GetterOf<DMResult (C::*)(A&) const> {
    using Interface = C;
    using Value = A;
};

template <class M>
struct SetterOf;
template <class C, class A>
struct SetterOf<DMResult (C::*)(A)> {
    using Interface = C;
    using Value = A;
};

using SettingGetter = DMResult (*)(IHostCommand*, int32_t&);
using SettingSetter = DMResult (*)(IHostCommand*, int32_t);

struct SettingRow {
    int id;
    SettingGetter get;   // null: a get fails
    SettingSetter set;   // null: a set does nothing
};

template <auto Get>
DMResult getThrough(IHostCommand* command, int32_t& out)
{
    using Traits = GetterOf<decltype(Get)>;
    auto* facet = commandFacet<typename Traits::Interface>(command);
    if (facet == nullptr)
        return DM_RESULT_FAIL;
    typename Traits::Value value{};
    DMResult result = (facet->*Get)(value);
    if constexpr (std::is_same_v<typename Traits::Value, bool> &&
                  std::is_same_v<typename Traits::Interface, IAdvanceSettings>) {
        if (result != DM_RESULT_SUCCESS)
            moxPrint("[MOX-DM] getSettingsBool Failed %d \n", result);
    }
    if (result == DM_RESULT_SUCCESS)
        out = static_cast<int32_t>(value);
    return result;
}

template <auto Set>
DMResult setThrough(IHostCommand* command, int32_t in)
{
    using Traits = SetterOf<decltype(Set)>;
    auto* facet = commandFacet<typename Traits::Interface>(command);
    if (facet == nullptr)
        return DM_RESULT_FAIL;
    if constexpr (std::is_same_v<typename Traits::Value, bool>)
        return (facet->*Set)(in != 0);
    else
        return (facet->*Set)(static_cast<typename Traits::Value>(in));
}

// One row whose get and set name the same setting.
template <auto Get, auto Set>
constexpr SettingRow settingRow(int id)
{
    return SettingRow{id, &getThrough<Get>, &setThrough<Set>};
}
