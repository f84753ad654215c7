#include "platform/CancellationToken.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace lirwen;

TEST(CancellationTokenTest, CopiesShareOneState)
{
    CancellationToken token;
    const CancellationToken copy = token;
    EXPECT_FALSE(copy.isCancelled());
    EXPECT_NO_THROW(copy.throwIfCancelled());
    token.cancel();
    EXPECT_TRUE(copy.isCancelled());
    EXPECT_THROW(copy.throwIfCancelled(), CancellationError);
    EXPECT_EQ(token, copy);
    EXPECT_FALSE(token == CancellationToken());
}

TEST(CancellationTokenTest, CallbacksRunOnceOnCancel)
{
    CancellationToken token;
    int a = 0, b = 0;
    token.onCancel([&] { ++a; });
    token.onCancel([&] { ++b; });
    token.cancel();
    token.cancel();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST(CancellationTokenTest, CallbackAddedAfterCancelRunsAtOnce)
{
    CancellationToken token;
    token.cancel();
    bool ran = false;
    token.onCancel([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(CancellationTokenTest, RemovedCallbackDoesNotRun)
{
    CancellationToken token;
    bool ran = false;
    const auto id = token.onCancel([&] { ran = true; });
    token.removeCallback(id);
    token.cancel();
    EXPECT_FALSE(ran);
}

TEST(CancellationTokenTest, CallbackMayTouchTheTokenWithoutDeadlock)
{
    CancellationToken token;
    bool sawCancelled = false;
    token.onCancel([&] {
        sawCancelled = token.isCancelled();
        token.onCancel([] {});
    });
    token.cancel();
    EXPECT_TRUE(sawCancelled);
}

TEST(CancellationTokenTest, ConcurrentCancelsRunEachCallbackOnce)
{
    CancellationToken token;
    std::atomic<int> runs { 0 };
    for (int i = 0; i < 10; ++i)
        token.onCancel([&] { ++runs; });
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([token] { token.cancel(); });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(runs.load(), 10);
}
