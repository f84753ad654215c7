#include "support/FullDiskFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace lirwen::test {

namespace {

bool mountSmallFileSystem(const QString &folder, qint64 sizeBytes, QString &error)
{
    const QByteArray options = "size=" + QByteArray::number(sizeBytes) + ",mode=0700";
    if (::mount("pelko-test", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData())
        == 0)
        return true;
    error
        = QStringLiteral("cannot mount a small file system here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

} // namespace

FullDiskFolder::FullDiskFolder(Kind kind, qint64 sizeBytes)
    : m_kind(kind)
    , m_folder(QDir::tempPath() + QStringLiteral("/pelko-full-disk-XXXXXX"))
{
    if (!m_folder.isValid()) {
        m_error = m_folder.errorString();
        return;
    }
    // PELKO_TEST_FULL_DISK=file-size-limit runs every test of the available kind on the
    // fallback, to check it where mounting works.
    if (kind == Kind::Available && qgetenv("PELKO_TEST_FULL_DISK") == "file-size-limit")
        m_kind = kind = Kind::FileSizeLimit;
    if (kind == Kind::FileSizeLimit)
        return;
    QString mountError;
    if (mountSmallFileSystem(m_folder.path(), sizeBytes, mountError)) {
        m_mounted = true;
        m_kind = Kind::SmallFileSystem;
    } else if (kind == Kind::SmallFileSystem) {
        m_error = mountError;
    } else {
        m_kind = Kind::FileSizeLimit;
    }
}

FullDiskFolder::~FullDiskFolder()
{
    makeRoom();
    // Detached: a file the test left open must not keep the mount behind.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder.path()).constData(), MNT_DETACH);
}

void FullDiskFolder::fill()
{
    if (m_full || !isValid())
        return;
    m_full = true;
    if (m_kind == Kind::FileSizeLimit) {
        ::getrlimit(RLIMIT_FSIZE, &m_limit);
        m_fileSizeSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = m_limit;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
        return;
    }
    // An unnamed file holds the space until it is closed, so no test sees it among its files.
    m_filler = ::open(QFile::encodeName(path()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (m_filler < 0)
        return;
    const QByteArray chunk(64 * 1024, 'f');
    for (;;) {
        const ssize_t written = ::write(m_filler, chunk.constData(), size_t(chunk.size()));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
    }
}

void FullDiskFolder::makeRoom()
{
    if (!m_full)
        return;
    m_full = false;
    if (m_kind == Kind::FileSizeLimit) {
        ::setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_fileSizeSignal);
        return;
    }
    if (m_filler >= 0)
        ::close(m_filler);
    m_filler = -1;
}

const char *kindName(FullDiskFolder::Kind kind)
{
    switch (kind) {
    case FullDiskFolder::Kind::SmallFileSystem:
        return "SmallFileSystem";
    case FullDiskFolder::Kind::FileSizeLimit:
        return "FileSizeLimit";
    case FullDiskFolder::Kind::Available:
        break;
    }
    return "Available";
}

} // namespace lirwen::test
