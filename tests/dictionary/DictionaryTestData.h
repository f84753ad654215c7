#pragma once

#include "dictionary/ReplacementRule.h"
#include "dictionary/VocabularyTerm.h"
#include "support/BreakTestData.h"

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

} // namespace lirwen::test
