#include "platform/FileLogSink.h"

#include "platform/StoredFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <pthread.h>
#include <string_view>

namespace lirwen {

namespace {

// Writes `text` as a JSON string at p and returns the end. JSON needs escapes only for the
// quotation mark, the backslash and control characters; everything else, "/" included, is
// written as UTF-8. A lone surrogate has no UTF-8 form and becomes U+FFFD.
// Room needed: 6 bytes a UTF-16 unit at most (a control character as \u00XX), plus 2 quotes.
char *writeJsonString(char *p, QStringView text)
{
    static constexpr char hex[] = "0123456789abcdef";
    *p++ = '"';
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c >= 0x20 && c < 0x80) {
            if (c == u'"' || c == u'\\')
                *p++ = '\\';
            *p++ = char(c);
            continue;
        }
        if (c < 0x20) {
            *p++ = '\\';
            switch (c) {
            case u'\n':
                *p++ = 'n';
                break;
            case u'\r':
                *p++ = 'r';
                break;
            case u'\t':
                *p++ = 't';
                break;
            case u'\b':
                *p++ = 'b';
                break;
            case u'\f':
                *p++ = 'f';
                break;
            default:
                *p++ = 'u';
                *p++ = '0';
                *p++ = '0';
                *p++ = hex[c >> 4];
                *p++ = hex[c & 0xF];
            }
            continue;
        }
        char32_t cp = c;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            cp = QChar::surrogateToUcs4(c, s[++i]);
        } else if (QChar::isSurrogate(c)) {
            cp = 0xFFFD;
        }
        if (cp < 0x800) {
            *p++ = char(0xC0 | (cp >> 6));
        } else if (cp < 0x10000) {
            *p++ = char(0xE0 | (cp >> 12));
            *p++ = char(0x80 | ((cp >> 6) & 0x3F));
        } else {
            *p++ = char(0xF0 | (cp >> 18));
            *p++ = char(0x80 | ((cp >> 12) & 0x3F));
            *p++ = char(0x80 | ((cp >> 6) & 0x3F));
        }
        *p++ = char(0x80 | (cp & 0x3F));
    }
    *p++ = '"';
    return p;
}

char *writeLiteral(char *p, std::string_view text)
{
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

char *writeDigits(char *p, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        p[i] = char('0' + value % 10);
        value /= 10;
    }
    return p + width;
}

// "2026-01-31T23:59:07Z": UTC, whole seconds.
char *writeTimestamp(char *p, const QDateTime &time)
{
    const QDateTime utc = time.toUTC();
    const QDate date = utc.date();
    const QTime clock = utc.time();
    *p++ = '"';
    p = writeDigits(p, date.year(), 4);
    *p++ = '-';
    p = writeDigits(p, date.month(), 2);
    *p++ = '-';
    p = writeDigits(p, date.day(), 2);
    *p++ = 'T';
    p = writeDigits(p, clock.hour(), 2);
    *p++ = ':';
    p = writeDigits(p, clock.minute(), 2);
    *p++ = ':';
    p = writeDigits(p, clock.second(), 2);
    *p++ = 'Z';
    *p++ = '"';
    return p;
}

qsizetype roomFor(QStringView text)
{
    return text.size() * 6 + 2;
}

} // namespace

FileLogSink::FileLogSink(Config config)
    : m_config(std::move(config))
{
    m_worker = std::thread([this] {
        pthread_setname_np(pthread_self(), "lirwen.FileLog"); // the kernel keeps 15 characters
        run();
    });
}

FileLogSink::~FileLogSink()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

void FileLogSink::enqueue(LogFileEvent event)
{
    push(Item { true, std::move(event), {} });
}

void FileLogSink::write(QString line)
{
    push(Item { false, {}, line.toUtf8() });
}

void FileLogSink::push(Item item)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(item));
    }
    m_wake.notify_one();
}

void FileLogSink::flush()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

void FileLogSink::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty()) {
            if (m_stopping)
                return;
            continue;
        }
        Item item = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        lock.unlock();
        writeLine(item.isEvent ? encode(item.event) : item.line);
        lock.lock();
        m_busy = false;
        if (m_queue.empty())
            m_idle.notify_all();
    }
}

QByteArray FileLogSink::encode(const LogFileEvent &event)
{
    // Sized for the worst case first, then cut to what was written: one allocation a line.
    qsizetype room
        = 160 + roomFor(event.level) + roomFor(event.category) + roomFor(event.source) + roomFor(event.message);
    for (const auto &[key, value] : event.metadata)
        room += roomFor(key) + roomFor(value) + 2;
    QByteArray out(room, Qt::Uninitialized);
    char *p = out.data();
    p = writeLiteral(p, "{\"timestamp\":");
    p = writeTimestamp(p, event.timestamp);
    p = writeLiteral(p, ",\"level\":");
    p = writeJsonString(p, event.level);
    p = writeLiteral(p, ",\"category\":");
    p = writeJsonString(p, event.category);
    p = writeLiteral(p, ",\"source\":");
    p = writeJsonString(p, event.source);
    p = writeLiteral(p, ",\"message\":");
    p = writeJsonString(p, event.message);
    p = writeLiteral(p, ",\"metadata\":{");
    bool first = true;
    for (const auto &[key, value] : event.metadata) {
        if (!first)
            *p++ = ',';
        first = false;
        p = writeJsonString(p, key);
        *p++ = ':';
        p = writeJsonString(p, value);
    }
    p = writeLiteral(p, "}}");
    out.truncate(p - out.constData());
    return out;
}

QString FileLogSink::pathOf(qint64 number) const
{
    QString name = m_config.directory + QLatin1Char('/') + m_config.baseFilename;
    if (number > 0)
        name += QLatin1Char('.') + QString::number(number);
    return name;
}

void FileLogSink::writeLine(const QByteArray &line)
{
    if (!ensureDirectory())
        return;
    if (!rotateIfNeeded(line.size() + 1))
        return;
    append(line);
}

bool FileLogSink::ensureDirectory()
{
    if (QFileInfo::exists(m_config.directory))
        return true;
    return StoredFile::makeFolder(m_config.directory);
}

bool FileLogSink::rotateIfNeeded(qint64 incomingBytes)
{
    const QFileInfo current(pathOf(0));
    const qint64 size = current.exists() ? current.size() : 0;
    if (size + incomingBytes <= m_config.maxBytesPerFile)
        return true;

    QFile::remove(pathOf(m_config.maxFiles - 1));
    for (qint64 i = m_config.maxFiles - 2; i >= 1; --i) {
        if (!QFileInfo::exists(pathOf(i)))
            continue;
        QFile::remove(pathOf(i + 1));
        if (!QFile::rename(pathOf(i), pathOf(i + 1)))
            return false;
    }
    if (QFileInfo::exists(pathOf(0))) {
        QFile::remove(pathOf(1));
        if (!QFile::rename(pathOf(0), pathOf(1)))
            return false;
    }
    return true;
}

bool FileLogSink::append(const QByteArray &line)
{
    QByteArray bytes = line;
    bytes.append('\n');
    const QString path = pathOf(0);
    // Whole lines or none: a line cut short by a full disk would spoil the one after it.
    if (QFileInfo::exists(path))
        return bool(StoredFile::append(path, bytes));
    return bool(StoredFile::write(path, bytes));
}

} // namespace lirwen
