#pragma once

#include "platform/Pasteboard.h"

#include <QHash>

namespace lirwen::test {

// A pasteboard of several items in memory. Lazily provided types run their provider on the
// first read and count the reads; a type can be made unreadable, as an owner that fails to
// answer; otherApplicationWrites() stands for another program taking the pasteboard.
class InMemoryPasteboard final : public Pasteboard {
public:
    qint64 changeCount() const override { return m_changeCount; }
    QList<QStringList> itemTypes() const override;
    std::optional<QByteArray> data(int item, const QString &type) const override;
    void clearContents() override;
    bool writeItems(const QList<PasteboardItem> &items) override;

    void otherApplicationWrites(const QList<PasteboardItem> &items);
    void makeUnreadable(const QString &type) { m_unreadable << type; }
    int providerCalls() const { return m_providerCalls; }
    int writeCount() const { return m_writes; }

private:
    struct Stored {
        QStringList types;
        QHash<QString, QByteArray> bytes;
        QStringList lazyTypes;
        PasteboardDataProvider provider;
    };
    QList<Stored> m_items;
    QStringList m_unreadable;
    qint64 m_changeCount = 0;
    mutable int m_providerCalls = 0;
    int m_writes = 0;
};

} // namespace lirwen::test
