#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace lirwen {

// The program's names of pasteboard types. Desktop implementations map them onto their own.
namespace PasteboardType {
inline const QString string = QStringLiteral("public.utf8-plain-text");
inline const QString html = QStringLiteral("public.html");
inline const QString rtf = QStringLiteral("public.rtf");
inline const QString png = QStringLiteral("public.png");
inline const QString concealed = QStringLiteral("org.nspasteboard.ConcealedType");
inline const QString webCustomData = QStringLiteral("org.chromium.web-custom-data");
} // namespace PasteboardType

// Who asked for a lazily provided type.
struct PasteboardRead {
    bool ownProcess = false; // this program read its own item (a save, a copy check)
    // The reading process when the desktop tells: the client whose request is being answered,
    // or this process when one of its own windows reads.
    std::optional<qint64> requestorProcess;
};

// Gives the bytes of a lazily provided type on every read of it; may be called on any thread.
using PasteboardDataProvider = std::function<QByteArray(const QString &type, const PasteboardRead &read)>;

// One item to write: eager bytes per type, in order, and types whose bytes come from a provider.
struct PasteboardItem {
    QList<QPair<QString, QByteArray>> values;
    QStringList lazyTypes;
    PasteboardDataProvider provider;

    void set(const QString &type, const QByteArray &bytes) { values.append({ type, bytes }); }
};

// The general pasteboard: an ordered list of items, each offering types with bytes, and a
// change count that moves whenever anybody writes to it.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    virtual qint64 changeCount() const = 0;
    // The types of each item, in order; empty when the pasteboard holds nothing.
    virtual QList<QStringList> itemTypes() const = 0;
    // The bytes of one type of one item; none when the item or type is missing or unreadable.
    // Asking for a lazily provided type runs its provider, as a read by this program.
    virtual std::optional<QByteArray> data(int item, const QString &type) const = 0;
    // Empties the pasteboard; the change count moves.
    virtual void clearContents() = 0;
    // Writes the items in one write after the pasteboard was cleared; false when refused.
    virtual bool writeItems(const QList<PasteboardItem> &items) = 0;

    // The primary selection, where the desktop has one (what xterm's Shift+Insert pastes):
    // its text, a write of one item (its provider told of each read, as above; false where
    // there is none), and putting a text back (none: emptied) while what we wrote is still
    // there. The change count is the general pasteboard's alone.
    virtual std::optional<QString> primarySelectionText() const { return std::nullopt; }
    virtual bool writePrimarySelection(const PasteboardItem &) { return false; }
    virtual void restorePrimarySelection(const std::optional<QString> &) { }

    // Whether another program asked which types our last write offers (some targets enable
    // their paste only after that); true where the desktop does not tell.
    virtual bool targetsAskedSinceWrite() const { return true; }

    // The first item's text, the common case.
    std::optional<QString> string() const;
};

} // namespace lirwen
