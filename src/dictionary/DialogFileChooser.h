#pragma once

#include "platform/FileChooser.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

// The open panel of the desktop: the page's QtQuick.Dialogs FileDialog or FolderDialog, opened
// on chooseRequested() with this object's texts and answered through accept() or cancel().
class DialogFileChooser : public QObject, public FileChooser {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the main window and passed in as a required property")
    Q_PROPERTY(QString title READ title NOTIFY requestChanged)
    Q_PROPERTY(QString prompt READ prompt NOTIFY requestChanged)
    Q_PROPERTY(bool choosesFolders READ choosesFolders NOTIFY requestChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters NOTIFY requestChanged)
    Q_PROPERTY(QUrl startFolder READ startFolder NOTIFY requestChanged)
public:
    explicit DialogFileChooser(QObject *parent = nullptr);

    void choose(const FileChoiceRequest &request, std::function<void(std::optional<QString>)> done) override;

    QString title() const { return m_request.title; }
    QString prompt() const { return m_request.prompt; }
    bool choosesFolders() const { return m_request.choosesFolders; }
    // "Comma-separated text (*.csv *.CSV)", as the dialog's filter list takes them.
    QStringList nameFilters() const;
    QUrl startFolder() const;

    Q_INVOKABLE void accept(const QUrl &url);
    Q_INVOKABLE void cancel();

signals:
    void requestChanged();
    void chooseRequested();

private:
    void finish(std::optional<QString> path);

    FileChoiceRequest m_request;
    std::function<void(std::optional<QString>)> m_done;
};

} // namespace lirwen
