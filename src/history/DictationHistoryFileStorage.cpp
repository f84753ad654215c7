#include "history/DictationHistoryFileStorage.h"

#include "platform/StoredFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lirwen {

namespace {

// The temporary files of earlier versions, which named them "<file>.tmp-<pid>-<n>".
const QString temporaryInfix = QStringLiteral(".tmp-");

// What a write killed before its rename left behind.
void removeStaleTemporaries(const QString &path)
{
    const QFileInfo target(path);
    QDir folder = target.absoluteDir();
    const QStringList stale = folder.entryList({ target.fileName() + temporaryInfix + QLatin1Char('*') }, QDir::Files);
    for (const QString &name : stale)
        folder.remove(name);
    StoredFile::removeLeftovers(path);
}

} // namespace

QString DictationHistoryFileStorage::filePath(const QString &key) const
{
    return QDir(m_folder).filePath(key + QStringLiteral(".json"));
}

bool DictationHistoryFileStorage::writeAtomically(const QString &path, const QByteArray &data, QString *error)
{
    removeStaleTemporaries(path);
    const StoredFile::WriteResult written = StoredFile::write(path, data, StoredFile::Access::Private);
    if (!written && error)
        *error = written.error;
    return bool(written);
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
