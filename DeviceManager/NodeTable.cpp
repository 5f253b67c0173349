// The node table's transitions (see the header for the states). Every method takes the
// lock once, changes records, and leaves the I/O and the callbacks to its caller.
#include "DeviceManager/NodeTable.h"

namespace KRVDeviceManager {

// ---- arrivals --------------------------------------------------------------------------

uint64_t NodeTable::arrive(const std::wstring& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Record& record = m_records[key];
    // The node of a removed path is back: it may be opened again, and its next removal
    // is told. One the application took out is back too, as a new arrival.
    unmarkRemoved(record);
    record.takenOut = false;
    if (record.state == State::Removed || record.state == State::TakenOut)
        record.state = State::Arriving;
    record.arrival = ++m_count;
    return record.arrival;
}

bool NodeTable::arrivalIsCurrent(const std::wstring& key, uint64_t ticket)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_records.find(key);
    return it != m_records.end() && it->second.arrival == ticket;
}

bool NodeTable::endArrival(const std::wstring& key, uint64_t ticket)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_records.find(key);
    if (it == m_records.end() || it->second.arrival != ticket)
        return false;
    it->second.arrival = 0;
    forgetIfIdle(it);
    return true;
}

// ---- opening ---------------------------------------------------------------------------

NodeTable::Lookup NodeTable::findOrBeginOpen(const std::wstring& key, bool nodeListed, Meet meet)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        auto it = m_records.find(key);
        if (it != m_records.end() && it->second.state == State::Present)
            return {DeviceRef::share(it->second.device.get()), 0};
        // A node that is gone is not opened again, even while the HID layer still holds
        // it open for the devices the application keeps, and even while udev still lists
        // it: its removal may be told before its node goes.
        if (!nodeListed || (it != m_records.end() && it->second.removal != 0))
            return {};
        if (it == m_records.end())
            break;
        Record& record = it->second;
        if (meet == Meet::Skip && (record.state == State::Opening || record.arrival != 0)) {
            // The arrival on its way announces the node; an opening without one is
            // told to, since this listing's caller never hears of the node.
            if (record.state == State::Opening)
                record.announceOnEntry = true;
            return {};
        }
        if (record.state != State::Opening)
            break;
        // Another thread is opening this node: its device, once entered, is this
        // caller's too. An opening that ended without entering it leaves the decision
        // to be made again.
        const uint64_t waited = record.opening;
        m_openingEnded.wait(lock, [this, &key, waited] {
            auto now = m_records.find(key);
            return now == m_records.end() || now->second.opening != waited;
        });
    }
    Record& record = m_records[key];
    record.state = State::Opening;
    record.kind = Kind::Node;
    record.opening = ++m_count;
    record.overtaken = false;
    record.announceOnEntry = false;
    record.announced = false;
    return {DeviceRef(), record.opening};
}

bool NodeTable::beginAttach(const std::wstring& key, uint64_t opening, IDevice* device, bool& stopping)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    stopping = m_stopping;
    auto it = m_records.find(key);
    if (it == m_records.end() || it->second.opening != opening || it->second.overtaken)
        return false;
    it->second.device = DeviceRef::share(device);
    return true;
}

