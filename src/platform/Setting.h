#pragma once

#include "platform/UserDefaults.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace lirwen {

// The value types UserDefaults has a typed reader for.
template <typename T>
concept SettingValue = std::disjunction_v<std::is_same<T, bool>, std::is_same<T, qint64>, std::is_same<T, double>,
    std::is_same<T, QString>, std::is_same<T, QStringList>>;

// One user setting: its key and its default, declared once beside the code that acts on it,
// so that the settings page and that code read the same two. Read, written and observed
// through UserDefaults; a stored value of another type reads as the default.
template <SettingValue T> class Setting {
public:
    Setting(QString key, T defaultValue)
        : m_key(std::move(key))
        , m_default(std::move(defaultValue))
    {
    }

    const QString &key() const { return m_key; }
    const T &defaultValue() const { return m_default; }

    // The stored value when it has this setting's type (a double setting reads integers too).
    std::optional<T> stored(const UserDefaults &defaults) const
    {
        if constexpr (std::same_as<T, bool>)
            return defaults.boolValue(m_key);
        else if constexpr (std::same_as<T, qint64>)
            return defaults.integerValue(m_key);
        else if constexpr (std::same_as<T, double>)
            return defaults.doubleValue(m_key);
        else if constexpr (std::same_as<T, QString>)
            return defaults.stringValue(m_key);
        else
            return defaults.stringListValue(m_key);
    }

    T read(const UserDefaults &defaults) const { return stored(defaults).value_or(m_default); }

    // Stores the value unless it is stored already, so observers hear only real changes. A
    // value equal to the default is stored too: the user chose it.
    void write(UserDefaults &defaults, const T &value) const
    {
        if (stored(defaults) != value)
            defaults.set(m_key, QVariant::fromValue(value));
    }

    // Calls `onChange()` after each change of this key (a write or a removal), on `context`'s
    // thread, until `context` is destroyed.
    template <std::invocable F>
    QMetaObject::Connection observe(const UserDefaults &defaults, const QObject *context, F onChange) const
    {
        return QObject::connect(&defaults, &UserDefaults::valueChanged, context,
            [key = m_key, onChange = std::move(onChange)](const QString &changed) {
                if (changed == key)
                    onChange();
            });
    }

private:
    QString m_key;
    T m_default;
};

} // namespace lirwen
