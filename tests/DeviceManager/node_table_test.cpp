// The node table on its own, without threads or devices: one sequence of hot-plug
// events per case, and after each step what the table answers its caller (sessions to
// end, set-ups to start, references given up, arrivals and removals to announce) and
// the state the path is left in. The caller's references are counted, so that a case
// sees whether the table still holds anything once a device is gone.
#include <functional>
#include <future>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceManager/NodeTable.h"
#include "stub_device.h"
#include "Utility/Waiting.h"

namespace {

using KRVDeviceManager::DeviceRef;
using KRVDeviceManager::NodeTable;
using State = NodeTable::State;
using Kind = NodeTable::Kind;

// Only its references are asked of it.
class CountedStandIn final : public dmtest::StubDevice {
public:
    explicit CountedStandIn(std::string name) : name(std::move(name)) {}
    std::string name;
};

const std::wstring kBase = L"/sys/hidraw0";
const std::wstring kHeadset = L"/sys/hidraw016000";
const std::wstring kOther = L"/sys/hidraw1";

class NodeTableCase;
struct Sequence {
    const char* name;
    std::function<void(NodeTableCase&)> run;
};

void PrintTo(const Sequence& sequence, std::ostream* out)
{
    *out << sequence.name;
}

class NodeTableCase : public ::testing::TestWithParam<Sequence> {
public:
    CountedStandIn base{"base"};
    CountedStandIn headset{"headset"};
    CountedStandIn other{"other"};
    // Which devices their base still serves.
    std::map<IDevice*, bool> served;
    NodeTable table{[this](IDevice*, IDevice* child) { return served[child]; }};