bool NodeTable::finishOpen(const std::wstring& key, uint64_t opening, IDevice* device, bool nodeWent,
                           Effects& effects)
{
    bool entered = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_records.find(key);
        if (it == m_records.end() || it->second.state != State::Opening || it->second.opening != opening)
            return false;
        Record& record = it->second;
        if (record.device)
            effects.released.push_back(std::move(record.device));
        entered = device != nullptr && !record.overtaken && !nodeWent;
        if (entered) {
            record.state = State::Present;
            record.takenOut = false;
            record.device = DeviceRef::share(device);
            // An arrival still on its way announces the node itself.
            if (record.announceOnEntry && record.arrival == 0)
                effects.added.push_back({key, DeviceRef::share(device)});
        } else {
            record.state = record.removal != 0 ? State::Removed
                           : record.takenOut   ? State::TakenOut
                                               : State::Arriving;
        }
        record.opening = 0;
        record.overtaken = false;
        record.announceOnEntry = false;

        // Devices found behind it meanwhile follow it into the table, unless they were
        // disconnected or replaced since.
        for (auto child = m_records.begin(); child != m_records.end();) {
            Record& parked = child->second;
            if (parked.state != State::Parked || parked.base != key) {
                ++child;
                continue;
            }
            if (entered && m_stillConnected(device, parked.device.get())) {
                enterConnected(child->first, parked, effects);
                ++child;
            } else {
                effects.dropped.push_back({std::move(parked.device), Kind::Connected});
                child = m_records.erase(child);
            }
        }
        if (!entered)
            forgetIfIdle(m_records.find(key));
    }
    m_openingEnded.notify_all();
    return entered;
}

// ---- devices behind a base -------------------------------------------------------------

NodeTable::Connection NodeTable::connect(const std::wstring& path, DeviceRef device, const std::wstring& baseKey,
                                         IDevice* base, Effects& effects)
{
    Connection connection;
    std::lock_guard<std::mutex> lock(m_mutex);
    bool basePresent = baseKey.empty();
    if (!baseKey.empty()) {
        auto it = m_records.find(baseKey);
        const bool found = it != m_records.end() && it->second.device.get() == base;
        basePresent = found && it->second.state == State::Present;
        const bool baseOpening = found && it->second.state == State::Opening && !it->second.overtaken;
        if (!basePresent && !baseOpening) {
            // The base has gone: the device goes, and the base lets go of every device
            // behind it (the device's own reference keeps the base alive until then).
            DeviceRef heldBase = DeviceRef::share(base);
            effects.dropped.push_back({std::move(device), Kind::Connected});
            effects.dropped.push_back({std::move(heldBase), Kind::Node});
            connection.baseGone = true;
            return connection;
        }
    }
    // Disconnected before it got here: the disconnect found nothing to drop and
    // announced the removal already.
    if (!baseKey.empty() && !m_stillConnected(base, device.get())) {
        effects.dropped.push_back({std::move(device), Kind::Connected});
        return connection;
    }
    Record& record = m_records[path];
    connection.held = true;
    // Connected again where a device's removal was told: this one's is told in its turn.
    unmarkRemoved(record);
    if (record.device) {
        connection.replaced = true;
        // Replaced: nothing answers the earlier object any more.
        if (record.state == State::Present)
            effects.endWaits.push_back(DeviceRef::share(record.device.get()));
        effects.dropped.push_back({std::move(record.device), Kind::Connected});
    }
    record = Record();
    record.kind = Kind::Connected;
    record.base = baseKey;
    record.device = std::move(device);
    if (basePresent)
        enterConnected(path, record, effects);
    else
        record.state = State::Parked;
    return connection;
}

void NodeTable::enterConnected(const std::wstring& path, Record& record, Effects& effects)
{
    record.state = State::Present;
    record.settingUp = true;
    effects.setUps.push_back({path, DeviceRef::share(record.device.get())});
}

bool NodeTable::holdsAnother(const std::wstring& path, IDevice* device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_records.find(path);
    return it != m_records.end() && it->second.state == State::Present && it->second.device.get() != device;
}

// ---- removals --------------------------------------------------------------------------

