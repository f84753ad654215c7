#pragma once

#include <QString>
#include <optional>

namespace lirwen {

// A web host in the form used to compare hosts: trimmed, lower case, without one final "." and
// without a leading "www.". Absent for an absent or empty host, and for "." and "www." alone. Ports and paths are
// not touched.
std::optional<QString> normalizedHost(const std::optional<QString> &host);

} // namespace lirwen
