#include "dictionary/DictionaryAutoAdd.h"

#include "dictionary/DictionaryPageViewModel.h"
#include "platform/UserDefaults.h"

namespace lirwen {

bool isDictionaryAutoAddEnabled(const UserDefaults &defaults)
{
    return defaults.boolValue(DictionaryPageViewModel::autoAddKey).value_or(false);
}

} // namespace lirwen
