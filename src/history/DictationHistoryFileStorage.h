#pragma once

#include "history/DictationHistoryListStorage.h"

namespace lirwen {

// The histories as files of their own, "<folder>/<key>.json", readable by the user alone,
// so that a dictation rewrites its user's history and nothing else. Each write goes to a
// temporary file beside the target, is flushed to disk and renamed over it: a write that
// is interrupted leaves the old file or the complete new one. A copy kept aside follows
// StoredFile's naming rule beside "<key>.json".
class DictationHistoryFileStorage final : public DictationHistoryListStorage {
public:
    explicit DictationHistoryFileStorage(QString folder)
        : m_folder(std::move(folder))
    {
    }

    QString folder() const { return m_folder; }
    QString filePath(const QString &key) const;

    Read read(const QString &key) override;
    bool write(const QString &key, const QByteArray &data, QString *error) override;
    void remove(const QString &key) override;
    QString keepAside(const QString &key, const QByteArray &data) override;

    // Writes the file whole through a temporary file and a rename, mode 0600.
    static bool writeAtomically(const QString &path, const QByteArray &data, QString *error);

private:
    QString m_folder;
};

} // namespace lirwen
