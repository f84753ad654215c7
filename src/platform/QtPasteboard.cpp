#include "platform/QtPasteboard.h"

#include "platform/X11ClientProcess.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMutex>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace lirwen {

// Who reads now: set around our own reads and by the filter before Qt answers a request.
// Shared with the mime data, which the clipboard may keep after the pasteboard is gone.
struct QtPasteboard::ReadContext {
    QMutex mutex;
    int ownReads = 0;
    std::optional<qint64> requestorProcess;
};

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
    ProvidedMimeData(QStringList lazyDesktopTypes, QStringList lazyProgramTypes, PasteboardDataProvider provider,
        std::shared_ptr<QtPasteboard::ReadContext> reads)
        : m_lazyDesktop(std::move(lazyDesktopTypes))
        , m_lazyProgram(std::move(lazyProgramTypes))
        , m_provider(std::move(provider))
        , m_reads(std::move(reads))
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
        PasteboardRead read;
        {
            QMutexLocker lock(&m_reads->mutex);
            read.ownProcess = m_reads->ownReads > 0;
            if (!read.ownProcess)
                read.requestorProcess = m_reads->requestorProcess;
        }
        return m_provider(m_lazyProgram.at(index), read);
    }

private:
    QStringList m_lazyDesktop;
    QStringList m_lazyProgram;
    PasteboardDataProvider m_provider;
    std::shared_ptr<QtPasteboard::ReadContext> m_reads;
};

// Marks the reads of this program for the time of one data() call.
class OwnRead {
public:
    explicit OwnRead(QtPasteboard::ReadContext &reads)
        : m_reads(reads)
    {
        QMutexLocker lock(&m_reads.mutex);
        ++m_reads.ownReads;
    }
    ~OwnRead()
    {
        QMutexLocker lock(&m_reads.mutex);
        --m_reads.ownReads;
    }

private:
    QtPasteboard::ReadContext &m_reads;
};

QClipboard *clipboard()
{
    return QGuiApplication::clipboard();
}

} // namespace

QtPasteboard::QtPasteboard(QObject *parent)
    : QObject(parent)
    , m_reads(std::make_shared<ReadContext>())
{
    m_x11 = QGuiApplication::platformName() == u"xcb";
    if (m_x11) {
        m_display = XOpenDisplay(nullptr);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    // Another application taking the clipboard moves the count too; our own writes count once.
    connect(clipboard(), &QClipboard::dataChanged, this, [this] {
        // X11 tells of our own clear only later: a change while we own the clipboard is ours.
        if (!m_writing && !(m_x11 && clipboard()->ownsClipboard()))
            ++m_changeCount;
    });
}

qint64 QtPasteboard::changeCount() const
{
    // Our item gone means someone wrote, even before the clipboard's own signal came.
    if (m_x11 && m_written
        && (!clipboard()->ownsClipboard() || clipboard()->mimeData(QClipboard::Clipboard) != m_written)) {
        m_written = nullptr;
        ++m_changeCount;
    }
    return m_changeCount;
}

QtPasteboard::~QtPasteboard()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (m_display)
        XCloseDisplay(m_display);
}

bool QtPasteboard::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST)
        return false;
    // Qt answers this request right after the filters, on this thread, through retrieveData.
    const auto *request = reinterpret_cast<const xcb_selection_request_event_t *>(event);
    const std::optional<qint64> process = x11ClientProcess(m_display, request->requestor);
    QMutexLocker lock(&m_reads->mutex);
    m_reads->requestorProcess = process;
    return false;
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
    const OwnRead own(*m_reads);
    return mime->data(format);
}

void QtPasteboard::clearContents()
{
    m_writing = true;
    clipboard()->clear(QClipboard::Clipboard);
    m_writing = false;
    m_written = nullptr;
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
    auto *mime = new ProvidedMimeData(lazyDesktop, lazyProgram, provider, m_reads);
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
    changeCount(); // an earlier write replaced by someone else still counts once
    m_written = mime;
    ++m_changeCount;
    return true;
}

} // namespace lirwen
