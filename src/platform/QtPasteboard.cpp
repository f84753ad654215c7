#include "platform/QtPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMutex>

namespace lirwen {

namespace {

const QString passwordManagerHint = QStringLiteral("x-kde-passwordManagerHint");

struct TypeName {
    const char *program;
    const char *desktop;
};
constexpr TypeName typeNames[] = {
    { "public.utf8-plain-text", "text/plain" },
    { "public.html", "text/html" },
    { "public.rtf", "text/rtf" },
    { "public.png", "image/png" },
    { "org.chromium.web-custom-data", "chromium/x-web-custom-data" },
};

// Mime data whose lazily provided types ask the provider when a reader first wants them.
class ProvidedMimeData final : public QMimeData {
public:
    ProvidedMimeData(QStringList lazyDesktopTypes, QStringList lazyProgramTypes, PasteboardDataProvider provider)
        : m_lazyDesktop(std::move(lazyDesktopTypes))
        , m_lazyProgram(std::move(lazyProgramTypes))
        , m_provider(std::move(provider))
    {
    }

    QStringList formats() const override
    {
        QStringList all = QMimeData::formats();
        for (const QString &t : m_lazyDesktop)
            if (!all.contains(t))
                all << t;
        return all;
    }
    bool hasFormat(const QString &mimeType) const override
    {
        return m_lazyDesktop.contains(mimeType) || QMimeData::hasFormat(mimeType);
    }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        const qsizetype index = m_lazyDesktop.indexOf(mimeType);
        if (index < 0 || !m_provider)
            return QMimeData::retrieveData(mimeType, type);
        QMutexLocker lock(&m_mutex);
        if (!m_cache.contains(mimeType))
            m_cache.insert(mimeType, m_provider(m_lazyProgram.at(index)));
        return m_cache.value(mimeType);
    }

private:
    QStringList m_lazyDesktop;
    QStringList m_lazyProgram;
    PasteboardDataProvider m_provider;
    mutable QMutex m_mutex;
    mutable QHash<QString, QByteArray> m_cache;
};

QClipboard *clipboard()
{
    return QGuiApplication::clipboard();
}

} // namespace

QtPasteboard::QtPasteboard(QObject *parent)
    : QObject(parent)
{
    // Another application taking the clipboard moves the count too; our own writes count once.
    connect(clipboard(), &QClipboard::dataChanged, this, [this] {
        if (!m_writing)
            ++m_changeCount;
    });
}

QString QtPasteboard::desktopType(const QString &programType)
{
    for (const auto &t : typeNames)
        if (programType == QLatin1String(t.program))
            return QString::fromLatin1(t.desktop);
    return programType;
}

QString QtPasteboard::programType(const QString &desktopType)
{
    for (const auto &t : typeNames)
        if (desktopType == QLatin1String(t.desktop))
            return QString::fromLatin1(t.program);
    if (desktopType == u"text/plain;charset=utf-8")
        return PasteboardType::string;
    return desktopType;
}

QList<QStringList> QtPasteboard::itemTypes() const
{
    const QMimeData *mime = clipboard()->mimeData(QClipboard::Clipboard);
    if (!mime)
        return {};
    QStringList types;
    for (const QString &format : mime->formats()) {
        // Qt's own synthetic image type duplicates the real image formats.
        if (format == u"application/x-qt-image")
            continue;
        const QString type = programType(format);
        if (!types.contains(type))
            types << type;
    }
    if (types.isEmpty())
        return {};
    return { types };
}

std::optional<QByteArray> QtPasteboard::data(int item, const QString &type) const
{
    if (item != 0)
        return std::nullopt;
    const QMimeData *mime = clipboard()->mimeData(QClipboard::Clipboard);
    if (!mime)
        return std::nullopt;
    QString format = desktopType(type);
    if (!mime->hasFormat(format)) {
        if (type != PasteboardType::string || !mime->hasFormat(QStringLiteral("text/plain;charset=utf-8")))
            return std::nullopt;
        format = QStringLiteral("text/plain;charset=utf-8");
    }
    return mime->data(format);
}

void QtPasteboard::clearContents()
{
    m_writing = true;
    clipboard()->clear(QClipboard::Clipboard);
    m_writing = false;
    ++m_changeCount;
}

bool QtPasteboard::writeItems(const QList<PasteboardItem> &items)
{
    if (items.isEmpty())
        return true;
    QStringList lazyDesktop;
    QStringList lazyProgram;
    PasteboardDataProvider provider;
    for (const PasteboardItem &item : items) {
        if (!item.provider || item.lazyTypes.isEmpty())
            continue;
        for (const QString &t : item.lazyTypes) {
            lazyDesktop << desktopType(t);
            lazyProgram << t;
        }
        provider = item.provider;
        break; // one provider: the desktop clipboard has one owner per write
    }
    auto *mime = new ProvidedMimeData(lazyDesktop, lazyProgram, provider);
    bool concealed = false;
    for (const PasteboardItem &item : items) {
        for (const auto &[type, bytes] : item.values) {
            const QString format = desktopType(type);
            if (mime->hasFormat(format))
                continue;
            mime->setData(format, bytes);
            concealed = concealed || type == PasteboardType::concealed;
        }
    }
    if (concealed && !mime->hasFormat(passwordManagerHint))
        mime->setData(passwordManagerHint, QByteArrayLiteral("secret"));
    m_writing = true;
    clipboard()->setMimeData(mime, QClipboard::Clipboard);
    m_writing = false;
    ++m_changeCount;
    return true;
}

} // namespace lirwen
