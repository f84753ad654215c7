#pragma once

#include "history/DictationItem.h"
#include "support/FakeAppDisplayNames.h"
#include "support/ScopedTimeZone.h"

namespace lirwen::test {

inline DictationItem makeItem(const QString &text, const QDateTime &timestamp,
    DictationProcessingStatus status = DictationProcessingStatus::Completed)
{
    DictationItem item;
    item.id = QUuid::createUuid();
    item.originalText = text;
    item.enhancedText = text;
    item.timestamp = timestamp;
    item.processingStatus = status;
    return item;
}

// n words "w w w ...".
inline QString words(int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << QStringLiteral("w");
    return list.join(QLatin1Char(' '));
}

} // namespace lirwen::test
