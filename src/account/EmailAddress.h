#pragma once

#include <QString>

namespace lirwen {

// Whether a typed address looks like an e-mail address, after the blanks around it are
// trimmed (not line breaks) and it is lower-cased. Any thread.
bool isValidEmail(const QString &text);

} // namespace lirwen
