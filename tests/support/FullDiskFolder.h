#pragma once

#include <QString>
#include <QTemporaryDir>
#include <ostream>
#include <sys/resource.h>

namespace lirwen::test {

// A folder whose disk a test fills and frees again, to see what a save does when no space is
// left. A small tmpfs of its own is mounted over the folder where the process may mount, and
// filled by an unnamed filler file: writes fail with ENOSPC as on a real full disk. Otherwise the
// process's file-size limit drops to nothing while full (SIGXFSZ ignored): every write to a
// regular file, anywhere, by this process and the programs it starts, fails with EFBIG.
class FullDiskFolder {
public:
    enum class Kind {
        SmallFileSystem, // the mounted tmpfs; not valid where mounting is not permitted
        FileSizeLimit,
        Available, // the tmpfs where it can be mounted, else the file-size limit
    };

    explicit FullDiskFolder(Kind kind = Kind::Available, qint64 sizeBytes = 512 * 1024);
    ~FullDiskFolder();
    FullDiskFolder(const FullDiskFolder &) = delete;
    FullDiskFolder &operator=(const FullDiskFolder &) = delete;

    // False, with the reason, when the folder could not be set up; the test then skips.
    bool isValid() const { return m_error.isEmpty(); }
    QString whyNot() const { return m_error; }
    Kind kind() const { return m_kind; }

    QString path() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

    // Leaves no space: the next write that needs a byte fails.
    void fill();
    // Space is back.
    void makeRoom();
    bool isFull() const { return m_full; }

private:
    Kind m_kind;
    QTemporaryDir m_folder;
    QString m_error;
    bool m_mounted = false;
    bool m_full = false;
    int m_filler = -1;
    rlimit m_limit {};
    void (*m_fileSizeSignal)(int) = nullptr;
};

const char *kindName(FullDiskFolder::Kind kind);
// How a test's name and GoogleTest's messages show a kind.
inline void PrintTo(FullDiskFolder::Kind kind, std::ostream *out)
{
    *out << kindName(kind);
}

} // namespace lirwen::test
