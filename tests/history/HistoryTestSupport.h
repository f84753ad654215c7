#pragma once

#include "history/DictationItem.h"
#include "platform/ReferenceDate.h"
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

// A record with every field set, none of them empty.
inline DictationItem itemWithEveryField()
{
    DictationItem item;
    item.id = QUuid::fromString(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    item.originalText = QStringLiteral("hello world");
    item.enhancedText = QStringLiteral("Hello, world.");
    item.precedingContext = QStringLiteral("Dear Sam,");
    item.connectedPrecedingText = QStringLiteral("\u2026 before");
    item.connectedDeletedText = QStringLiteral("old");
    item.connectedSeamText = QStringLiteral(", ");
    item.connectedFollowingText = QStringLiteral("after \u2026");
    item.timestamp = ReferenceDate::value().addMSecs(789'123'456'789);
    item.sourceAppBundleId = QStringLiteral("org.mozilla.firefox");
    item.sourceURL = QStringLiteral("https://github.com/x");
    item.audioFileURL = QUrl::fromLocalFile(QStringLiteral("/home/u/.local/share/Pelko/Recordings/recording_1.5.opus"));
    item.duration = 12.25;
    item.processingStatus = DictationProcessingStatus::Failed;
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
