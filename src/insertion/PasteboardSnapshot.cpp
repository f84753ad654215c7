#include "insertion/PasteboardSnapshot.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Pasteboard.h"

namespace lirwen {

PasteboardSnapshot savePasteboard(const Pasteboard &pasteboard, const Clock *clock)
{
    PasteboardSnapshot snapshot;
    const QList<QStringList> items = pasteboard.itemTypes();
    qint64 total = 0;
    bool stopped = false;
    for (int i = 0; i < items.size() && !stopped; ++i) {
        QMap<QString, QByteArray> saved;
        for (const QString &type : items[i]) {
            const Duration start = clock ? clock->continuousNow() : Duration(0);
            auto bytes = pasteboard.data(i, type);
            if (!bytes) {
                if (clock && clock->continuousNow() - start >= PasteboardSaveLimits::unansweredType) {
                    Log::error("savePasteboard(_:)",
                        QStringLiteral("The pasteboard owner did not answer; the rest is not saved"),
                        LogCategory::recording, { { QStringLiteral("type"), type } });
                    stopped = true;
                    break;
                }
                continue;
            }
            if (total + bytes->size() > PasteboardSaveLimits::maximumBytes) {
                Log::error("savePasteboard(_:)", QStringLiteral("Pasteboard data over the save limit is not saved"),
                    LogCategory::recording,
                    { { QStringLiteral("type"), type }, { QStringLiteral("bytes"), QString::number(bytes->size()) } });
                continue;
            }
            total += bytes->size();
            saved.insert(type, *bytes);
        }
        if (!saved.isEmpty())
            snapshot << saved;
    }
    return snapshot;
}

void restorePasteboard(const PasteboardSnapshot &snapshot, Pasteboard &pasteboard)
{
    pasteboard.clearContents();
    if (snapshot.isEmpty())
        return;
    QList<PasteboardItem> items;
    for (const auto &saved : snapshot) {
        PasteboardItem item;
        for (auto it = saved.begin(); it != saved.end(); ++it)
            item.set(it.key(), it.value());
        items << item;
    }
    pasteboard.writeItems(items);
}

} // namespace lirwen
