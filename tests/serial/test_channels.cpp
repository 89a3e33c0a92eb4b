/*
 * Checks the in-memory byte channel pair and the clocks used by the serial code. Bytes sent on one
 * end of a pair reach the other end only when the Qt event loop runs, which WaitFor and Spin
 * drive, while Send returns the byte count at once. The manual clock moves only through Advance.
 */
#include "ptypair.h"
#include "shared/serial/bytechannel.h"
#include "shared/serial/clock.h"

#include <gtest/gtest.h>

using namespace orvo;

TEST(TMemoryChannel, DeliversEachSendInOrderThroughTheLoop)
{
    auto [a, b] = TMemoryChannel::CreatePair();
    QList<QByteArray> got;
    QObject::connect(b.get(), &IByteChannel::BytesArrived, [&](const QByteArray &x) { got << x; });
    EXPECT_EQ(a->Send("AB"), 2);
    EXPECT_EQ(a->Send("C"), 1);
    EXPECT_TRUE(got.isEmpty()) << "delivered inside Send";
    ASSERT_TRUE(WaitFor([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (QList<QByteArray>{"AB", "C"}));
    EXPECT_EQ(a->SentBytes(), QByteArray("ABC"));
}

TEST(TMemoryChannel, ClosedEndGetsNothingMore)
{
    auto [a, b] = TMemoryChannel::CreatePair();
    int arrivals = 0;
    QObject::connect(b.get(), &IByteChannel::BytesArrived, [&] { ++arrivals; });
    a->Send("queued");
    // Closing the receiving end before the loop runs drops the send that is still queued.
    b->Close();
    Spin(30);
    EXPECT_EQ(arrivals, 0);
    EXPECT_FALSE(b->IsOpen());
    EXPECT_EQ(b->Send("x"), -1);
}

TEST(TManualClock, MovesOnlyWhenTold)
{
    TManualClock clock(100);
    EXPECT_EQ(clock.NowMs(), 100);
    clock.Advance(250);
    EXPECT_EQ(clock.NowMs(), 350);
    TSteadyClock steady;
    EXPECT_GE(steady.NowMs(), 0);
}
