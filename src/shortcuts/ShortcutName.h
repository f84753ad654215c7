#pragma once

#include "shortcuts/Shortcut.h"

#include <QList>
#include <QString>
#include <optional>

namespace lirwen {

// One of the program's five named global shortcuts.
struct ShortcutName {
    QString rawValue;
    std::optional<Shortcut> defaultShortcut;

    static ShortcutName dictation();
    static ShortcutName assistantMode();
    static ShortcutName openChat();
    static ShortcutName quickFix();
    static ShortcutName showLastQuickFix();
    // The five, in their order.
    static const QList<ShortcutName> &allCases();
    static std::optional<ShortcutName> fromRawValue(const QString &rawValue);

    // "shortcut." followed by the raw value.
    QString storageKey() const { return QStringLiteral("shortcut.") + rawValue; }

    friend bool operator==(const ShortcutName &, const ShortcutName &) = default;
};

} // namespace lirwen
