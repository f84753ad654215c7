#include "support/FakeLocaleServices.h"

#include "platform/IcuLocaleServices.h"

#include <QRegularExpression>

namespace lirwen::test {

namespace {

template <typename Table>
std::optional<QString> find(const Table &table, const QString &key, const QString &displayLocale)
{
    const auto it = table.constFind({ key, displayLocale });
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace

std::optional<QString> FakeLocaleServices::languageDisplayName(
    const QString &languageCode, const QString &displayLocale) const
{
    return find(m_languageNames, languageCode, displayLocale);
}

std::optional<QString> FakeLocaleServices::localeDisplayName(
    const QString &localeIdentifier, const QString &displayLocale) const
{
    return find(m_localeNames, localeIdentifier, displayLocale);
}

std::optional<QString> FakeLocaleServices::languageCode(const QString &localeIdentifier) const
{
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    const QString language = localeIdentifier.section(separators, 0, 0);
    if (language.isEmpty())
        return std::nullopt;
    return language;
}

QString FakeLocaleServices::bcp47Identifier(const QString &localeIdentifier) const
{
    return QString(localeIdentifier).replace(QLatin1Char('_'), QLatin1Char('-'));
}

int FakeLocaleServices::localizedCaseInsensitiveCompare(const QString &a, const QString &b) const
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

bool FakeLocaleServices::localizedStandardContains(const QString &text, const QString &query) const
{
    const auto folded = [](const QString &s) {
        QString out;
        for (const QChar c : s.normalized(QString::NormalizationForm_D))
            if (c.category() != QChar::Mark_NonSpacing)
                out.append(c);
        return out.toCaseFolded();
    };
    return !query.isEmpty() && folded(text).contains(folded(query));
}

QString FakeLocaleServices::formattedDate(const QDateTime &date, const QString &skeleton) const
{
    return IcuLocaleServices::formattedDate(date, skeleton, m_current.isEmpty() ? QStringLiteral("en_US") : m_current);
}

} // namespace lirwen::test
