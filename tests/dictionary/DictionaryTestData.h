#pragma once

#include "dictionary/ReplacementRule.h"
#include "dictionary/VocabularyTerm.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QStringList>

// Records and texts the dictionary suites build their cases from.
namespace lirwen::test {

inline QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toUTC();
}

inline QList<VocabularyTerm> termsWithTexts(const QStringList &texts)
{
    QList<VocabularyTerm> list;
    for (const QString &text : texts)
        list.append({ QUuid::createUuid(), text, false, QDateTime::currentDateTimeUtc() });
    return list;
}

inline QList<ReplacementRule> rulesWithSides(const QList<QPair<QString, QString>> &pairs)
{
    QList<ReplacementRule> list;
    for (const auto &[from, to] : pairs)
        list.append({ QUuid::createUuid(), from, to, QDateTime::currentDateTimeUtc() });
    return list;
}

// "prefix0", "prefix1", ...
inline QStringList numbered(const QString &prefix, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << prefix + QString::number(i);
    return list;
}

// One line of the Unicode break test data: code points in hexadecimal with "÷" (a boundary)
// or "×" (none) between them.
struct BreakTestLine {
    QString text;
    QList<qsizetype> boundaries;
};

inline BreakTestLine parseBreakTestLine(const QString &line)
{
    BreakTestLine parsed;
    for (const QString &token : line.split(u' ', Qt::SkipEmptyParts)) {
        if (token == QStringLiteral("÷")) {
            parsed.boundaries.append(parsed.text.size());
        } else if (token != QStringLiteral("×")) {
            const char32_t codePoint = token.toUInt(nullptr, 16);
            parsed.text += QString::fromUcs4(&codePoint, 1);
        }
    }
    return parsed;
}

} // namespace lirwen::test
