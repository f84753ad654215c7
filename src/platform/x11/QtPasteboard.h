#pragma once

#include "platform/Pasteboard.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <memory>

struct _XDisplay;

namespace lirwen {

// The desktop clipboard through QClipboard. An X11 clipboard holds one item, so several
// items are written as one (the first item's bytes win for a type offered twice). Program
// type names are mapped onto the desktop's ("org.chromium.web-custom-data" is Chromium's
// "chromium/x-web-custom-data" on Linux), and every concealed item also carries KDE's
// password-manager hint so that clipboard managers do not keep it.
//
// The change count moves once per write, whoever writes: another program's write is told by
// the clipboard's signal and, earlier, by our own item being gone; both are the one change.
//
// Lazily provided types run their provider on every read, told who reads: our own reads
// through data() are marked as ours; on X11 a native event filter sees each selection request
// before Qt answers it and names the requestor's process (X-Resource) for the reads of that
// answer only. Any other read comes from one of this process's windows.
class QtPasteboard final : public QObject, public Pasteboard, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit QtPasteboard(QObject *parent = nullptr);
    ~QtPasteboard() override;

    qint64 changeCount() const override;
    QList<QStringList> itemTypes() const override;
    std::optional<QByteArray> data(int item, const QString &type) const override;
    void clearContents() override;
    bool writeItems(const QList<PasteboardItem> &items) override;
    std::optional<QString> primarySelectionText() const override;
    bool writePrimarySelection(const PasteboardItem &item) override;
    void restorePrimarySelection(const std::optional<QString> &text) override;
    bool targetsAskedSinceWrite() const override { return !m_x11 || m_targetsAsked; }

    static QString desktopType(const QString &programType);
    static QString programType(const QString &desktopType);

    struct ReadContext;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    void clipboardChanged();
    // Our last item is gone and the clipboard's signal has not told of it yet.
    bool writtenItemGone() const;
    // Before our own write: a change not told yet is counted now, for good.
    void takeUntoldChange();
    bool clipboardHasOwner() const;
    // The reads of the request Qt answered are over.
    void endAnswer();

    qint64 m_changeCount = 0;
    bool m_writing = false;
    bool m_x11 = false;
    // What this process last put on the clipboard; only compared, never read.
    const void *m_written = nullptr;
    const void *m_writtenPrimary = nullptr; // the same for the primary selection
    bool m_writeTold = false; // the clipboard signalled during our own write
    // We emptied the clipboard since another owner was last seen; the desktop may tell again.
    bool m_clearUntold = false;
    bool m_answering = false; // a request is being answered: the GUI thread's copy, read unlocked
    std::shared_ptr<ReadContext> m_reads;
    _XDisplay *m_display = nullptr; // our own connection, for the requestor's process
    unsigned long m_clipboardAtom = 0;
    unsigned long m_targetsAtom = 0;
    bool m_targetsAsked = false; // since our last write
};

} // namespace lirwen
