#pragma once

#include "platform/Pasteboard.h"

#include <QObject>

namespace lirwen {

// The desktop clipboard through QClipboard. An X11 clipboard holds one item, so several
// items are written as one (the first item's bytes win for a type offered twice). Program
// type names are mapped onto the desktop's ("org.chromium.web-custom-data" is Chromium's
// "chromium/x-web-custom-data" on Linux), and every concealed item also carries KDE's
// password-manager hint so that clipboard managers do not keep it.
class QtPasteboard final : public QObject, public Pasteboard {
    Q_OBJECT
public:
    explicit QtPasteboard(QObject *parent = nullptr);

    qint64 changeCount() const override { return m_changeCount; }
    QList<QStringList> itemTypes() const override;
    std::optional<QByteArray> data(int item, const QString &type) const override;
    void clearContents() override;
    bool writeItems(const QList<PasteboardItem> &items) override;

    static QString desktopType(const QString &programType);
    static QString programType(const QString &desktopType);

private:
    qint64 m_changeCount = 0;
    bool m_writing = false;
};

} // namespace lirwen
