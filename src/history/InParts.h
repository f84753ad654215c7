#pragma once

#include <QThread>
#include <QtGlobal>
#include <algorithm>
#include <future>
#include <vector>

namespace lirwen {

// Runs `work(begin, end)` over [0, count) in parts of at least `perPart` entries, one on the
// calling thread and the others on threads of their own, for work on a long history whose
// entries stand alone. The parts' results, in order.
template <typename Work> auto inParts(qsizetype count, qsizetype perPart, Work work)
{
    using Result = decltype(work(qsizetype(0), qsizetype(0)));
    const qsizetype threads = std::clamp<qsizetype>(count / perPart, 1, std::max(1, QThread::idealThreadCount()));
    const qsizetype partSize = (count + threads - 1) / threads;
    std::vector<std::future<Result>> others;
    for (qsizetype t = 1; t < threads; ++t)
        others.push_back(std::async(std::launch::async, work, t * partSize, std::min(count, (t + 1) * partSize)));
    std::vector<Result> results;
    results.reserve(size_t(threads));
    results.push_back(work(0, std::min(count, partSize)));
    for (std::future<Result> &other : others)
        results.push_back(other.get());
    return results;
}

} // namespace lirwen
