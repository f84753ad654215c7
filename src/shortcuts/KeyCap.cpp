#include "shortcuts/KeyCap.h"

#include "platform/UnicodeText.h"
#include "shortcuts/Key.h"

namespace lirwen {

QString KeyCap::symbolFor(ModifierKey modifier)
{
    // Only the arrows a PC keyboard prints itself; Alt, Super, Ctrl and Fn show their name alone.
    switch (modifier) {
    case ModifierKey::LeftShift:
    case ModifierKey::RightShift:
        return QStringLiteral("\u21E7");
    case ModifierKey::CapsLock:
        return QStringLiteral("\u21EA");
    default:
        return {};
    }
}

KeyCap KeyCap::modifier(ModifierKey modifier)
{
    KeyCap cap;
    cap.isModifier = true;
    cap.symbol = symbolFor(modifier);
    cap.label = ModifierKeys::displayName(modifier);
    cap.id = rawValue(modifier);
    return cap;
}

KeyCap KeyCap::key(qint64 keyCode, const KeyboardLayout &layout)
{
    KeyCap cap;
    cap.label = Key::displayName(keyCode, layout);
    cap.isShort = UnicodeText::graphemeCount(cap.label) < 2;
    cap.id = QString::number(keyCode);
    return cap;
}

QVariantMap KeyCap::toVariant(bool active) const
{
    return { { QStringLiteral("isModifier"), isModifier }, { QStringLiteral("symbol"), symbol },
        { QStringLiteral("label"), label }, { QStringLiteral("isShort"), isShort }, { QStringLiteral("id"), id },
        { QStringLiteral("active"), active } };
}

} // namespace lirwen
