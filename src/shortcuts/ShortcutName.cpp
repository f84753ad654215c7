#include "shortcuts/ShortcutName.h"

namespace lirwen {

ShortcutName ShortcutName::dictation()
{
    return { QStringLiteral("dictation"), Shortcut { std::nullopt, { ModifierKey::RightOption } } };
}

ShortcutName ShortcutName::assistantMode()
{
    return { QStringLiteral("assistantMode"),
        Shortcut { std::nullopt, { ModifierKey::RightOption, ModifierKey::RightCommand } } };
}

ShortcutName ShortcutName::openChat()
{
    return { QStringLiteral("openChat"), Shortcut { std::nullopt, { ModifierKey::RightCommand } } };
}

ShortcutName ShortcutName::quickFix()
{
    return { QStringLiteral("quickFix"), std::nullopt }; // the derived default applies
}

ShortcutName ShortcutName::showLastQuickFix()
{
    return { QStringLiteral("showLastQuickFix"), std::nullopt };
}

const QList<ShortcutName> &ShortcutName::allCases()
{
    static const QList<ShortcutName> cases { dictation(), assistantMode(), openChat(), quickFix(), showLastQuickFix() };
    return cases;
}

std::optional<ShortcutName> ShortcutName::fromRawValue(const QString &rawValue)
{
    for (const ShortcutName &name : allCases())
        if (name.rawValue == rawValue)
            return name;
    return std::nullopt;
}

} // namespace lirwen
