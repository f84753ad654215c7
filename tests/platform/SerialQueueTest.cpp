#include "platform/SerialQueue.h"

#include "support/TestEnvironment.h"

#include <QThread>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using namespace lirwen;

namespace {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QCoro::Task<QString> failureText(SerialQueue &queue)
{
    try {
        auto work = []() -> int { throw Failure("worker failed"); };
        co_await queue.run(std::move(work));
        co_return QString();
    } catch (const Failure &failure) {
        co_return QString::fromUtf8(failure.what());
    }
}

} // namespace

TEST(SerialQueueTest, WorkRunsOnAThreadNamedAfterTheType)
{
    SerialQueue queue(QStringLiteral("AudioCapture"));
    EXPECT_EQ(queue.label(), QStringLiteral("lirwen.AudioCapture"));
    QString threadName;
    bool current = false;
    QThread *thread = nullptr;
    queue.post([&] {
        threadName = QThread::currentThread()->objectName();
        current = queue.isCurrent();
        thread = QThread::currentThread();
    });
    queue.waitForIdle();
    EXPECT_EQ(threadName, QStringLiteral("lirwen.AudioCapture"));
    EXPECT_TRUE(current);
    EXPECT_NE(thread, QThread::currentThread());
    EXPECT_FALSE(queue.isCurrent());
    EXPECT_EQ(queue.context()->thread(), thread);
}

TEST(SerialQueueTest, PostedWorkRunsInOrderOneAtATime)
{
    SerialQueue queue(QStringLiteral("Order"));
    std::vector<int> order;
    int running = 0;
    bool overlapped = false;
    for (int i = 0; i < 1000; ++i)
        queue.post([&, i] {
            overlapped = overlapped || running++ > 0;
            order.push_back(i);
            --running;
        });
    queue.waitForIdle();
    ASSERT_EQ(order.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_FALSE(overlapped);
}

TEST(SerialQueueTest, RunReturnsTheResultOnTheCallersThread)
{
    SerialQueue queue(QStringLiteral("Result"));
    QThread *worker = nullptr;
    QThread *resumedOn = nullptr;
    auto task = [&]() -> QCoro::Task<int> {
        auto work = [&] {
            worker = QThread::currentThread();
            return 42;
        };
        const int value = co_await queue.run(std::move(work));
        resumedOn = QThread::currentThread();
        co_return value;
    };
    EXPECT_EQ(test::runTask(task()), 42);
    EXPECT_NE(worker, QThread::currentThread());
    EXPECT_EQ(resumedOn, QThread::currentThread());

    bool ran = false;
    test::runTask(queue.run([&] { ran = queue.isCurrent(); }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(test::runTask(queue.run([] { return QStringLiteral("moved"); })), QStringLiteral("moved"));
}

TEST(SerialQueueTest, ExceptionOfTheWorkReachesTheAwaitingTask)
{
    SerialQueue queue(QStringLiteral("Errors"));
    EXPECT_EQ(test::runTask(failureText(queue)), QStringLiteral("worker failed"));
    // The queue goes on working afterwards.
    EXPECT_EQ(test::runTask(queue.run([] { return 7; })), 7);
}

TEST(SerialQueueTest, DestructionRunsWhatIsAlreadyPosted)
{
    int ran = 0;
    {
        SerialQueue queue(QStringLiteral("Drain"));
        for (int i = 0; i < 100; ++i)
            queue.post([&] {
                QThread::usleep(10);
                ++ran;
            });
    }
    EXPECT_EQ(ran, 100);
}