void NodeTable::remove(const std::wstring& key, const std::wstring& announcedPath, bool nodeGone, Effects& effects)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_records.find(key);
    // Told already, and not arrived since: a catch-up that read the node as present
    // meets udev's own removal, or udev's removal comes after a catch-up's.
    if (it != m_records.end() && it->second.removal != 0)
        return;
    effects.removed.push_back(announcedPath);
    if (it == m_records.end() && !nodeGone)
        return;
    if (it == m_records.end())
        it = m_records.emplace(key, Record()).first;
    Record& record = it->second;
    // A device behind a base has no node to come back: its removal, once told, is
    // remembered until it is connected again (a disconnect its base's reader read just
    // before the base went may come after the base's removal told it).
    if (nodeGone || record.kind == Kind::Connected) {
        markRemoved(record, key);
        record.arrival = 0;   // an arrival still on its way is overtaken
        record.takenOut = false;
    }
    dropConnectedOf(key, true, effects);
    switch (record.state) {
    case State::Opening:
        // It never enters the table; its set-up ends now.
        record.overtaken = true;
        if (record.device)
            effects.endWaits.push_back(DeviceRef::share(record.device.get()));
        return;
    case State::Present:
    case State::Parked:
        takeOut(record, effects);
        break;
    case State::Arriving:
    case State::TakenOut:
    case State::Removed:
        break;
    }
    record.settingUp = record.announcementHeld = record.announced = false;
    record.state = record.removal != 0 ? State::Removed : record.takenOut ? State::TakenOut : State::Arriving;
    forgetIfIdle(it);
}

void NodeTable::dropConnectedOf(const std::wstring& key, bool announce, Effects& effects)
{
    std::vector<std::wstring> told;
    for (auto it = m_records.begin(); it != m_records.end();) {
        Record& record = it->second;
        if (record.kind != Kind::Connected || record.base != key || !record.device) {
            ++it;
            continue;
        }
        if (announce && record.state == State::Present) {
            effects.removed.push_back(it->first);
            told.push_back(it->first);
        }
        takeOut(record, effects);
        it = m_records.erase(it);
    }
    // Its own disconnect, read by the base's reader before the base went, may still come.
    for (const std::wstring& path : told) {
        Record& record = m_records[path];
        record.kind = Kind::Connected;
        record.base = key;
        record.state = State::Removed;
        markRemoved(record, path);
    }
}

void NodeTable::takeOut(Record& record, Effects& effects)
{
    effects.endWaits.push_back(DeviceRef::share(record.device.get()));
    effects.dropped.push_back({std::move(record.device), record.kind});
}

bool NodeTable::tryTake(const std::wstring& key, bool& busy, Effects& effects)
{
    std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
    busy = !lock.owns_lock();
    if (busy)
        return false;
    auto it = m_records.find(key);
    if (it == m_records.end() || it->second.state != State::Present)
        return false;
    Record& record = it->second;
    if (record.kind == Kind::Connected) {
        takeOut(record, effects);
        m_records.erase(it);
        return true;
    }
    // A base's devices go with it: each holds the base, and the base's store holds them.
    dropConnectedOf(key, false, effects);
    takeOut(record, effects);
    // Udev still lists the node: remembered, so that a catch-up does not take it for an
    // arrival it missed.
    record = Record();
    record.state = State::TakenOut;
    record.takenOut = true;
    return true;
}

// ---- announcements ---------------------------------------------------------------------

DeviceRef NodeTable::announcement(const std::wstring& path, IDevice* device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_records.find(path);
    if (it == m_records.end() || !it->second.device || it->second.device.get() != device)
        return DeviceRef();
    Record& record = it->second;
    // A device behind a base is announced once its set-up is over, so that what the
    // application is told of, it can also find in a listing.
    if (record.state == State::Parked || (record.state == State::Present && record.settingUp)) {
        record.announcementHeld = true;
        return DeviceRef();
    }
    // Once for as long as it stays: a node a listing opened, announced for the listing
    // that left it out, may still have its arrival on the way.
    if (record.state != State::Present || record.announced)
        return DeviceRef();
    record.announced = true;
    return DeviceRef::share(device);
}

bool NodeTable::endSetUp(const std::wstring& path, IDevice* device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_records.find(path);
    if (it == m_records.end() || it->second.device.get() != device || it->second.state != State::Present)
        return false;
    it->second.settingUp = false;
    const bool held = it->second.announcementHeld;
    it->second.announcementHeld = false;
    return held;
}