    // What the effects of one step ask of the caller, in the order it does it; the
    // references they carry go with them, as the caller's would.
    std::string told(NodeTable::Effects& effects)
    {
        std::string text;
        auto add = [&text](const std::string& item) { text += (text.empty() ? "" : " ") + item; };
        for (DeviceRef& device : effects.endWaits)
            add("end:" + nameOf(device.get()));
        for (NodeTable::Named& setUp : effects.setUps)
            add("setup:" + nameOf(setUp.device.get()));
        for (DeviceRef& device : effects.released)
            add("release:" + nameOf(device.get()));
        for (NodeTable::Dropped& dropped : effects.dropped)
            add(std::string(dropped.kind == Kind::Node ? "drop-node:" : "drop:") + nameOf(dropped.device.get()));
        for (NodeTable::Named& added : effects.added)
            add("+" + nameOf(added.device.get()));
        for (const std::wstring& removed : effects.removed)
            add("-" + pathName(removed));
        effects = NodeTable::Effects();
        return text;
    }
    std::string state(const std::wstring& key)
    {
        State state;
        if (!table.stateOf(key, state))
            return "none";
        static const char* const names[] = {"arriving", "opening", "parked", "present", "taken out", "removed"};
        return names[static_cast<int>(state)];
    }
    // Opens `key` as a thread would that found nothing there, with `device` built.
    uint64_t beginOpening(const std::wstring& key, IDevice* device)
    {
        NodeTable::Lookup lookup = table.findOrBeginOpen(key, true, NodeTable::Meet::Wait);
        EXPECT_FALSE(lookup.found);
        EXPECT_NE(lookup.opening, 0u);
        bool stopping = true;
        EXPECT_TRUE(table.beginAttach(key, lookup.opening, device, stopping));
        EXPECT_FALSE(stopping);
        return lookup.opening;
    }
    std::string finish(const std::wstring& key, uint64_t opening, IDevice* device, bool expectEntered)
    {
        NodeTable::Effects effects;
        EXPECT_EQ(table.finishOpen(key, opening, device, false, effects), expectEntered);
        return told(effects);
    }
    std::string connect(const std::wstring& path, CountedStandIn& device, const std::wstring& baseKey)
    {
        served[&device] = true;
        device.AddRef();   // the reference the table is to own
        NodeTable::Effects effects;
        table.connect(path, DeviceRef::adopt(&device), baseKey, &base, effects);
        return told(effects);
    }
    std::string remove(const std::wstring& key, bool nodeGone)
    {
        NodeTable::Effects effects;
        table.remove(key, key, nodeGone, effects);
        return told(effects);
    }
    bool announces(const std::wstring& path, IDevice* device) { return static_cast<bool>(table.announcement(path, device)); }
    // Present with base entered.
    void enterBase()
    {
        const uint64_t opening = beginOpening(kBase, &base);
        ASSERT_EQ(finish(kBase, opening, &base, true), "release:base");
    }

private:
    std::string nameOf(IDevice* device) { return device ? static_cast<CountedStandIn*>(device)->name : "null"; }
    static std::string pathName(const std::wstring& path)
    {
        return path == kBase ? "base" : path == kHeadset ? "headset" : path == kOther ? "other" : "?";
    }
};

// ---- the sequences ---------------------------------------------------------------------

void removedDuringItsOpening(NodeTableCase& t)
{
    const uint64_t ticket = t.table.arrive(kBase);
    EXPECT_EQ(t.state(kBase), "arriving");
    const uint64_t opening = t.beginOpening(kBase, &t.base);
    EXPECT_EQ(t.remove(kBase, true), "end:base -base");
    EXPECT_EQ(t.state(kBase), "opening");
    EXPECT_EQ(t.finish(kBase, opening, &t.base, false), "release:base");
    EXPECT_EQ(t.state(kBase), "removed");
    EXPECT_FALSE(t.table.endArrival(kBase, ticket)) << "the overtaken arrival announces";
    EXPECT_FALSE(t.table.find(kBase));
}

void headsetParkedThenBaseOpeningFails(NodeTableCase& t)
{
    const uint64_t opening = t.beginOpening(kBase, &t.base);
    EXPECT_EQ(t.connect(kHeadset, t.headset, kBase), "");
    EXPECT_EQ(t.state(kHeadset), "parked");
    EXPECT_EQ(t.finish(kBase, opening, nullptr, false), "release:base drop:headset");
    EXPECT_EQ(t.state(kHeadset), "none");
    EXPECT_EQ(t.state(kBase), "none");
}

void headsetParkedThenBaseRemoved(NodeTableCase& t)
{
    const uint64_t opening = t.beginOpening(kBase, &t.base);
    EXPECT_EQ(t.connect(kHeadset, t.headset, kBase), "");
    EXPECT_EQ(t.remove(kBase, true), "end:headset end:base drop:headset -base");
    EXPECT_EQ(t.finish(kBase, opening, &t.base, false), "release:base");
    EXPECT_EQ(t.state(kHeadset), "none");
}

void headsetParkedFollowsItsBaseIn(NodeTableCase& t)
{
    const uint64_t opening = t.beginOpening(kBase, &t.base);
    EXPECT_EQ(t.connect(kHeadset, t.headset, kBase), "");
    // Its metadata came while the base was being opened: held until its set-up is over.
    EXPECT_FALSE(t.announces(kHeadset, &t.headset));
    EXPECT_EQ(t.finish(kBase, opening, &t.base, true), "setup:headset release:base");
    EXPECT_EQ(t.state(kHeadset), "present");
    EXPECT_TRUE(t.table.endSetUp(kHeadset, &t.headset)) << "the held announcement is due";
    EXPECT_TRUE(t.announces(kHeadset, &t.headset));
}

void headsetDisconnectedWhileParked(NodeTableCase& t)
{
    const uint64_t opening = t.beginOpening(kBase, &t.base);
    EXPECT_EQ(t.connect(kHeadset, t.headset, kBase), "");
    t.served[&t.headset] = false;
    EXPECT_EQ(t.remove(kHeadset, false), "end:headset drop:headset -headset");
    EXPECT_EQ(t.finish(kBase, opening, &t.base, true), "release:base");
    EXPECT_EQ(t.state(kHeadset), "removed");
}

void headsetOfABaseThatWent(NodeTableCase& t)
{
    // The base lets go of every device behind it: each holds the base in turn.
    EXPECT_EQ(t.connect(kHeadset, t.headset, kBase), "drop:headset drop-node:base");
    EXPECT_EQ(t.state(kHeadset), "none");
}

void headsetDisconnectedBeforeItWasEntered(NodeTableCase& t)
{
    t.enterBase();
    t.served[&t.headset] = false;
    t.headset.AddRef();
    NodeTable::Effects effects;
    t.table.connect(kHeadset, DeviceRef::adopt(&t.headset), kBase, &t.base, effects);
    EXPECT_EQ(t.told(effects), "drop:headset");
    EXPECT_EQ(t.state(kHeadset), "none");
}

void headsetSetUpHoldsItsAnnouncement(NodeTableCase& t)
{
    t.enterBase();
    EXPECT_EQ(t.connect(kHeadset, t.headset, kBase), "setup:headset");
    EXPECT_FALSE(t.announces(kHeadset, &t.headset));
    EXPECT_TRUE(t.table.endSetUp(kHeadset, &t.headset));
    EXPECT_TRUE(t.announces(kHeadset, &t.headset));
    EXPECT_FALSE(t.announces(kHeadset, &t.headset)) << "announced twice";
}

void headsetWithoutMetadataIsNotAnnouncedAfterItsSetUp(NodeTableCase& t)
{
    t.enterBase();
    EXPECT_EQ(t.connect(kHeadset, t.headset, kBase), "setup:headset");
    EXPECT_FALSE(t.table.endSetUp(kHeadset, &t.headset));
}

void baseRemovalTakesItsHeadset(NodeTableCase& t)
{
    t.enterBase();
    EXPECT_EQ(t.connect(kHeadset, t.headset, kBase), "setup:headset");
    EXPECT_EQ(t.remove(kBase, true), "end:headset end:base drop:headset drop-node:base -base -headset");
    EXPECT_EQ(t.state(kHeadset), "removed");
    EXPECT_EQ(t.state(kBase), "removed");
}

// A headset's removal is told once, whichever comes first: its base's removal or its own
// disconnect (which its base's reader may hand on after the base went). Connected again
// at the same address, its next removal is told again.
void headsetRemovalIsToldOnceWhicheverComesFirst(NodeTableCase& t)
{
    t.enterBase();
    EXPECT_EQ(t.connect(kHeadset, t.headset, kBase), "setup:headset");
    t.served[&t.headset] = false;
    EXPECT_EQ(t.remove(kHeadset, false), "end:headset drop:headset -headset");
    EXPECT_EQ(t.remove(kHeadset, false), "") << "the same disconnect told twice";

    EXPECT_EQ(t.connect(kHeadset, t.headset, kBase), "setup:headset");
    EXPECT_EQ(t.remove(kBase, true), "end:headset end:base drop:headset drop-node:base -base -headset");
    t.served[&t.headset] = false;
    EXPECT_EQ(t.remove(kHeadset, false), "") << "its disconnect, read before its base went";
    EXPECT_EQ(t.state(kHeadset), "removed");

    t.table.arrive(kBase);
    t.enterBase();
    EXPECT_EQ(t.connect(kHeadset, t.headset, kBase), "setup:headset");
    EXPECT_EQ(t.state(kHeadset), "present");
    t.served[&t.headset] = false;
    EXPECT_EQ(t.remove(kHeadset, false), "end:headset drop:headset -headset");
}

void secondConnectReplacesTheFirst(NodeTableCase& t)
{
    t.enterBase();
    EXPECT_EQ(t.connect(kHeadset, t.headset, kBase), "setup:headset");
    EXPECT_EQ(t.connect(kHeadset, t.other, kBase), "end:headset setup:other drop:headset");
    DeviceRef found = t.table.find(kHeadset);
    EXPECT_EQ(found.get(), &t.other);
}

void secondConnectWhileParkedReplacesWithoutAWord(NodeTableCase& t)
{
    const uint64_t opening = t.beginOpening(kBase, &t.base);
    EXPECT_EQ(t.connect(kHeadset, t.headset, kBase), "");
    EXPECT_FALSE(t.table.holdsAnother(kHeadset, &t.other)) << "a parked device was never announced";
    EXPECT_EQ(t.connect(kHeadset, t.other, kBase), "drop:headset");
    EXPECT_EQ(t.finish(kBase, opening, &t.base, true), "setup:other release:base");
}

void listingLeavesOutANodeBeingOpened(NodeTableCase& t)
{
    const uint64_t opening = t.beginOpening(kBase, &t.base);
    NodeTable::Lookup listed = t.table.findOrBeginOpen(kBase, true, NodeTable::Meet::Skip);
    EXPECT_FALSE(listed.found);
    EXPECT_EQ(listed.opening, 0u);
    EXPECT_EQ(t.finish(kBase, opening, &t.base, true), "release:base +base");
    EXPECT_TRUE(t.announces(kBase, &t.base));
    EXPECT_FALSE(t.announces(kBase, &t.base)) << "announced twice";
}

void listingLeavesOutANodeWhoseArrivalAnnounces(NodeTableCase& t)
{
    const uint64_t ticket = t.table.arrive(kBase);
    const uint64_t opening = t.beginOpening(kBase, &t.base);
    EXPECT_FALSE(t.table.findOrBeginOpen(kBase, true, NodeTable::Meet::Skip).found);
    EXPECT_EQ(t.finish(kBase, opening, &t.base, true), "release:base");
    EXPECT_TRUE(t.table.endArrival(kBase, ticket));
    EXPECT_TRUE(t.announces(kBase, &t.base));
}

void removedNodeRefusedUntilItArrivesAgain(NodeTableCase& t)
{
    EXPECT_EQ(t.remove(kOther, true), "-other");
    NodeTable::Lookup refused = t.table.findOrBeginOpen(kOther, true, NodeTable::Meet::Wait);
    EXPECT_FALSE(refused.found);
    EXPECT_EQ(refused.opening, 0u);
    const uint64_t first = t.table.arrive(kOther);
    const uint64_t second = t.table.arrive(kOther);
    EXPECT_FALSE(t.table.arrivalIsCurrent(kOther, first)) << "a later arrival overtakes";
    EXPECT_TRUE(t.table.arrivalIsCurrent(kOther, second));
    EXPECT_NE(t.table.findOrBeginOpen(kOther, true, NodeTable::Meet::Wait).opening, 0u);
}

void removalOfAnUnknownNodeIsAnnouncedAndRemembered(NodeTableCase& t)
{
    EXPECT_EQ(t.remove(kOther, false), "-other");
    EXPECT_EQ(t.state(kOther), "none");
    EXPECT_EQ(t.remove(kOther, true), "-other");
    EXPECT_EQ(t.state(kOther), "removed");
}

// Whoever asks for a removal already told (a catch-up that read the node as present,
// udev's own removal coming late): it is told once, until the node arrives again.
void removalIsToldOnceWhoeverAsks(NodeTableCase& t)
{
    const uint64_t opening = t.beginOpening(kOther, &t.other);
    EXPECT_EQ(t.finish(kOther, opening, &t.other, true), "release:other");
    EXPECT_EQ(t.remove(kOther, true), "end:other drop-node:other -other");
    EXPECT_EQ(t.remove(kOther, true), "");
    EXPECT_EQ(t.remove(kOther, false), "");
    EXPECT_EQ(t.state(kOther), "removed");
    t.table.arrive(kOther);
    const uint64_t again = t.beginOpening(kOther, &t.other);
    EXPECT_EQ(t.remove(kOther, true), "end:other -other") << "gone while opened again";
    EXPECT_EQ(t.remove(kOther, true), "");
    EXPECT_EQ(t.finish(kOther, again, &t.other, false), "release:other");
}

void droppingEverythingLetsBasesGoLast(NodeTableCase& t)
{
    t.enterBase();
    EXPECT_EQ(t.connect(kHeadset, t.headset, kBase), "setup:headset");
    NodeTable::Effects effects;
    t.table.dropAll(effects);
    EXPECT_EQ(t.told(effects), "end:base end:headset drop:headset drop-node:base");
}

// removeDevice: a base leaves with the devices behind it, and nothing is announced.
void takingABaseTakesItsHeadsetsWithoutAWord(NodeTableCase& t)
{
    t.enterBase();
    EXPECT_EQ(t.connect(kHeadset, t.headset, kBase), "setup:headset");
    bool busy = true;
    NodeTable::Effects effects;
    EXPECT_TRUE(t.table.tryTake(kBase, busy, effects));
    EXPECT_FALSE(busy);
    EXPECT_EQ(t.told(effects), "end:headset end:base drop:headset drop-node:base");
    EXPECT_EQ(t.state(kHeadset), "none");
    EXPECT_EQ(t.state(kBase), "taken out");
    EXPECT_FALSE(t.table.tryTake(kBase, busy, effects)) << "taken twice";
}

// A node taken out stays known while udev lists it, so that a catch-up does not take it
// for an arrival it missed; opening it by its path enters it again, and it leaves the
// mark behind with its removal or its next arrival.
void aNodeTakenOutIsKnownUntilItGoes(NodeTableCase& t)
{
    using Keys = std::vector<std::wstring>;
    t.enterBase();
    bool busy = true;
    NodeTable::Effects effects;
    ASSERT_TRUE(t.table.tryTake(kBase, busy, effects));
    EXPECT_EQ(t.told(effects), "end:base drop-node:base");
    EXPECT_EQ(t.table.heldNodeKeys(), Keys{kBase}) << "a catch-up checks it is still listed";
    EXPECT_FALSE(t.table.find(kBase));

    // Opened again by its path: an opening that enters nothing leaves the mark.
    uint64_t opening = t.beginOpening(kBase, &t.base);
    EXPECT_EQ(t.finish(kBase, opening, nullptr, false), "release:base");
    EXPECT_EQ(t.state(kBase), "taken out");
    opening = t.beginOpening(kBase, &t.base);
    EXPECT_EQ(t.finish(kBase, opening, &t.base, true), "release:base");
    EXPECT_EQ(t.state(kBase), "present");
    EXPECT_TRUE(t.table.tryTake(kBase, busy, effects));
    EXPECT_EQ(t.told(effects), "end:base drop-node:base");

    // Its removal is told as any node's, once; it then arrives as any node does.
    EXPECT_EQ(t.remove(kBase, true), "-base");
    EXPECT_EQ(t.remove(kBase, true), "");
    EXPECT_EQ(t.state(kBase), "removed");
    EXPECT_TRUE(t.table.heldNodeKeys().empty());
    const uint64_t ticket = t.table.arrive(kBase);
    EXPECT_EQ(t.state(kBase), "arriving");
    opening = t.beginOpening(kBase, &t.base);
    EXPECT_EQ(t.finish(kBase, opening, &t.base, true), "release:base");
    EXPECT_TRUE(t.table.endArrival(kBase, ticket)) << "the arrival announces it";

    // Taken out again, then udev tells of it again (its removal was lost): an arrival.
    EXPECT_TRUE(t.table.tryTake(kBase, busy, effects));
    t.told(effects);
    t.table.arrive(kBase);
    EXPECT_EQ(t.state(kBase), "arriving");
}

void takingAHeadsetLeavesItsBase(NodeTableCase& t)
{
    t.enterBase();
    EXPECT_EQ(t.connect(kHeadset, t.headset, kBase), "setup:headset");
    bool busy = true;
    NodeTable::Effects effects;
    EXPECT_TRUE(t.table.tryTake(kHeadset, busy, effects));
    EXPECT_EQ(t.told(effects), "end:headset drop:headset");
    EXPECT_EQ(t.state(kBase), "present");
}

// The nodes present, neither one still on its way in nor a device behind a base; and
// what a catch-up with udev compares: the nodes held, those on their way in among them
// (one that goes while it is being opened, its removal lost, must not enter).
void presentNodesAreThoseEntered(NodeTableCase& t)
{
    using Keys = std::vector<std::wstring>;
    t.enterBase();
    EXPECT_EQ(t.connect(kHeadset, t.headset, kBase), "setup:headset");
    t.table.arrive(kOther);
    EXPECT_EQ(t.table.presentKeys(true), Keys{kBase});
    EXPECT_EQ(t.table.heldNodeKeys(), (Keys{kBase, kOther}));
    const uint64_t opening = t.beginOpening(kOther, &t.other);
    EXPECT_EQ(t.table.presentKeys(true), Keys{kBase});
    EXPECT_EQ(t.table.heldNodeKeys(), (Keys{kBase, kOther}));
    EXPECT_EQ(t.finish(kOther, opening, &t.other, true), "release:other");
    EXPECT_EQ(t.table.presentKeys(true), (Keys{kBase, kOther}));
    EXPECT_EQ(t.table.presentKeys(false), (Keys{kBase, kHeadset, kOther}));
    EXPECT_EQ(t.remove(kBase, true), "end:headset end:base drop:headset drop-node:base -base -headset");
    EXPECT_EQ(t.table.presentKeys(true), Keys{kOther});
    EXPECT_EQ(t.table.heldNodeKeys(), Keys{kOther});
}

const Sequence kSequences[] = {
    {"PresentNodesAreThoseEntered", presentNodesAreThoseEntered},
    {"RemovedDuringItsOpening", removedDuringItsOpening},
    {"HeadsetParkedThenBaseOpeningFails", headsetParkedThenBaseOpeningFails},
    {"HeadsetParkedThenBaseRemoved", headsetParkedThenBaseRemoved},
    {"HeadsetParkedFollowsItsBaseIn", headsetParkedFollowsItsBaseIn},
    {"HeadsetDisconnectedWhileParked", headsetDisconnectedWhileParked},
    {"HeadsetOfABaseThatWent", headsetOfABaseThatWent},
    {"HeadsetDisconnectedBeforeItWasEntered", headsetDisconnectedBeforeItWasEntered},
    {"HeadsetSetUpHoldsItsAnnouncement", headsetSetUpHoldsItsAnnouncement},
    {"HeadsetWithoutMetadataIsNotAnnouncedAfterItsSetUp", headsetWithoutMetadataIsNotAnnouncedAfterItsSetUp},
    {"BaseRemovalTakesItsHeadset", baseRemovalTakesItsHeadset},
    {"HeadsetRemovalIsToldOnceWhicheverComesFirst", headsetRemovalIsToldOnceWhicheverComesFirst},
    {"SecondConnectReplacesTheFirst", secondConnectReplacesTheFirst},
    {"SecondConnectWhileParkedReplacesWithoutAWord", secondConnectWhileParkedReplacesWithoutAWord},
    {"ListingLeavesOutANodeBeingOpened", listingLeavesOutANodeBeingOpened},
    {"ListingLeavesOutANodeWhoseArrivalAnnounces", listingLeavesOutANodeWhoseArrivalAnnounces},
    {"RemovedNodeRefusedUntilItArrivesAgain", removedNodeRefusedUntilItArrivesAgain},
    {"RemovalOfAnUnknownNodeIsAnnouncedAndRemembered", removalOfAnUnknownNodeIsAnnouncedAndRemembered},
    {"RemovalIsToldOnceWhoeverAsks", removalIsToldOnceWhoeverAsks},
    {"DroppingEverythingLetsBasesGoLast", droppingEverythingLetsBasesGoLast},
    {"TakingABaseTakesItsHeadsetsWithoutAWord", takingABaseTakesItsHeadsetsWithoutAWord},
    {"TakingAHeadsetLeavesItsBase", takingAHeadsetLeavesItsBase},
    {"ANodeTakenOutIsKnownUntilItGoes", aNodeTakenOutIsKnownUntilItGoes},
};

TEST_P(NodeTableCase, AnswersWhatItsCallerMustDo)
{
    GetParam().run(*this);
    // Whatever left the table was handed back: the table keeps only what it holds.
    NodeTable::Effects effects;
    table.dropAll(effects);
    told(effects);
    for (CountedStandIn* device : {&base, &headset, &other})
        EXPECT_EQ(device->references(), 1) << device->name << " is still held by the table";
}

INSTANTIATE_TEST_SUITE_P(Sequences, NodeTableCase, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& info) { return info.param.name; });

