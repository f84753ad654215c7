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

    void choose(const FileChoiceRequest &request, std::function<void(FileChoice)> done) override;

    QString title() const { return m_request.title; }
    QString prompt() const { return m_request.prompt; }
    bool choosesFolders() const { return m_request.choosesFolders; }
    // "Comma-separated text (*.csv *.CSV)", as the dialog's filter list takes them.
    QStringList nameFilters() const;
    // The request's folder, else the home folder.
    QUrl startFolder() const;

    Q_INVOKABLE void accept(const QUrl &url);
    Q_INVOKABLE void cancel();
    // Whether the dialogs can open in the engine of `view`: their implementation is QML of
    // modules of its own, and Qt crashes on open() when one of them is missing. Checked once;
    // when it fails, the request ends with the reason, which is logged.
    Q_INVOKABLE bool dialogsLoad(QObject *view);

    // The modules the dialogs load when they open.
    static const QStringList &implementationModules();

signals:
    void requestChanged();
    void chooseRequested();

private:
    void finish(FileChoice choice);

    FileChoiceRequest m_request;
    std::function<void(FileChoice)> m_done;
    std::optional<QString> m_loadFailure; // set once checked
};

} // namespace lirwen
