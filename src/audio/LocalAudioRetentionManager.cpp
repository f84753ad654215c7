#include "audio/LocalAudioRetentionManager.h"

#include "audio/RecordingFileLocator.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>

namespace lirwen {

namespace {
const QString &logCategory = LogCategory::audio;

std::optional<QDateTime> valid(const QDateTime &date)
{
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

bool removeFromDisk(const QString &path, QString *error)
{
    QFile file(path);
    if (file.remove())
        return true;
    *error = file.errorString();
    return false;
}
} // namespace

QStringList LocalAudioRetentionManager::recordingDirectories(const RecordingFileLocator &locator)
{
    try {
        return { locator.recordingsDirectory() };
    } catch (const std::exception &) {
        return {};
    }
}

LocalAudioRetentionManager::ResourceValues LocalAudioRetentionManager::resourceValues(const QFileInfo &entry)
{
    QFileInfo info(entry);
    info.refresh();
    ResourceValues values;
    if (!info.exists() && !info.isSymLink())
        return values;
    // The link itself is looked at first: a link is never a recording, whatever it names.
    values.isRegularFile = !info.isSymLink() && info.isFile();
    if (info.isSymLink())
        return values;
    values.creationDate = valid(info.birthTime());
    values.contentModificationDate = valid(info.lastModified());
    return values;
}

std::optional<QDateTime> LocalAudioRetentionManager::recordingDate(
    const ResourceValues &values, const std::optional<ResourceValues> &attributes)
{
    if (values.creationDate)
        return values.creationDate;
    if (values.contentModificationDate)
        return values.contentModificationDate;
    if (attributes && attributes->creationDate)
        return attributes->creationDate;
    if (attributes && attributes->contentModificationDate)
        return attributes->contentModificationDate;
    return std::nullopt;
}

void LocalAudioRetentionManager::cleanupExpiredRecordings(
    const QDateTime &now, const RecordingFileLocator &locator, const RemoveFile &remove)
{
    for (const QString &folder : recordingDirectories(locator)) {
        const QDir dir(folder);
        if (!dir.exists())
            continue;
        const QFileInfoList entries
            = dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &entry : entries) {
            const ResourceValues values = resourceValues(entry);
            if (!values.isRegularFile.value_or(false))
                continue;
            if (!recordingExtensions.contains(entry.suffix().toLower()))
                continue;
            const auto date = recordingDate(values, resourceValues(QFileInfo(entry.filePath())));
            if (!date)
                continue;
            if (date->msecsTo(now) < maximumAgeSeconds * 1000)
                continue; // dates in the future are never old
            QString error;
            const bool removed = remove ? remove(entry.filePath(), &error) : removeFromDisk(entry.filePath(), &error);
            if (removed) {
                Log::info("cleanupExpiredRecordings(now:)", QStringLiteral("Deleted expired local recording"),
                    logCategory, { { QStringLiteral("file_name"), entry.fileName() } });
            } else {
                Log::error("cleanupExpiredRecordings(now:)", QStringLiteral("Failed to delete expired local recording"),
                    logCategory,
                    { { QStringLiteral("file_name"), entry.fileName() }, { QStringLiteral("error"), error } });
            }
        }
    }
}

} // namespace lirwen
