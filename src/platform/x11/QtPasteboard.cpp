#include "platform/x11/QtPasteboard.h"

#include "platform/x11/X11ClientProcess.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMutex>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace lirwen {

// Who reads now: set around our own reads and by the filter while Qt answers a request.
// Shared with the mime data, which the clipboard may keep after the pasteboard is gone.
struct QtPasteboard::ReadContext {
    QMutex mutex;
    int ownReads = 0;
    bool x11 = false;
    bool answering = false; // a selection request is being answered
    std::optional<qint64> requestorProcess; // its requestor's, when the server tells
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
            if (!read.ownProcess && m_reads->answering)
                read.requestorProcess = m_reads->requestorProcess;
            else if (!read.ownProcess && m_reads->x11)
                read.requestorProcess = QCoreApplication::applicationPid(); // one of our windows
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
    m_reads->x11 = m_x11;
    if (m_x11) {
        m_display = XOpenDisplay(nullptr);
        if (m_display) {
            m_clipboardAtom = XInternAtom(m_display, "CLIPBOARD", False);
            m_targetsAtom = XInternAtom(m_display, "TARGETS", False);
        }
        QCoreApplication::instance()->installNativeEventFilter(this);
        // Qt answers a request before it delivers any other event: that one ends the answer.
        QCoreApplication::instance()->installEventFilter(this);
    }
    connect(clipboard(), &QClipboard::dataChanged, this, &QtPasteboard::clipboardChanged);
}

QtPasteboard::~QtPasteboard()
{
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        QCoreApplication::instance()->removeEventFilter(this);
    }
    if (m_display)
        XCloseDisplay(m_display);
}

bool QtPasteboard::writtenItemGone() const
{
    return m_x11 && m_written
        && (!clipboard()->ownsClipboard() || clipboard()->mimeData(QClipboard::Clipboard) != m_written);
}

qint64 QtPasteboard::changeCount() const
{
    // Someone wrote over our item: that change counts now, before the clipboard's signal tells
    // of it, and the signal counts nothing more.
    return m_changeCount + (writtenItemGone() ? 1 : 0);
}

void QtPasteboard::takeUntoldChange()
{
    if (writtenItemGone()) {
        m_written = nullptr;
        ++m_changeCount;
    }
}

bool QtPasteboard::clipboardHasOwner() const
{
    return !m_display || XGetSelectionOwner(m_display, m_clipboardAtom) != None;
}

void QtPasteboard::clipboardChanged()
{
    if (m_writing) {
        m_writeTold = true; // our own write, counted by itself
        return;
    }
    if (m_x11 && clipboard()->ownsClipboard()) {
        // Only this process makes us the owner: one of our windows copied, or late word of ours.
        const QMimeData *mime = clipboard()->mimeData(QClipboard::Clipboard);
        if (mime != m_written) {
            m_written = mime;
            ++m_changeCount;
        }
        return;
    }
    // Our item, if it was up, went with this change.
    m_written = nullptr;
    // X11 tells of each of our clears again later, unless we own the clipboard by then; while
    // nobody owns it the word is of ours. An owner's change is someone else's.
    if (m_clearUntold && !clipboardHasOwner())
        return;
    m_clearUntold = false;
    ++m_changeCount;
}

void QtPasteboard::endAnswer()
{
    if (!m_answering)
        return;
    m_answering = false;
    QMutexLocker lock(&m_reads->mutex);
    m_reads->answering = false;
    m_reads->requestorProcess.reset();
}

bool QtPasteboard::eventFilter(QObject *watched, QEvent *event)
{
    endAnswer();
    return QObject::eventFilter(watched, event);
}

bool QtPasteboard::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST) {
        // Qt answered the last request before it took this event.
        endAnswer();
        return false;
    }
    // Qt answers this request right after the filters, on this thread, through retrieveData.
    const auto *request = reinterpret_cast<const xcb_selection_request_event_t *>(event);
    if (request->selection == m_clipboardAtom && request->target == m_targetsAtom)
        m_targetsAsked = true;
    const std::optional<qint64> process = x11ClientProcess(m_display, request->requestor);
    m_answering = true;
    QMutexLocker lock(&m_reads->mutex);
    m_reads->answering = true;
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
    takeUntoldChange();
    m_writing = true;
    m_writeTold = false;
    clipboard()->clear(QClipboard::Clipboard);
    m_writing = false;
    m_written = nullptr;
    m_clearUntold = m_clearUntold || (m_x11 && m_writeTold);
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
    takeUntoldChange();
    m_writing = true;
    m_targetsAsked = false;
    clipboard()->setMimeData(mime, QClipboard::Clipboard);
    m_writing = false;
    m_written = mime;
    ++m_changeCount;
    return true;
}

std::optional<QString> QtPasteboard::primarySelectionText() const
{
    if (!clipboard()->supportsSelection())
        return std::nullopt;
    const QMimeData *mime = clipboard()->mimeData(QClipboard::Selection);
    if (!mime || !mime->hasText())
        return std::nullopt;
    const OwnRead own(*m_reads);
    return mime->text();
}

bool QtPasteboard::writePrimarySelection(const PasteboardItem &item)
{
    if (!clipboard()->supportsSelection())
        return false;
    QStringList lazyDesktop;
    for (const QString &t : item.lazyTypes)
        lazyDesktop << desktopType(t);
    auto *mime = new ProvidedMimeData(lazyDesktop, item.lazyTypes, item.provider, m_reads);
    for (const auto &[type, bytes] : item.values) {
        if (!mime->hasFormat(desktopType(type)))
            mime->setData(desktopType(type), bytes);
    }
    clipboard()->setMimeData(mime, QClipboard::Selection);
    m_writtenPrimary = mime;
    return true;
}

void QtPasteboard::restorePrimarySelection(const std::optional<QString> &text)
{
    // Someone selected text since: that selection stays.
    if (!m_writtenPrimary || !clipboard()->supportsSelection() || !clipboard()->ownsSelection()
        || clipboard()->mimeData(QClipboard::Selection) != m_writtenPrimary)
        return;
    m_writtenPrimary = nullptr;
    if (text)
        clipboard()->setText(*text, QClipboard::Selection);
    else
        clipboard()->clear(QClipboard::Selection);
}

} // namespace lirwen
