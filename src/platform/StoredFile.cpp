#include "platform/StoredFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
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

StoredFile::WriteResult StoredFile::write(const QString &path, const QByteArray &data, Access access)
{
    const QFileInfo info(path);
    if (!makeFolder(info.absolutePath()))
        return { false, QStringLiteral("Could not create the folder %1").arg(info.absolutePath()) };
    // QSaveFile writes a temporary file beside the target, syncs it to disk and renames it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return { false, file.errorString() };
    if (access == Access::Private && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return { false, file.errorString() };
    }
    if (file.write(data) != data.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return { false, error };
    }
    if (!file.commit())
        return { false, file.errorString() };
    return { true, {} };
}

int StoredFile::removeLeftovers(const QString &path)
{
    const QFileInfo info(path);
    // QSaveFile's temporary file: the target's name, a dot and six letters or digits.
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

std::optional<QString> StoredFile::keepAside(const QString &originalPath, const QByteArray &data)
{
    const QString path = asidePath(originalPath, data);
    if (QFileInfo(path).isFile())
        return path;
    if (!write(path, data, Access::Private))
        return std::nullopt;
    return path;
}

std::optional<QString> StoredFile::moveAside(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    file.close();
    const std::optional<QString> kept = keepAside(path, data);
    if (!kept)
        return std::nullopt;
    QFile::remove(path);
    return kept;
}

} // namespace lirwen
