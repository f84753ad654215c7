#include "platform/KeyboardLayout.h"

namespace lirwen {

const UnavailableKeyboardLayout &UnavailableKeyboardLayout::shared()
{
    static const UnavailableKeyboardLayout layout;
    return layout;
}

} // namespace lirwen
