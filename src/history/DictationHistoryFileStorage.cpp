#include "history/DictationHistoryFileStorage.h"

#include "platform/StoredFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lirwen {

namespace {

const QString temporaryInfix = QStringLiteral(".tmp-");

QString errnoText(const char *step)
{
    return QString::fromLatin1(step) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

bool writeAll(int fd, const QByteArray &data)
{
    const char *next = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}

// What a write killed before its rename left behind.
void removeStaleTemporaries(const QString &path)
{
    const QFileInfo target(path);
    QDir folder = target.absoluteDir();
    const QStringList stale = folder.entryList({ target.fileName() + temporaryInfix + QLatin1Char('*') }, QDir::Files);
    for (const QString &name : stale)
        folder.remove(name);
}

} // namespace

QString DictationHistoryFileStorage::filePath(const QString &key) const
{
    return QDir(m_folder).filePath(key + QStringLiteral(".json"));
}

bool DictationHistoryFileStorage::writeAtomically(const QString &path, const QByteArray &data, QString *error)
{
    static std::atomic<quint64> counter { 0 };
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QFileInfo target(path);
    if (!StoredFile::makeFolder(target.absolutePath()))
        return fail(QStringLiteral("Could not create the folder ") + target.absolutePath());
    removeStaleTemporaries(path);

    const QString temporary = path + temporaryInfix + QString::number(::getpid()) + QLatin1Char('-')
        + QString::number(counter.fetch_add(1));
    const QByteArray temporaryName = QFile::encodeName(temporary);
    const int fd = ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return fail(errnoText("open"));
    // O_CREAT's mode is reduced by the umask; the history is for the user's eyes alone anyway.
    const bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    const QString writeError = ok ? QString() : errnoText("write");
    ::close(fd);
    if (!ok) {
        ::unlink(temporaryName.constData());
        return fail(writeError);
    }
    if (::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0) {
        const QString renameError = errnoText("rename");
        ::unlink(temporaryName.constData());
        return fail(renameError);
    }
    // The rename itself reaches the disk with the folder's entry.
    const int folderFd
        = ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

DictationHistoryListStorage::Read DictationHistoryFileStorage::read(const QString &key)
{
    QFile file(filePath(key));
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return { Read::Status::Unreadable, {}, file.errorString() };
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return { Read::Status::Unreadable, {}, file.errorString() };
    return { Read::Status::Present, std::move(data), {} };
}

bool DictationHistoryFileStorage::write(const QString &key, const QByteArray &data, QString *error)
{
    return writeAtomically(filePath(key), data, error);
}

void DictationHistoryFileStorage::remove(const QString &key)
{
    QFile::remove(filePath(key));
}

QString DictationHistoryFileStorage::keepAside(const QString &key, const QByteArray &data)
{
    return StoredFile::keepAside(filePath(key), data).value_or(QString());
}

} // namespace lirwen