TEST(NodeTable, RemovedPathsAreBoundedOldestFirst)
{
    NodeTable table{[](IDevice*, IDevice*) { return true; }};
    const size_t bound = NodeTable::MAX_REMOVED_PATHS;
    for (size_t i = 0; i < bound + 50; ++i) {
        NodeTable::Effects effects;
        table.remove(L"/sys/gone" + std::to_wstring(i), L"", true, effects);
    }
    EXPECT_EQ(table.removedCount(), bound);
    State state;
    EXPECT_FALSE(table.stateOf(L"/sys/gone0", state)) << "the oldest removal is forgotten first";
    ASSERT_TRUE(table.stateOf(L"/sys/gone" + std::to_wstring(bound + 49), state));
    EXPECT_EQ(state, State::Removed);
}

// removeDevice never waits for the table: a transition in progress on another thread
// (here one asking a base about its devices) makes it fail at once instead.
TEST(NodeTable, TakingADeviceFailsAtOnceWhileTheTableIsBusy)
{
    CountedStandIn base("base");
    CountedStandIn headset("headset");
    testwait::Gate asked;
    testwait::Gate answer;
    NodeTable table{[&](IDevice*, IDevice*) {
        asked.open();
        answer.wait();
        return true;
    }};
    NodeTable::Lookup lookup = table.findOrBeginOpen(kBase, true, NodeTable::Meet::Wait);
    NodeTable::Effects effects;
    ASSERT_TRUE(table.finishOpen(kBase, lookup.opening, &base, false, effects));
    headset.AddRef();
    auto connecting = std::async(std::launch::async, [&] {
        NodeTable::Effects connected;
        table.connect(kHeadset, DeviceRef::adopt(&headset), kBase, &base, connected);
    });
    ASSERT_TRUE(asked.wait());
    bool busy = false;
    NodeTable::Effects taken;
    EXPECT_FALSE(table.tryTake(kBase, busy, taken));
    EXPECT_TRUE(busy);
    answer.open();
    connecting.get();
    EXPECT_TRUE(table.tryTake(kBase, busy, taken));
    EXPECT_FALSE(busy);
    ASSERT_FALSE(taken.dropped.empty());
    EXPECT_EQ(taken.dropped.back().device.get(), &base);
}

}  // namespace
