#include "insertion/PasteboardSnapshot.h"

#include "platform/Pasteboard.h"

namespace lirwen {

PasteboardSnapshot savePasteboard(const Pasteboard &pasteboard)
{
    PasteboardSnapshot snapshot;
    const QList<QStringList> items = pasteboard.itemTypes();
    for (int i = 0; i < items.size(); ++i) {
        QMap<QString, QByteArray> saved;
        for (const QString &type : items[i]) {
            if (auto bytes = pasteboard.data(i, type))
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
