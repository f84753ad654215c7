#include "audio/RecordingFileLocator.h"

#include "audio/DecimalText.h"
#include "audio/RecordingFileLocatorError.h"
#include "platform/AppFolders.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFileInfo>

namespace lirwen {

RecordingFileLocator::RecordingFileLocator(const AppFolders &folders, const Clock &clock)
    : m_folders(folders)
    , m_clock(clock)
{
}

QString RecordingFileLocator::recordingsDirectory() const
{
    const QString path = m_folders.applicationSupport() + QStringLiteral("/Recordings");
    if (!QDir().mkpath(path))
        throw RecordingFileLocatorError::folderCreationFailed(path);
    return path;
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
