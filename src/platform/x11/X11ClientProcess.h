#pragma once

#include <QtGlobal>
#include <optional>

struct _XDisplay;

namespace lirwen {

// The process of the X client that created a window, as the X-Resource extension reports it
// (the server knows it for local clients). Absent without the extension, for a window that is
// gone or a client the server cannot place. X errors of the query are swallowed.
std::optional<qint64> x11ClientProcess(_XDisplay *display, unsigned long window);

} // namespace lirwen
