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

    // Creates the folder when needed (makeFolder). An existing file of another mode gets
    // `access`'s mode.
    static WriteResult write(const QString &path, const QByteArray &data, Access access = Access::Private);

    // Removes what a write of `path` cut short left beside it: "<file name>." and the six
    // letters or digits of the temporary file, and nothing else; how many were removed.
    static int removeLeftovers(const QString &path);

    // The suffix of the naming rule, also used for data kept aside under a settings key.
    static QString asideSuffix(const QByteArray &data);
    static QString asidePath(const QString &originalPath, const QByteArray &data);

    // Writes a copy of `data` to asidePath() unless that copy exists already; its path, or
    // nothing when it could not be written.
    static std::optional<QString> keepAside(const QString &originalPath, const QByteArray &data);

    // Keeps the file at `path` aside by the naming rule and removes the original; the copy's
    // path, or nothing when the file could not be read or kept (the original then stays).
    static std::optional<QString> moveAside(const QString &path);
};

} // namespace lirwen