// ---- the whole table -------------------------------------------------------------------

DeviceRef NodeTable::find(const std::wstring& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_records.find(key);
    if (it == m_records.end() || it->second.state != State::Present)
        return DeviceRef();
    return DeviceRef::share(it->second.device.get());
}

std::vector<DeviceRef> NodeTable::present(bool connectedOnly)
{
    std::vector<DeviceRef> devices;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& entry : m_records) {
        const Record& record = entry.second;
        if (record.state == State::Present && (!connectedOnly || record.kind == Kind::Connected))
            devices.push_back(DeviceRef::share(record.device.get()));
    }
    return devices;
}

std::vector<std::wstring> NodeTable::presentKeys(bool nodesOnly)
{
    std::vector<std::wstring> keys;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& entry : m_records) {
        if (entry.second.state == State::Present && (!nodesOnly || entry.second.kind == Kind::Node))
            keys.push_back(entry.first);
    }
    return keys;
}

std::vector<std::wstring> NodeTable::heldNodeKeys()
{
    std::vector<std::wstring> keys;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& entry : m_records) {
        const Record& record = entry.second;
        if (record.kind != Kind::Node || record.removal != 0)
            continue;
        const bool onItsWay = record.arrival != 0 || (record.state == State::Opening && !record.overtaken);
        if (record.state == State::Present || record.state == State::TakenOut || onItsWay)
            keys.push_back(entry.first);
    }
    return keys;
}

std::vector<DeviceRef> NodeTable::stop()
{
    std::vector<DeviceRef> opening;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    for (const auto& entry : m_records) {
        if (entry.second.state == State::Opening && entry.second.device)
            opening.push_back(DeviceRef::share(entry.second.device.get()));
    }
    return opening;
}

void NodeTable::dropAll(Effects& effects)
{
    std::vector<Dropped> nodes;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_records.begin(); it != m_records.end();) {
        Record& record = it->second;
        if (record.state != State::Present && record.state != State::Parked) {
            ++it;
            continue;
        }
        // Each base after the devices behind it; every wait ends first, so that no
        // teardown waits for a device's answer.
        effects.endWaits.push_back(DeviceRef::share(record.device.get()));
        Dropped dropped{std::move(record.device), record.kind};
        if (record.kind == Kind::Node)
            nodes.push_back(std::move(dropped));
        else
            effects.dropped.push_back(std::move(dropped));
        it = m_records.erase(it);
    }
    for (Dropped& node : nodes)
        effects.dropped.push_back(std::move(node));
}

bool NodeTable::stateOf(const std::wstring& key, State& state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_records.find(key);
    if (it == m_records.end())
        return false;
    state = it->second.state;
    return true;
}

size_t NodeTable::removedCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_removals.size();
}

// ---- records ---------------------------------------------------------------------------

void NodeTable::forgetIfIdle(Records::iterator it)
{
    if (it == m_records.end())
        return;
    const Record& record = it->second;
    const bool idle = (record.state == State::Arriving && record.arrival == 0) ||
                      (record.state == State::Removed && record.removal == 0 && record.arrival == 0);
    if (idle)
        m_records.erase(it);
}

void NodeTable::markRemoved(Record& record, const std::wstring& key)
{
    unmarkRemoved(record);
    record.removal = ++m_count;
    m_removals.emplace(record.removal, key);
    // Bounded by count alone: the oldest removal of all is forgotten first. A path that
    // does come back is forgotten by its arrival.
    while (m_removals.size() > MAX_REMOVED_PATHS) {
        auto oldest = m_removals.begin();
        auto it = m_records.find(oldest->second);
        m_removals.erase(oldest);
        if (it != m_records.end()) {
            it->second.removal = 0;
            forgetIfIdle(it);
        }
    }
}

void NodeTable::unmarkRemoved(Record& record)
{
    if (record.removal == 0)
        return;
    m_removals.erase(record.removal);
    record.removal = 0;
}

}  // namespace KRVDeviceManager
