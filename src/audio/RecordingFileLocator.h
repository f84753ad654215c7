#pragma once

#include <QString>
#include <optional>

namespace lirwen {

class AppFolders;
class Clock;

// Names new recording files and finds stored ones in the "Recordings" folder of the
// application-support folder.
class RecordingFileLocator {
public:
    RecordingFileLocator(const AppFolders &folders, const Clock &clock);

    // Creates the folder (and its parents) on every call, for the user alone (0700); throws
    // RecordingFileLocatorError.
    QString recordingsDirectory() const;
    // Gives every stored recording the mode of a new one (0600); throws as above.
    void makeStoredRecordingsPrivate() const;
    // "recording_<seconds since 1970>.opus" in that folder; the file itself is not made.
    QString newRecordingFileURL() const;
    // The stored file if it exists, else the file of the same name in the current folder.
    std::optional<QString> resolveAudioFileURL(const std::optional<QString> &stored) const;

private:
    const AppFolders &m_folders;
    const Clock &m_clock;
};

} // namespace lirwen
