#pragma once

#include "platform/SerialQueue.h"

#include <QSemaphore>
#include <exception>
#include <optional>
#include <type_traits>

namespace lirwen {

// Runs work on a serial queue and blocks the calling thread until it has run, after everything
// posted before it; returns its value or rethrows its exception. Never call it from the queue.
template <typename F> auto runSynchronously(SerialQueue &queue, F &&work) -> std::invoke_result_t<F>
{
    using R = std::invoke_result_t<F>;
    Q_ASSERT(!queue.isCurrent());
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> result {};
    QSemaphore done;
    queue.post([&] {
        try {
            if constexpr (std::is_void_v<R>) {
                work();
                result = true;
            } else {
                result.emplace(work());
            }
        } catch (...) {
            error = std::current_exception();
        }
        done.release();
    });
    done.acquire();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<R>)
        return std::move(*result);
}

} // namespace lirwen
