#include "shortcuts/KeyCap.h"

#include "platform/UnicodeText.h"
#include "shortcuts/Key.h"

namespace lirwen {

QString KeyCap::symbolFor(ModifierKey modifier)
{
    switch (modifier) {
    case ModifierKey::LeftOption:
    case ModifierKey::RightOption:
        return QStringLiteral("\u2325");
    case ModifierKey::LeftCommand:
    case ModifierKey::RightCommand:
        return QStringLiteral("\u2318");
    case ModifierKey::LeftShift:
    case ModifierKey::RightShift:
        return QStringLiteral("\u21E7");
    case ModifierKey::LeftControl:
    case ModifierKey::RightControl:
        return QStringLiteral("\u2303");
    case ModifierKey::Function:
        // The text-presentation selector keeps the globe a glyph of the text, not an emoji.
        return QString::fromUtf8("\U0001F310\uFE0E");
    case ModifierKey::CapsLock:
        return QStringLiteral("\u21EA");
    }
    return {};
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
