#include "shortcuts/Shortcut.h"

#include "shortcuts/ShortcutDecodingError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <algorithm>

namespace lirwen {

namespace {

ModifierKey decodeModifier(const QJsonValue &json)
{
    if (!json.isObject())
        throw ShortcutDecodingError(ShortcutDecodingError::Kind::TypeMismatch);
    const QJsonObject object = json.toObject();
    std::optional<ModifierKey> found;
    int recognised = 0;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Members of other names are ignored.
        if (const auto key = fromRawValue<ModifierKey>(it.key())) {
            ++recognised;
            found = key;
            if (!it.value().isObject())
                throw ShortcutDecodingError(ShortcutDecodingError::Kind::TypeMismatch);
        }
    }
    if (recognised != 1)
        throw ShortcutDecodingError(ShortcutDecodingError::Kind::InvalidModifierCount);
    return *found;
}

} // namespace

bool Shortcut::usesOnlyRightSideModifiers(const ModifierSet &modifiers)
{
    return std::all_of(modifiers.begin(), modifiers.end(), ModifierKeys::isRightSide);
}

QList<ModifierKey> Shortcut::orderedModifiers() const
{
    QList<ModifierKey> out;
    for (ModifierKey m : ModifierKeys::displayOrder())
        if (modifiers.count(m))
            out << m;
    return out;
}

QString Shortcut::displayString(const KeyboardLayout &layout) const
{
    QStringList parts;
    for (ModifierKey m : orderedModifiers())
        parts << ModifierKeys::displayName(m);
    if (key)
        parts << Key::displayName(key->rawValue, layout);
    return parts.join(QStringLiteral(" + "));
}

QByteArray Shortcut::toJson() const
{
    QJsonArray mods;
    for (ModifierKey m : modifiers) // ordinal order
        mods.append(QJsonObject { { rawValue(m), QJsonObject() } });
    QJsonObject root { { QStringLiteral("modifiers"), mods } };
    if (key)
        root.insert(QStringLiteral("key"), key->toJson());
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

Shortcut Shortcut::fromJson(const QByteArray &json)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw ShortcutDecodingError(ShortcutDecodingError::Kind::NotJson);
    if (!doc.isObject())
        throw ShortcutDecodingError(ShortcutDecodingError::Kind::TypeMismatch);
    return fromJsonValue(doc.object());
}

Shortcut Shortcut::fromJsonValue(const QJsonValue &json)
{
    if (!json.isObject())
        throw ShortcutDecodingError(ShortcutDecodingError::Kind::TypeMismatch);
    const QJsonObject root = json.toObject();
    if (!root.contains(QStringLiteral("modifiers")))
        throw ShortcutDecodingError(ShortcutDecodingError::Kind::MissingModifiers);
    const QJsonValue mods = root.value(QStringLiteral("modifiers"));
    if (!mods.isArray())
        throw ShortcutDecodingError(ShortcutDecodingError::Kind::TypeMismatch);
    Shortcut shortcut;
    for (const QJsonValue &m : mods.toArray())
        shortcut.modifiers.insert(decodeModifier(m));
    const QJsonValue key = root.value(QStringLiteral("key"));
    if (!key.isUndefined() && !key.isNull())
        shortcut.key = Key::fromJson(key);
    return shortcut;
}

size_t qHash(const Shortcut &shortcut, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, shortcut.key.has_value());
    if (shortcut.key)
        seed = combine(seed, shortcut.key->rawValue);
    for (ModifierKey m : shortcut.modifiers)
        seed = combine(seed, int(m));
    return seed;
}

} // namespace lirwen
