// The frame every console handler shares, and the generic handlers built on it.
// Included by the files that instantiate handlers; never by the library.
#pragma once

#include "console/ConsoleStream.h"
#include "console/DMWorker.h"

// The interface and value type of a getter or setter member of a command interface.
template <class Member>
struct MemberTraits;
template <class C, class T>
struct MemberTraits<DMResult (C::*)(T&)> {
    using Interface = C;
    using Value = T;
};
template <class C, class T>
struct MemberTraits<DMResult (C::*)(T&) const> {
    using Interface = C;
    using Value = T;
};
template <class C, class T>
struct MemberTraits<DMResult (C::*)(T)> {
    using Interface = C;
    using Value = T;
};

template <class Interface, class Fn>
void DMWorker::withInterface(Fn fn, const char* missing, CommandAnswer answer)
{
    std::lock_guard<std::mutex> guard(mutex);
    if (!selectedDevice)
        return;
    IHostCommand* command = nullptr;
    const DMResult result = selectedDevice->getHostCommand(&command);
    if (!command)
        return;
    if (answer == CommandAnswer::MustSucceed && result != DM_RESULT_SUCCESS)
        return;
    // The command object implements its extension interfaces itself; a cross-cast
    // finds the ones it has.
    Interface* facet = dynamic_cast<Interface*>(command);
    if (!facet) {
        if (missing)
            console::out() << missing;
        return;
    }
    fn(*facet);
}

template <class Getter>
void DMWorker::showFlag(Getter getter, const std::string& label)
{
    using Interface = typename MemberTraits<Getter>::Interface;
    withInterface<Interface>([&](Interface& facet) {
        bool value = false;
        DMResult result = (facet.*getter)(value);
        if (result != DM_RESULT_SUCCESS)
            console::out() << "Failed to get " << label << "\n";
        else
            console::out() << label << ": " << (value ? "ON" : "OFF") << "\n";
    });
}

template <class Setter>
void DMWorker::changeFlag(bool value, Setter setter, const std::string& label)
{
    using Interface = typename MemberTraits<Setter>::Interface;
    withInterface<Interface>([&](Interface& facet) {
        DMResult result = (facet.*setter)(value);
        if (result == DM_RESULT_SUCCESS)
            console::out() << "Setting " << label << " changing to: " << (value ? "ON" : "OFF") << "\n";
        else
            console::out() << "Failed to change settings " << label << "\n";
    });
}
