#include "audio/RecordingFileLocator.h"

#include "audio/DecimalText.h"
#include "audio/RecordingFileLocatorError.h"
#include "platform/AppFolders.h"
#include "platform/Clock.h"
#include "platform/StoredFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lirwen {

namespace {

constexpr QFile::Permissions privateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions privateFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions othersAccess
    = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

} // namespace

RecordingFileLocator::RecordingFileLocator(const AppFolders &folders, const Clock &clock)
    : m_folders(folders)
    , m_clock(clock)
{
}

QString RecordingFileLocator::recordingsDirectory() const
{
    const QString path = m_folders.applicationSupport() + QStringLiteral("/Recordings");
    if (!StoredFile::makeFolder(path))
        throw RecordingFileLocatorError::folderCreationFailed(path);
    // A folder an earlier version made for everyone to read becomes the user's alone.
    QFile::setPermissions(path, privateFolder);
    return path;
}

void RecordingFileLocator::makeStoredRecordingsPrivate() const
{
    const QDir folder(recordingsDirectory());
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!entry.isSymLink() && (entry.permissions() & othersAccess))
            QFile::setPermissions(entry.filePath(), privateFile);
    }
}

QString RecordingFileLocator::newRecordingFileURL() const
{
    const double seconds = static_cast<double>(m_clock.now().toMSecsSinceEpoch()) / 1000.0;
    return recordingsDirectory() + QStringLiteral("/recording_") + DecimalText::of(seconds) + QStringLiteral(".opus");
}

std::optional<QString> RecordingFileLocator::resolveAudioFileURL(const std::optional<QString> &stored) const
{
    if (!stored)
        return std::nullopt;
    const QFileInfo info(*stored);
    if (info.fileName().isEmpty())
        return std::nullopt;
    if (info.exists() && info.isFile())
        return stored;
    try {
        const QFileInfo current(recordingsDirectory() + QLatin1Char('/') + info.fileName());
        if (current.exists() && current.isFile())
            return current.filePath();
    } catch (const RecordingFileLocatorError &) {
    }
    return std::nullopt;
}

} // namespace lirwen
