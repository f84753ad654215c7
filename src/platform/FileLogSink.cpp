#include "platform/FileLogSink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <pthread.h>

namespace lirwen {

namespace {

void appendJsonString(QByteArray &out, QStringView text)
{
    out.append('"');
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'"':
            out.append("\\\"");
            continue;
        case u'\\':
            out.append("\\\\");
            continue;
        case u'\n':
            out.append("\\n");
            continue;
        case u'\r':
            out.append("\\r");
            continue;
        case u'\t':
            out.append("\\t");
            continue;
        case u'\b':
            out.append("\\b");
            continue;
        case u'\f':
            out.append("\\f");
            continue;
        default:
            break;
        }
        if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
            out.append(buf);
        } else if (c < 0x80) {
            out.append(char(c));
        } else {
            char32_t cp = c;
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
                cp = QChar::surrogateToUcs4(c, text[i + 1].unicode());
                ++i;
            } else if (QChar::isSurrogate(c)) {
                cp = 0xFFFD; // a lone surrogate has no UTF-8 form
            }
            const QString one = QString::fromUcs4(&cp, 1);
            out.append(one.toUtf8());
        }
    }
    out.append('"');
}

} // namespace

FileLogSink::FileLogSink(Config config) : m_config(std::move(config))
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
    push(Item{true, std::move(event), {}});
}

void FileLogSink::write(QString line)
{
    push(Item{false, {}, line.toUtf8()});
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
    QByteArray out;
    out.reserve(128 + event.message.size());
    out.append("{\"timestamp\":");
    appendJsonString(out, event.timestamp.toUTC().toString(Qt::ISODate));
    out.append(",\"level\":");
    appendJsonString(out, event.level);
    out.append(",\"category\":");
    appendJsonString(out, event.category);
    out.append(",\"source\":");
    appendJsonString(out, event.source);
    out.append(",\"message\":");
    appendJsonString(out, event.message);
    out.append(",\"metadata\":{");
    bool first = true;
    for (const auto &[key, value] : event.metadata) {
        if (!first)
            out.append(',');
        first = false;
        appendJsonString(out, key);
        out.append(':');
        appendJsonString(out, value);
    }
    out.append("}}");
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
    return QDir().mkpath(m_config.directory);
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
    if (QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        const bool ok = file.write(bytes) == bytes.size();
        file.close();
        return ok && file.error() == QFileDevice::NoError;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace lirwen
