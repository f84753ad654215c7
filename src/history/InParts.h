#pragma once

#include <QThreadPool>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <vector>

namespace lirwen {

// The threads that help with work on a long history: one per core besides the calling
// thread, made on first use and kept while work comes, so that a load starts none of its own.
QThreadPool &historyWorkers();

// Runs `work(begin, end)` over [0, count) in parts of `perPart` entries (the last one may be
// shorter), for work on a long history whose entries stand alone. The calling thread and up
// to one helper per further core take the parts in turn: a thread held up on a busy machine
// takes fewer, and the caller takes whatever no helper has come for. `work` must not throw.
// The parts' results, in order.
template <typename Work> auto inParts(qsizetype count, qsizetype perPart, Work work)
{
    using Result = decltype(work(qsizetype(0), qsizetype(0)));
    const qsizetype parts = std::max<qsizetype>(1, (count + perPart - 1) / perPart);
    std::vector<Result> results(static_cast<size_t>(parts));
    struct Progress {
        explicit Progress(qsizetype parts)
            : done(parts)
        {
        }
        std::atomic<qsizetype> next { 0 };
        std::latch done;
    };
    // Shared with the helpers: one that starts after every part is taken reads only `next`,
    // possibly once this call has returned.
    const auto progress = std::make_shared<Progress>(parts);
    const auto takeParts = [progress, parts, count, perPart, work = &work, results = &results] {
        for (qsizetype part = progress->next++; part < parts; part = progress->next++) {
            (*results)[size_t(part)] = (*work)(part * perPart, std::min(count, (part + 1) * perPart));
            progress->done.count_down();
        }
    };
    QThreadPool &helpers = historyWorkers();
    const qsizetype helperCount = std::min<qsizetype>(parts - 1, helpers.maxThreadCount());
    for (qsizetype i = 0; i < helperCount; ++i)
        helpers.start(takeParts);
    takeParts();
    progress->done.wait();
    return results;
}

// Work on a long history handed over part by part while it is read, so that the parts read
// so far are worked on while the rest is read: add() queues a part, which one of the helpers
// of historyWorkers() takes up (at most one per further core); finish() has the calling
// thread take what is left, waits for the helpers' parts and gives every result in the order
// added. The work must not throw. Used from one thread.
template <typename Result> class InTurn {
public:
    InTurn()
        : m_state(std::make_shared<State>())
    {
    }
    InTurn(const InTurn &) = delete;
    InTurn &operator=(const InTurn &) = delete;
    ~InTurn() { finish(); }

    void add(std::function<Result()> work)
    {
        QThreadPool &helpers = historyWorkers();
        std::unique_lock lock(m_state->mutex);
        m_state->results.emplace_back();
        m_state->queue.push_back({ m_state->results.size() - 1, std::move(work) });
        // A helper that finds the queue empty goes; another comes with the next part.
        if (m_state->helping >= helpers.maxThreadCount() || m_state->helping >= qsizetype(m_state->queue.size()))
            return;
        ++m_state->helping;
        lock.unlock();
        helpers.start([state = m_state] {
            std::unique_lock held(state->mutex);
            state->takeParts(held);
            --state->helping;
        });
    }

    std::vector<Result> finish()
    {
        std::unique_lock lock(m_state->mutex);
        m_state->takeParts(lock);
        m_state->partDone.wait(lock, [this] { return m_state->done == m_state->results.size(); });
        std::vector<Result> results(
            std::make_move_iterator(m_state->results.begin()), std::make_move_iterator(m_state->results.end()));
        m_state->results.clear();
        m_state->done = 0;
        return results;
    }

private:
    struct Part {
        size_t index;
        std::function<Result()> work;
    };
    // Shared with the helpers, one of which may still be leaving when finish() returns.
    struct State {
        std::mutex mutex;
        std::condition_variable partDone;
        std::deque<Part> queue;
        std::deque<Result> results; // a slot for each part added; slots never move
        size_t done = 0;
        qsizetype helping = 0;

        void takeParts(std::unique_lock<std::mutex> &lock)
        {
            while (!queue.empty()) {
                Part part = std::move(queue.front());
                queue.pop_front();
                Result &slot = results[part.index];
                lock.unlock();
                Result result = part.work();
                part.work = nullptr; // what it holds goes here, off the lock
                lock.lock();
                slot = std::move(result);
                ++done;
                partDone.notify_all();
            }
        }
    };
    std::shared_ptr<State> m_state;
};

} // namespace lirwen
