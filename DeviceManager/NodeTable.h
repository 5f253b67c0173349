// The life of every device the manager knows, one record per path, under one lock.
//
// A hidraw node's record goes through these states:
//
//   (none) --arrive--> Arriving --beginOpen--> Opening --finishOpen--> Present --take--> TakenOut
//                                                 |                       |                 |
//                                               remove                  remove            remove
//                                                 v                       v                 v
//                                          (overtaken: enters          Removed           Removed
//                                           nothing) ---finishOpen---> Removed
//
//   Removed, TakenOut --arrive--> Arriving
//   TakenOut --beginOpen--> Opening, which enters it (Present) or, entering nothing,
//   leaves it TakenOut
//
// Removed: the node's removal was told, by udev or by a catch-up with udev's list that
// found the node gone before udev's own removal came. It is not opened again, and its
// removal is not told again, whoever asks, until the node arrives again.
// TakenOut: the application took the device out (removeDevice) while udev still lists
// its node. A catch-up leaves it be rather than take it for a lost arrival; getDevice
// opens it again as a node of its own. Its removal, or a catch-up that finds it gone,
// ends the mark as any removal does.
//
// A node present before the manager was built has no arrival: the first listing or
// getDevice(path) opens it (none -> Opening). A device behind a base has a record of its
// own, keyed by its path, that names its base: Parked while the base is still being
// opened, then Present (with its set-up running, then over) once the base is entered;
// it leaves with its base or on its own disconnect, whichever comes first, and is then
// Removed until it is connected again: the other one, coming later, is not told again.
//
// Each transition is one method. It changes the records and answers, as Effects, what
// the caller must do once the lock is given back: end the waits of sessions whose node
// went, start set-ups, give up references, and announce arrivals and removals. Nothing
// is called on a device under the lock but AddRef and Release of a reference that is
// not the last.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "DeviceManager/DeviceRef.h"

namespace KRVDeviceManager {

class NodeTable {
public:
    enum class State {
        Arriving,   // udev told of the node; its arrival is on its way to opening it
        Opening,    // a thread is opening and setting up the node
        Parked,     // a device behind a base that is still being opened
        Present,    // in the table: listed, found, announced
        TakenOut,   // the application took it out while udev lists it: no lost arrival
        Removed,    // its removal was told: not opened nor told again until it arrives again
    };
    // A node of its own (a Device), or a device behind a base (a ConnectedDevice).
    enum class Kind { Node, Connected };

    // Removed paths remembered at most (the oldest go first): re-plugged devices get new
    // paths, so the records would otherwise grow for good.
    static constexpr size_t MAX_REMOVED_PATHS = 256;

    struct Dropped {
        DeviceRef device;
        Kind kind;   // a node's connected devices go before the node's own reference
    };
    struct Named {
        std::wstring path;
        DeviceRef device;
    };
    // What a transition leaves to its caller, in the order it is to be done.
    struct Effects {
        std::vector<DeviceRef> endWaits;       // their node is gone: every wait ends now
        std::vector<Named> setUps;             // devices behind a base, entered: set them up
        std::vector<DeviceRef> released;       // references given up; never a device's last
        std::vector<Dropped> dropped;          // left the table for good
        std::vector<Named> added;              // announce these arrivals
        std::vector<std::wstring> removed;     // announce these removals
    };

    // Whether `child` is still connected behind the node `base`: not disconnected or
    // replaced since it was found. Asked under the table's lock.
    using StillConnected = std::function<bool(IDevice* base, IDevice* child)>;
    explicit NodeTable(StillConnected stillConnected) : m_stillConnected(std::move(stillConnected)) {}
    NodeTable(const NodeTable&) = delete;
    NodeTable& operator=(const NodeTable&) = delete;

    // ---- arrivals (the hidraw monitor) ----
    // Udev told of the node: a removal or a taking out is forgotten, and the arrival's
    // ticket answered. A later arrival or a removal overtakes it.
    uint64_t arrive(const std::wstring& key);
    bool arrivalIsCurrent(const std::wstring& key, uint64_t ticket);
    // The arrival's thread is done; answers whether it was still current (so announces).
    bool endArrival(const std::wstring& key, uint64_t ticket);

    // ---- opening (getDevice, listings, arrivals) ----
    // How a caller meets a node that another thread is opening, or whose arrival is on
    // its way: it waits for that opening, or (a listing) it leaves the node out, which
    // has the node announced once it enters.
    enum class Meet { Wait, Skip };
    struct Lookup {
        DeviceRef found;        // present already
        uint64_t opening = 0;   // the caller is to open the node under this number
    };
    // nodeListed: udev knows the node at the path. A removed node is refused.
    Lookup findOrBeginOpen(const std::wstring& key, bool nodeListed, Meet meet);
    // The opening has built its device and is about to set it up: from here a removal
    // ends the set-up's waits. False when the node went meanwhile. `stopping` tells
    // whether the manager is going (the set-up then waits for nothing).
    bool beginAttach(const std::wstring& key, uint64_t opening, IDevice* device, bool& stopping);
    // The opening is over. `device`, when not null, is to be entered unless the node went
    // (`nodeWent`: its reader saw it go); the table then takes a reference of its own.
    // Devices parked behind it follow it in while still connected. Answers whether it
    // was entered.
    bool finishOpen(const std::wstring& key, uint64_t opening, IDevice* device, bool nodeWent, Effects& effects);

