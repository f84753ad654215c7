#pragma once

#include "platform/Pasteboard.h"

#include <QHash>

namespace lirwen::test {

// A pasteboard of several items in memory. Lazily provided types run their provider on every
// read and count the reads: data() is a read by this program, readAsApplication() one by
// another (a paste target, a clipboard manager). A type can be made unreadable, as an owner
// that fails to answer; otherApplicationWrites() stands for another program taking it.
class InMemoryPasteboard final : public Pasteboard {
public:
    qint64 changeCount() const override { return m_changeCount; }
    QList<QStringList> itemTypes() const override;
    std::optional<QByteArray> data(int item, const QString &type) const override;
    void clearContents() override;
    bool writeItems(const QList<PasteboardItem> &items) override;

    std::optional<QString> primarySelectionText() const override { return m_primaryText; }
    bool writePrimarySelection(const PasteboardItem &item) override;
    void restorePrimarySelection(const std::optional<QString> &text) override;
    // Another application's selection, or a terminal's read of the primary selection.
    void userSelects(const std::optional<QString> &text);
    std::optional<QByteArray> readPrimaryAsApplication(std::optional<qint64> process);

    bool targetsAskedSinceWrite() const override { return m_targetsAsked; }
    // Another application asks which types the pasteboard offers now.
    void otherApplicationAsksTargets() { m_targetsAsked = true; }

    void otherApplicationWrites(const QList<PasteboardItem> &items);
    std::optional<QByteArray> readAsApplication(
        const QString &type, std::optional<qint64> process = std::nullopt, int item = 0);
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
    std::optional<QByteArray> read(int item, const QString &type, const PasteboardRead &reader) const;

    QList<Stored> m_items;
    std::optional<QString> m_primaryText; // another application's selection
    std::optional<Stored> m_primaryItem; // ours, while it stands
    QStringList m_unreadable;
    qint64 m_changeCount = 0;
    bool m_targetsAsked = false;
    mutable int m_providerCalls = 0;
    int m_writes = 0;
};

} // namespace lirwen::test
