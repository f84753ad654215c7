#pragma once

#include <QString>

namespace lirwen {

// A locale named by its identifier, in either form ("pt-BR" or "pt_BR"). What the locale means
// (its language, its BCP 47 form, its names) is asked of LocaleServices.
class Locale {
public:
    Locale() = default;
    explicit Locale(QString identifier)
        : m_identifier(std::move(identifier))
    {
    }

    const QString &identifier() const { return m_identifier; }

    bool operator==(const Locale &) const = default;

private:
    QString m_identifier;
};

} // namespace lirwen
