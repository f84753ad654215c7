#pragma once

namespace lirwen {

class UserDefaults;

// Whether the user switched learning from corrections on ("dictionary.autoAdd"); off when unset.
bool isDictionaryAutoAddEnabled(const UserDefaults &defaults);

} // namespace lirwen
