#pragma once

#include "platform/Setting.h"

namespace lirwen {

// Whether the user switched learning from corrections on; off when unset.
inline const Setting<bool> dictionaryAutoAddSetting { QStringLiteral("dictionary.autoAdd"), false };

} // namespace lirwen
