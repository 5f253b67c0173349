// Address kinds, their wire form and order, and the hop arithmetic of connected
// devices.
#include "packet/QVEncoder.h"
#include "qv_test_bytes.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

boost::shared_ptr<QVAddress> type1(const Bytes& bytes)
{
    auto address = boost::make_shared<QVType1Address>();
    address->setAddressBytes(bytes);
    return address;
}

TEST(QVAddress, WireFormAndSize)
{
    QVType1Address root;
    std::deque<uint8_t> stream;
    root.serialize(stream);
    EXPECT_EQ(bytesOf(stream), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(root.size(), 4u);

    QVType2Address routed;
    stream.clear();
    routed.serialize(stream);
    EXPECT_TRUE(stream.empty());
    EXPECT_EQ(routed.size(), 0u);
}

TEST(QVAddress, ReadingLeavesTheMessageTypeByte)
{
    QVType1Address address;
    std::deque<uint8_t> stream = streamOf({0x12, 0x34, 0x56, 0x7A, 0x99});
    EXPECT_EQ(address.deserialize(stream), 0);
    EXPECT_EQ(address.getAddressBytes(), (Bytes{0x12, 0x34, 0x56, 0x70}));
    EXPECT_EQ(bytesOf(stream), (Bytes{0x7A, 0x99}));

    stream = streamOf({0x12, 0x34, 0x56});
    EXPECT_EQ(address.deserialize(stream), 1);
    EXPECT_EQ(bytesOf(stream), (Bytes{0x12, 0x34, 0x56}));

    QVType2Address skipped;
    stream.clear();
    EXPECT_EQ(skipped.deserialize(stream), 0);
    stream = streamOf({0xAB, 0xCD});
    EXPECT_EQ(skipped.deserialize(stream), 0);
    EXPECT_EQ(bytesOf(stream), Bytes{0xCD});
}

TEST(QVAddress, EqualityAndOrderNeedTheSameKind)
{
    const auto a = type1({0x10, 0, 0, 0});
    const auto b = type1({0x12, 0, 0, 0});
    const auto a2 = type1({0x10, 0, 0, 0});
    const QVType2Address t2a, t2b;

    EXPECT_TRUE(a->isEqual(a2.get()));
    EXPECT_FALSE(a->isEqual(b.get()));
    EXPECT_TRUE(a->isLess(b.get()));
    EXPECT_FALSE(b->isLess(a.get()));
    EXPECT_FALSE(a->isLess(a2.get()));

    EXPECT_TRUE(t2a.isEqual(&t2b));
    EXPECT_FALSE(t2a.isLess(&t2b));
    EXPECT_FALSE(t2b.isLess(&t2a));

    const auto root = type1({0, 0, 0, 0});
    EXPECT_FALSE(root->isEqual(&t2a));
    EXPECT_FALSE(t2a.isEqual(root.get()));
    EXPECT_FALSE(root->isLess(&t2a));
    EXPECT_FALSE(t2a.isLess(root.get()));
    EXPECT_FALSE(root->isEqual(nullptr));
}

TEST(QVAddress, PrefixAndHash)
{
    const auto root = type1({0, 0, 0, 0});
    const auto one = type1({0x12, 0, 0, 0});
    const auto two = type1({0x12, 0x30, 0, 0});
    const auto other = type1({0x13, 0, 0, 0});
    const QVType2Address t2;
    EXPECT_TRUE(root->isPrefixOf(two.get()));
    EXPECT_TRUE(one->isPrefixOf(two.get()));
    EXPECT_FALSE(two->isPrefixOf(one.get()));
    EXPECT_FALSE(other->isPrefixOf(two.get()));
    EXPECT_FALSE(one->isPrefixOf(&t2));
    EXPECT_TRUE(t2.isPrefixOf(&t2));

    EXPECT_EQ(root->hash(), 0x00040001u);
    // a: 1+0x12=19, +0x34=71, +0x56=157, +0x70=269; b: 19+71+157+269 = 516
    EXPECT_EQ(type1({0x12, 0x34, 0x56, 0x70})->hash(), 516u * 65536 + 269);
}

TEST(QVAddress, DropLeadingHop)
{
    struct Case { Bytes in, out; };
    const Case cases[] = {
        {{0x01, 0x23, 0x45, 0x60}, {0x12, 0x34, 0x56, 0x00}},
        {{0x00, 0x00, 0x00, 0x05}, {0x00, 0x00, 0x00, 0x00}},
        {{0x12, 0x34, 0x56, 0x70}, {0x12, 0x34, 0x56, 0x70}},
        {{0x01, 0x23, 0x45}, {0x01, 0x23, 0x45}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        Bytes bytes = c.in;
        dropLeadingHop(bytes);
        EXPECT_EQ(bytes, c.out);
    }
}

TEST(QVAddress, CloneWithoutLeadingHopLeavesTheSource)
{
    const auto source = type1({0x01, 0, 0, 0});
    const auto copy = cloneWithoutLeadingHop(source);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), source.get());
    EXPECT_EQ(copy->getAddressBytes(), (Bytes{0x10, 0, 0, 0}));
    EXPECT_EQ(source->getAddressBytes(), (Bytes{0x01, 0, 0, 0}));
    EXPECT_NE(dynamic_cast<QVType1Address*>(copy.get()), nullptr);

    const boost::shared_ptr<QVAddress> t2 = boost::make_shared<QVType2Address>();
    EXPECT_TRUE(cloneWithoutLeadingHop(t2)->isEqual(t2.get()));
    EXPECT_FALSE(cloneWithoutLeadingHop(boost::shared_ptr<QVAddress>()));
}

