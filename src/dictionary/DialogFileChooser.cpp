#include "dictionary/DialogFileChooser.h"

#include "platform/Log.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>

namespace lirwen {

DialogFileChooser::DialogFileChooser(QObject *parent)
    : QObject(parent)
{
}

const QStringList &DialogFileChooser::implementationModules()
{
    static const QStringList modules { QStringLiteral("QtQuick.Dialogs"), QStringLiteral("QtQuick.Dialogs.quickimpl"),
        QStringLiteral("Qt.labs.folderlistmodel") };
    return modules;
}

void DialogFileChooser::choose(const FileChoiceRequest &request, std::function<void(FileChoice)> done)
{
    finish({}); // a panel still open counts as cancelled
    m_request = request;
    m_done = std::move(done);
    emit requestChanged();
    emit chooseRequested();
}

QStringList DialogFileChooser::nameFilters() const
{
    QStringList filters;
    for (const QString &patterns : m_request.nameFilters)
        filters << QStringLiteral("Comma-separated text (%1)").arg(patterns);
    return filters;
}

QUrl DialogFileChooser::startFolder() const
{
    // Without a folder of its own the dialog would open in the program's working folder.
    return QUrl::fromLocalFile(m_request.startFolder.isEmpty() ? QDir::homePath() : m_request.startFolder);
}

void DialogFileChooser::accept(const QUrl &url)
{
    finish({ url.isLocalFile() ? std::optional(url.toLocalFile()) : std::nullopt, std::nullopt });
}

void DialogFileChooser::cancel()
{
    finish({});
}

bool DialogFileChooser::dialogsLoad(QObject *view)
{
    if (!m_loadFailure) {
        QQmlEngine *engine = qmlEngine(view);
        QString source = QStringLiteral("import QtQml\n");
        for (const QString &module : implementationModules())
            source += QStringLiteral("import %1\n").arg(module);
        QQmlComponent probe(engine);
        if (engine)
            probe.setData((source + QStringLiteral("QtObject {}\n")).toUtf8(), QUrl());
        if (!engine || probe.isError()) {
            const QString reason = engine ? probe.errorString().trimmed() : QStringLiteral("no QML engine");
            Log::error("dialogsLoad(_:)", QStringLiteral("The file dialogs cannot load"), LogCategory::system,
                { { QStringLiteral("error"), LogValue(reason) } });
            m_loadFailure = QStringLiteral(
                "The file chooser could not open: a part of Qt it needs is not installed (%1). Install the "
                "packages of scripts/install-deps.sh and try again.")
                                .arg(implementationModules().join(QStringLiteral(", ")));
        } else {
            m_loadFailure = QString();
        }
    }
    if (m_loadFailure->isEmpty())
        return true;
    finish({ std::nullopt, m_loadFailure });
    return false;
}

void DialogFileChooser::finish(FileChoice choice)
{
    if (auto done = std::exchange(m_done, nullptr))
        done(std::move(choice));
}

} // namespace lirwen
