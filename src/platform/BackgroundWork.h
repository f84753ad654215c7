#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <type_traits>

namespace lirwen {

// Runs blocking work on the shared thread pool and resumes the awaiting task on its own thread
// (which needs an event loop) with the work's value, or rethrows what the work threw. The work
// must not touch objects of the awaiting thread: give it copies.
// Bind a lambda to a local before awaiting (scripts/check-sources.py).
template <typename F> auto runInBackground(F work) -> QCoro::Task<std::invoke_result_t<F>>
{
    using R = std::invoke_result_t<F>;
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<R>)
                work();
            else
                promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    if constexpr (std::is_void_v<R>)
        co_await future;
    else
        co_return co_await future;
}

} // namespace lirwen
