#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace lirwen {

// The one way the program stores a file and keeps data it could not read. Writes are whole
// and atomic (temporary file, fsync, rename), so a crash leaves the old file or the new one.
// Data that could not be read is kept beside its original before anything replaces it, under
// one naming rule: "<original>.unreadable-" and 16 hexadecimal digits of its SHA-256. The
// same unreadable data is therefore kept once however often it fails to load, and other data
// never replaces an earlier copy.
class StoredFile {
public:
    StoredFile() = delete;

    enum class Access {
        Private, // user data: read and write for the owner only (0600)
        Default, // the process's umask
    };

    struct WriteResult {
        bool ok = false;
        QString error; // the system's reason when not ok
        explicit operator bool() const { return ok; }
    };

    // Makes the folder at `path` and its missing parents, each for the owner only (0700);
    // folders that exist keep their mode. False when it is not a folder after.
    static bool makeFolder(const QString &path);

    // Creates the folder when needed (makeFolder). A private file gets mode 0600 whatever it
    // had; a default one keeps the mode of the file it replaces. Every write, the fsync and
    // the close are checked before the rename: on any failure (a full disk among them) the
    // stored file stays byte for byte as it was, nothing is left beside it, and the result
    // says why.
    static WriteResult write(const QString &path, const QByteArray &data, Access access = Access::Private);

    // Adds `data` at the end of the existing file at `path`, whole or not at all: a write cut
    // short (a full disk) is taken back, so that the file stays byte for byte as it was.
    static WriteResult append(const QString &path, const QByteArray &data);

    // Removes what a write of `path` cut short left beside it: "<file name>." and the six
    // letters or digits of the temporary file, and nothing else; how many were removed.
    static int removeLeftovers(const QString &path);

    // The suffix of the naming rule, also used for data kept aside under a settings key.
    static QString asideSuffix(const QByteArray &data);
    static QString asidePath(const QString &originalPath, const QByteArray &data);

    // Writes a copy of `data` to asidePath() unless that copy exists already, and reads it
    // back; its path, or nothing when it could not be written whole.
    static std::optional<QString> keepAside(const QString &originalPath, const QByteArray &data);

    // Keeps the file at `path` aside by the naming rule and removes the original once the
    // copy reads back equal; the copy's path, or nothing when the file could not be read or
    // kept (the original then stays).
    static std::optional<QString> moveAside(const QString &path);
};

} // namespace lirwen
