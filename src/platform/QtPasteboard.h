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
// Lazily provided types run their provider on every read, told who reads: our own reads
// through data() are marked as ours; on X11 a native event filter sees each selection request
// before Qt answers it and names the requestor's process (X-Resource).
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

    static QString desktopType(const QString &programType);
    static QString programType(const QString &desktopType);

    struct ReadContext;

private:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    mutable qint64 m_changeCount = 0;
    bool m_writing = false;
    bool m_x11 = false;
    // What our last write put on the clipboard; only compared, never read.
    mutable const void *m_written = nullptr;
    std::shared_ptr<ReadContext> m_reads;
    _XDisplay *m_display = nullptr; // our own connection, for the requestor's process
};

} // namespace lirwen