TEST(QVAddress, AppendHop)
{
    struct Case { Bytes parent; uint8_t port; int result; Bytes out; };
    const Case cases[] = {
        {{0x00, 0, 0, 0}, 1, 1, {0x10, 0, 0, 0}},
        {{0x10, 0, 0, 0}, 2, 1, {0x12, 0, 0, 0}},
        {{0x12, 0, 0, 0}, 3, 1, {0x12, 0x30, 0, 0}},
        {{0x01, 0, 0, 0}, 2, 1, {0x12, 0, 0, 0}},            // received form, leading 0
        {{0x12, 0x34, 0x56, 0x70}, 1, 1, {0x12, 0x34, 0x56, 0x71}},  // eighth nibble
        {{0x01, 0x20, 0, 0}, 0, 1, {0x12, 0, 0, 0}},         // port 0: the parent itself
        {{0x10, 0, 0, 0}, 0x13, 1, {0x13, 0, 0, 0}},         // only the low nibble of the port
        {{0x12, 0x34, 0x56, 0x78}, 1, 0, {}},                // full path
        {{0x12, 0x03, 0, 0}, 1, 0, {}},                      // hole
        {{}, 1, 0, {}},
    };
    for (const Case& c : cases) {
        Bytes out{0xAA};
        EXPECT_EQ(appendHop(c.parent, c.port, out), c.result) << int(c.port);
        if (c.result == 1) {
            EXPECT_EQ(out, c.out);
        }
    }
}

TEST(QVAddress, ExcludedAndRoutableAddresses)
{
    for (const Bytes& b : {Bytes{0x21, 0, 0, 0}, Bytes{0x24, 0, 0, 0}, Bytes{0x23, 0x10, 0, 0}, Bytes{0x22, 0x10, 0, 0}})
        EXPECT_TRUE(isExcludedConnectedAddress(b));
    EXPECT_FALSE(isExcludedConnectedAddress({0x22, 0, 0, 0}));
    EXPECT_FALSE(isExcludedConnectedAddress({0x10, 0, 0, 0}));

    // A device on the eighth hop cannot be addressed: its nibble carries the message
    // type, so appendHop's result must be checked before a connected device is made.
    Bytes eighth;
    ASSERT_EQ(appendHop({0x12, 0x34, 0x56, 0x70}, 1, eighth), 1);
    EXPECT_FALSE(isRoutableAddress(eighth));
    EXPECT_TRUE(isRoutableAddress({0x12, 0x34, 0x56, 0x70}));
    EXPECT_FALSE(isRoutableAddress({0x12, 0x34, 0x56}));
    EXPECT_TRUE(type1({0x10, 0, 0, 0})->isRoutable());
    EXPECT_FALSE(type1(eighth)->isRoutable());
    EXPECT_FALSE(QVType2Address().isRoutable());
}

}  // namespace
