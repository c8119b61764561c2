// The replaceable wall clock (milliseconds as the list cells count them, installing and
// restoring) and the seedable random source (same seed, same sequence; ranges kept).

#include "app/core/VxRandom.h"
#include "app/core/VxWallClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

// Exercises two sources shared by the whole process that a test can pin: a clock swapped through
// install and a generator restarted through seed. The clock test keeps what install hands back and
// reinstates it before it ends, so later readers don't inherit the manual time. The random test
// must seed before it compares draws, since earlier draws would shift the sequence.
TEST(WallClock, ManualClockReplacesTheSystemClockUntilRestored) {
    auto manual = std::make_shared<ManualWallClock>(12 * 1000000LL + 345678);
    auto previous = VxWallClock::install(manual);
    EXPECT_EQ(VxWallClock::nowMicroseconds(), 12345678);
    EXPECT_EQ(VxWallClock::nowMilliseconds32(), 12345u) << "seconds x 1000 + microseconds / 1000";
    manual->advanceMilliseconds(250);
    EXPECT_EQ(VxWallClock::nowMilliseconds32(), 12595u);

    // Past 2^32 milliseconds the count wraps; differences stay right.
    manual->set((int64_t(1) << 32) * 1000 + 5000);
    // The time set is 2^32 + 5 milliseconds, and the low 32 bits of that are 5.
    EXPECT_EQ(VxWallClock::nowMilliseconds32(), 5u);

    VxWallClock::install(previous);
    VxWallClock::install(nullptr);
    const auto system = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    // The two readings are taken one after the other, so they may differ; the tolerance is five
    // seconds in microseconds.
    EXPECT_NEAR(double(VxWallClock::nowMicroseconds()), double(system), 5e6)
        << "null puts the system clock back";
}

TEST(RandomSource, SameSeedGivesTheSameSequenceAndRangesHold) {
    VxRandom& random = VxRandom::getInstance();
    random.seed(42);
    std::vector<uint32_t> first;
    for (int i = 0; i < 8; ++i) first.push_back(random.next());
    random.seed(42);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(random.next(), first[i]) << i;
    random.seed(43);
    EXPECT_NE(random.next(), first[0]);

    std::set<int> seen;
    // About 57 draws fall on each of the 35 values, and seed 43 makes the outcome repeatable.
    for (int i = 0; i < 2000; ++i) {
        const int v = random.range(1, 35);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 35);
        seen.insert(v);
        const double u = random.unit();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
    EXPECT_EQ(seen.size(), 35u) << "every value of the range comes up";
    EXPECT_EQ(random.range(7, 7), 7);
    EXPECT_EQ(random.range(9, 3), 9) << "an empty range gives its low end";
}
