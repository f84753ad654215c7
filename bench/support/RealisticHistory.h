#pragma once

#include "history/DictationItemList.h"

#include <QList>

namespace lirwen::test {

// Dictations of realistic size for the history benchmarks: a two-sentence text with its
// original, connected context, a recording, a third of them on a website.
constexpr int storedDictations = 10'000;

inline const QString sampleText
    = QStringLiteral("Thanks for the quick reply. I looked at the draft this morning and I think the second section "
                     "still needs a clearer summary of the costs, so let's go over it together on Thursday afternoon "
                     "before we send it to the whole team for review.");

inline DictationItem realisticItem(int n, const QDateTime &now)
{
    DictationItem item;
    item.id = QUuid::createUuid();
    item.originalText = sampleText.toLower();
    item.enhancedText = sampleText;
    item.precedingContext = QStringLiteral("Hi Maria, about the budget draft you sent yesterday:");
    item.connectedPrecedingText = QStringLiteral("\u2026 you sent yesterday:");
    item.connectedSeamText = QStringLiteral(" ");
    item.timestamp = now.addSecs(-qint64(n) * 1800);
    const bool web = n % 3 == 0;
    item.sourceAppBundleId = web ? QStringLiteral("org.mozilla.firefox") : QStringLiteral("org.gnome.TextEditor");
    if (web)
        item.sourceURL = QStringLiteral("https://mail.google.com/mail/u/0/#inbox");
    item.audioFileURL = QUrl(QStringLiteral("file:///recording_%1.opus").arg(1.7e9 + n, 0, 'f', 3));
    item.duration = 14.5;
    return item;
}

inline DictationItemList realisticHistory(const QDateTime &now, int count = storedDictations)
{
    DictationItemList items;
    items.reserve(count);
    for (int n = 0; n < count; ++n)
        items.append(realisticItem(n, now));
    return items;
}

} // namespace lirwen::test
