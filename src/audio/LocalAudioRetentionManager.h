#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace lirwen {

class RecordingFileLocator;

// Deletes recordings whose age has reached seven days from the recordings folder. History
// entries are not touched. Called on the GUI thread; never throws.
class LocalAudioRetentionManager {
public:
    LocalAudioRetentionManager() = delete;

    static constexpr qint64 maximumAgeSeconds = 604800;
    static inline const QStringList recordingExtensions { QStringLiteral("wav"), QStringLiteral("m4a"),
        QStringLiteral("caf"), QStringLiteral("opus"), QStringLiteral("ogg") };

    // What one listing entry tells of itself; nothing that could not be read.
    struct ResourceValues {
        std::optional<QDateTime> creationDate;
        std::optional<QDateTime> contentModificationDate;
        std::optional<bool> isRegularFile; // false for links, whatever they point to
    };

    // Removes one file; false with the system's reason when it could not.
    using RemoveFile = std::function<bool(const QString &path, QString *error)>;

    // One level of the recordings folder, hidden entries skipped; a failed removal is logged
    // and the sweep goes on. `remove` is a seam for tests (default: the file system).
    static void cleanupExpiredRecordings(
        const QDateTime &now, const RecordingFileLocator &locator, const RemoveFile &remove = {});
    // The recordings folder (created when missing), or none when it cannot be made.
    static QStringList recordingDirectories(const RecordingFileLocator &locator);
    // The entry's values without following a link: its birth time (statx) as creation date.
    static ResourceValues resourceValues(const QFileInfo &entry);
    // First found: the values' creation date, their modification date, then the same two of
    // the file's attributes read afresh by path.
    static std::optional<QDateTime> recordingDate(
        const ResourceValues &values, const std::optional<ResourceValues> &attributes);
};

} // namespace lirwen
