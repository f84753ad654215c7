#pragma once

#include <QThreadPool>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <latch>
#include <memory>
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

} // namespace lirwen
