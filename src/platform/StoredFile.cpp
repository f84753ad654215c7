#include "platform/StoredFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lirwen {

bool StoredFile::makeFolder(const QString &path)
{
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).path();
    if (parent != folder && !makeFolder(parent))
        return false;
    // Another process may make it meanwhile; a folder is all that is asked for.
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || QFileInfo(folder).isDir();
}

namespace {

QString systemError(const char *step, int error)
{
    return QString::fromLatin1(step) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

// The temporary file's name: the target's, a dot and six letters or digits (removeLeftovers'
// rule), made with O_EXCL so that it is never another writer's file.
int createTemporary(const QString &target, mode_t mode, QByteArray &name)
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray suffix(6, Qt::Uninitialized);
        for (char &c : suffix)
            c = letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))];
        name = QFile::encodeName(target) + '.' + suffix;
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const QByteArray &data)
{
    const char *next = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        next += written;
        left -= written;
    }
    return true;
}

} // namespace

StoredFile::WriteResult StoredFile::write(const QString &path, const QByteArray &data, Access access)
{
    const QFileInfo info(path);
    if (!makeFolder(info.absolutePath()))
        return { false, QStringLiteral("Could not create the folder %1").arg(info.absolutePath()) };
    // A link is followed: the file it names is the one replaced, and the link stays.
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    struct stat existing { };
    const bool exists = ::stat(QFile::encodeName(target).constData(), &existing) == 0;
    // Every step is checked before the rename: until then the stored file is as it was.
    QByteArray temporary;
    const int fd = createTemporary(target, access == Access::Private ? 0600 : 0666, temporary);
    if (fd < 0)
        return { false, systemError("open", errno) };
    auto fail = [&temporary](const char *step, int error) {
        ::unlink(temporary.constData());
        return WriteResult { false, systemError(step, error) };
    };
    // The open's mode is reduced by the umask; a private file is exactly the owner's, and any
    // other keeps the mode of the file it replaces.
    if (access == Access::Private || exists) {
        if (::fchmod(fd, access == Access::Private ? 0600 : existing.st_mode & 07777) != 0) {
            const int error = errno;
            ::close(fd);
            return fail("chmod", error);
        }
    }
    if (!writeAll(fd, data)) {
        const int error = errno;
        ::close(fd);
        return fail("write", error);
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return fail("fsync", error);
    }
    if (::close(fd) != 0)
        return fail("close", errno);
    if (::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0)
        return fail("rename", errno);
    // The rename reaches the disk with the folder's entry; the data is in place already.
    const int folder
        = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return { true, {} };
}

StoredFile::WriteResult StoredFile::append(const QString &path, const QByteArray &data)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return { false, systemError("open", errno) };
    struct stat before { };
    if (::fstat(fd, &before) != 0) {
        const int error = errno;
        ::close(fd);
        return { false, systemError("stat", error) };
    }
    if (!writeAll(fd, data)) {
        const int error = errno;
        [[maybe_unused]] const int cut = ::ftruncate(fd, before.st_size);
        ::close(fd);
        return { false, systemError("write", error) };
    }
    if (::close(fd) != 0)
        return { false, systemError("close", errno) };
    return { true, {} };
}

int StoredFile::removeLeftovers(const QString &path)
{
    const QFileInfo info(path);
    // write()'s temporary file: the target's name, a dot and six letters or digits.
    static const QRegularExpression leftover(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    const QString prefix = info.fileName();
    int removed = 0;
    const QFileInfoList entries
        = info.dir().entryInfoList({ prefix + QStringLiteral(".*") }, QDir::Files | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (entry.isSymLink() || entry.ownerId() != ::getuid() || !name.startsWith(prefix)
            || !leftover.match(name.mid(prefix.size())).hasMatch())
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

QString StoredFile::asideSuffix(const QByteArray &data)
{
    const QByteArray digest = QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral(".unreadable-") + QString::fromLatin1(digest);
}

QString StoredFile::asidePath(const QString &originalPath, const QByteArray &data)
{
    return originalPath + asideSuffix(data);
}

namespace {

// What the file at `path` holds now, read back from the disk.
std::optional<QByteArray> readBack(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

} // namespace

std::optional<QString> StoredFile::keepAside(const QString &originalPath, const QByteArray &data)
{
    const QString path = asidePath(originalPath, data);
    // A copy only counts when it holds the data: one cut short earlier is written again.
    if (QFileInfo(path).isFile() && readBack(path) == data)
        return path;
    if (!write(path, data, Access::Private) || readBack(path) != data)
        return std::nullopt;
    return path;
}

std::optional<QString> StoredFile::moveAside(const QString &path)
{
    const std::optional<QByteArray> data = readBack(path);
    if (!data)
        return std::nullopt;
    const std::optional<QString> kept = keepAside(path, *data);
    if (!kept)
        return std::nullopt;
    QFile::remove(path);
    return kept;
}

} // namespace lirwen
