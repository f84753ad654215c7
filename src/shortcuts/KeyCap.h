#pragma once

#include "platform/KeyboardLayout.h"
#include "shortcuts/ModifierKey.h"

#include <QString>
#include <QVariantMap>

namespace lirwen {

// What one key cap shows: a modifier (its symbol and name) or a key (its label).
struct KeyCap {
    bool isModifier = false;
    QString symbol; // modifiers only, and only Shift and Caps Lock
    QString label;
    bool isShort = false; // a key label of fewer than two characters: a square cap
    QString id; // the modifier's raw value or the key code, for the view's list

    static KeyCap modifier(ModifierKey modifier);
    // The label comes from the layout for character keys, else from the fixed table.
    static KeyCap key(qint64 keyCode, const KeyboardLayout &layout);
    // The symbol drawn before a modifier's name, or none.
    static QString symbolFor(ModifierKey modifier);

    // {isModifier, symbol, label, isShort, id, active} for the view.
    QVariantMap toVariant(bool active) const;
};

} // namespace lirwen