    // ---- devices behind a base ----
    // A device found behind the base of `baseKey` (empty: no base to follow), with the
    // reference the table is to own. Entered at once when the base is present and the
    // device still connected (asked under the lock, which a disconnect takes after the
    // base let the device go); parked while the base is being opened; dropped with a
    // reference of `base`, whose devices go too, when the base is gone.
    struct Connection {
        bool baseGone = false;   // dropped with its base
        bool replaced = false;   // another device was held under the path
        bool held = false;       // entered or parked
    };
    Connection connect(const std::wstring& path, DeviceRef device, const std::wstring& baseKey, IDevice* base,
                       Effects& effects);
    // Whether the table holds a device other than `device` under `path` (one parked
    // there is replaced by connect without a word: it was never announced).
    bool holdsAnother(const std::wstring& path, IDevice* device);

    // ---- removals ----
    // The device of `key` is gone, with every device behind it. `nodeGone`: udev removed
    // the node, which is not opened again until it arrives again. `announcedPath` is the
    // path the removal is announced under. A node whose removal was told already, and
    // which has not arrived since, is not told again.
    void remove(const std::wstring& key, const std::wstring& announcedPath, bool nodeGone, Effects& effects);
    // Takes the device of `key` out without announcing anything, a base with every
    // device behind it; false when there is none or (`busy`) when the lock is held by
    // another thread. A node is left TakenOut.
    bool tryTake(const std::wstring& key, bool& busy, Effects& effects);

    // ---- announcements ----
    // The device to announce under `path`, when the table holds `device` there, its
    // set-up is over and it was not announced yet; while its set-up runs, the
    // announcement is held until it ends.
    DeviceRef announcement(const std::wstring& path, IDevice* device);
    // A device's set-up is over; answers whether an announcement was held for it.
    bool endSetUp(const std::wstring& path, IDevice* device);

    // ---- the whole table ----
    DeviceRef find(const std::wstring& key);
    // The present devices, those behind a base when `connectedOnly`, in path order.
    std::vector<DeviceRef> present(bool connectedOnly);
    // The keys of the present devices in key order: only nodes of their own (no device
    // behind a base) when `nodesOnly`.
    std::vector<std::wstring> presentKeys(bool nodesOnly);
    // The keys, in key order, of the nodes the table takes for there, whose removal a
    // catch-up must make up for when udev no longer lists them: present, taken out, or
    // on their way in (arriving or being opened) and not removed since.
    std::vector<std::wstring> heldNodeKeys();
    // The manager is going: answers the devices being opened, whose waits are to end.
    std::vector<DeviceRef> stop();
    // Every present or parked device leaves the table (each base after those behind it),
    // its waits ended.
    void dropAll(Effects& effects);

    // Inspection, for tests and the log.
    bool stateOf(const std::wstring& key, State& state);
    size_t removedCount();

private:
    struct Record {
        State state = State::Arriving;
        Kind kind = Kind::Node;
        std::wstring base;          // the base's key, for a device behind a base
        DeviceRef device;           // Opening: once built; Parked and Present: the table's
        uint64_t arrival = 0;       // the arrival on its way (0: none); it announces the node
        uint64_t opening = 0;       // Opening: which opening
        uint64_t removal = 0;       // a removal in effect (0: none), by order of removal
        bool overtaken = false;     // Opening: removed meanwhile, so it enters nothing
        bool announceOnEntry = false;   // Opening: a listing left it out
        bool settingUp = false;     // a device behind a base whose set-up has not ended
        bool announcementHeld = false;
        bool announced = false;     // Present: announced already
        bool takenOut = false;      // TakenOut, or Opening from there: it goes back if not entered
    };
    using Records = std::map<std::wstring, Record>;

    // A record with nothing left to say goes.
    void forgetIfIdle(Records::iterator it);
    void markRemoved(Record& record, const std::wstring& key);
    void unmarkRemoved(Record& record);
    // Takes every device behind the base of `key` out of the table; those present are
    // announced as removed when `announce`.
    void dropConnectedOf(const std::wstring& key, bool announce, Effects& effects);
    // A present or parked record's device leaves the table: its waits end (nothing it
    // waits for is answered any more) and its reference is dropped.
    static void takeOut(Record& record, Effects& effects);
    void enterConnected(const std::wstring& path, Record& record, Effects& effects);

    const StillConnected m_stillConnected;
    std::mutex m_mutex;
    std::condition_variable m_openingEnded;
    Records m_records;
    // The removals in effect by order, for the bound.
    std::map<uint64_t, std::wstring> m_removals;
    uint64_t m_count = 0;   // numbers tickets, openings and removals
    bool m_stopping = false;
};

}  // namespace KRVDeviceManager
