#pragma once

#include "platform/SerialQueue.h"
#include "platform/UserDefaults.h"

#include <QTimer>
#include <optional>

namespace lirwen {

// User defaults kept in one JSON file, every value tagged with its type so that a list of
// one element or a date reads back as what was stored. The file is written whole and
// atomically shortly after a change, on a thread of its own (large values such as the
// knowledge list would hold up the GUI thread), and at sync() and destruction on the
// caller's. A file that cannot be read is moved aside (StoredFile's rule) and never written
// over; a file with some values that cannot be read loads the others and is copied aside
// before a save drops those values. A copy that cannot be made (a full disk) is tried again
// before each save, which waits for it. A save that fails leaves the file as it was and keeps
// the values in memory; it is logged once, and tried again at the next change and by a timer
// that backs off, until a save lands. Needs the application object: the writer's thread runs
// an event loop.
class JsonFileUserDefaults final : public UserDefaults {
    Q_OBJECT
public:
    explicit JsonFileUserDefaults(QString filePath, QObject *parent = nullptr);
    ~JsonFileUserDefaults() override;

    QString filePath() const { return m_filePath; }
    // Where an unreadable file was moved at load, or empty.
    QString movedAsidePath() const { return m_movedAsidePath; }

    // Writes the file now when anything changed since the last write, after any save under
    // way; false when writing failed.
    bool sync();
    // What the save timer runs: hands the values as they are now to the writing thread and
    // returns at once.
    void saveInBackground();

    static constexpr int saveDelayMs = 200;
    // After a failed save: the first retry, doubled after each failure up to the last value.
    static constexpr int firstRetryDelayMs = 1000;
    static constexpr int longestRetryDelayMs = 60'000;

    // The tagged JSON form of one stored value, and back (invalid when the form is wrong).
    static QJsonValue encodeValue(const QVariant &value);
    static QVariant decodeValue(const QJsonValue &json);

protected:
    void didChange(const QString &key) override;

private:
    void load();
    void keepUnreadableValuesAside(const QByteArray &bytes, const QStringList &keys);
    bool write(const QVariantMap &all);
    // On this object's thread, after a save failed or landed.
    void scheduleRetry();
    void stopRetrying();

    QString m_filePath;
    QString m_movedAsidePath;
    // The file as it was loaded, when it must be kept aside before a save replaces it and
    // that copy could not be made yet. Touched by the writes alone, which run one at a time.
    std::optional<QByteArray> m_keepBeforeSaving;
    QTimer m_saveTimer;
    QTimer m_retryTimer;
    int m_retryDelayMs = firstRetryDelayMs;
    std::atomic<bool> m_dirty { false };
    // Set from the first failed save until one lands: the failure is logged once.
    std::atomic<bool> m_failing { false };
    SerialQueue m_writer { QStringLiteral("JsonFileUserDefaults") };
};

} // namespace lirwen
