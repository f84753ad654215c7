#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

// What the update window shows: a check running, no newer version, a verified download of a
// newer one with its notes, or why the check failed. Texts are plain text.
class SoftwareUpdateWindowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the software updater and passed in as a required property")
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString notes READ notes NOTIFY changed)
    Q_PROPERTY(QString downloadPath READ downloadPath NOTIFY changed)

public:
    enum class State { Checking, UpToDate, Available, Error };
    Q_ENUM(State)

    explicit SoftwareUpdateWindowModel(QString currentVersion, QObject *parent = nullptr);

    State state() const { return m_state; }
    QString title() const;
    QString message() const;
    QString notes() const { return m_notes; }
    QString downloadPath() const { return m_downloadPath; }
    const QString &availableVersion() const { return m_availableVersion; }

    void showChecking();
    void showUpToDate();
    void showAvailable(const QString &version, const QString &notes, const QString &downloadPath);
    void showError(const QString &message);

    // The buttons: the folder of the download, and closing the window.
    Q_INVOKABLE void showDownload() { emit showDownloadRequested(); }
    Q_INVOKABLE void close() { emit closeRequested(); }

signals:
    void changed();
    void showDownloadRequested();
    void closeRequested();

private:
    void set(State state);

    QString m_currentVersion;
    State m_state = State::Checking;
    QString m_availableVersion;
    QString m_notes;
    QString m_downloadPath;
    QString m_error;
};

} // namespace lirwen
