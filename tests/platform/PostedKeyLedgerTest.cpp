#include "platform/PostedKeyLedger.h"

#include "support/ManualClock.h"

#include <gtest/gtest.h>

using namespace lirwen;
using namespace std::chrono_literals;

namespace {

struct Seen {
    int keycode;
    bool press;
    bool ours;
};

struct LedgerCase {
    const char *name;
    std::vector<std::pair<int, bool>> posted;
    Duration waitBeforeSeeing;
    std::vector<Seen> seen;
};

class PostedKeyLedgerTest : public testing::TestWithParam<LedgerCase> { };

} // namespace

TEST_P(PostedKeyLedgerTest, TellsOurKeysFromOthers)
{
    const LedgerCase &c = GetParam();
    test::ManualClock clock;
    PostedKeyLedger ledger(clock);
    for (const auto &[keycode, press] : c.posted)
        ledger.recordPosted(keycode, press);
    clock.advance(c.waitBeforeSeeing);
    for (const Seen &seen : c.seen)
        EXPECT_EQ(ledger.takeMatching(seen.keycode, seen.press), seen.ours)
            << "keycode " << seen.keycode << (seen.press ? " press" : " release");
}

INSTANTIATE_TEST_SUITE_P(Cases, PostedKeyLedgerTest,
    testing::Values(LedgerCase { "inOrder", { { 37, true }, { 55, true }, { 55, false }, { 37, false } }, 10ms,
                        { { 37, true, true }, { 55, true, true }, { 55, false, true }, { 37, false, true } } },
        // xdotool's keys come on the same device but were never posted by us.
        LedgerCase { "othersInBetween", { { 37, true }, { 37, false } }, 0ms,
            { { 37, true, true }, { 38, true, false }, { 38, false, false }, { 37, false, true } } },
        // A key of ours seen twice counts once: the second is someone else's.
        LedgerCase { "onlyOnce", { { 55, true } }, 0ms, { { 55, true, true }, { 55, true, false } } },
        // The direction counts.
        LedgerCase { "direction", { { 55, true } }, 0ms, { { 55, false, false }, { 55, true, true } } },
        // An entry that never arrived is passed over, and taken out with the later match.
        LedgerCase { "lostEntry", { { 50, true }, { 55, true }, { 55, false } }, 0ms,
            { { 55, true, true }, { 50, true, false }, { 55, false, true } } },
        LedgerCase { "withinASecond", { { 36, true } }, 1s, { { 36, true, true } } },
        LedgerCase { "droppedAfterASecond", { { 36, true } }, 1001ms, { { 36, true, false } } }),
    [](const testing::TestParamInfo<LedgerCase> &info) { return std::string(info.param.name); });

TEST(PostedKeyLedgerTest, ExpiredEntriesLeave)
{
    test::ManualClock clock;
    PostedKeyLedger ledger(clock);
    ledger.recordPosted(37, true);
    clock.advance(2s);
    ledger.recordPosted(55, true);
    EXPECT_EQ(ledger.pendingCount(), 1);
}
