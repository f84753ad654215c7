// The Qt modules the views import come from the system's packages: each one must be
// installed, and the file dialogs, whose own QML imports more modules, must open.
#include "dictionary/DialogFileChooser.h"
#include "support/QtWarnings.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace lirwen;

namespace {

// Every module a view of ours imports, our own (compiled into the program) left out.
QStringList systemModulesOfOurViews()
{
    QSet<QString> modules;
    const QRegularExpression importLine(
        QStringLiteral("^import\\s+([A-Za-z][A-Za-z0-9_.]*)"), QRegularExpression::MultilineOption);
    QDirIterator files(
        QStringLiteral(PELKO_SOURCE_DIR), { QStringLiteral("*.qml") }, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = importLine.globalMatch(text); match.hasNext();) {
            const QString module = match.next().captured(1);
            if (!module.startsWith(QStringLiteral("Lirwen.")))
                modules.insert(module);
        }
    }
    QStringList sorted(modules.begin(), modules.end());
    sorted.sort();
    return sorted;
}

} // namespace

TEST(QmlModulesTest, EveryModuleTheViewsAndTheDialogsLoadIsInstalled)
{
    QStringList modules = systemModulesOfOurViews();
    ASSERT_TRUE(modules.contains(QStringLiteral("QtQuick"))) << "the views were found";
    modules += DialogFileChooser::implementationModules();
    QQmlEngine engine;
    QStringList missing;
    for (const QString &module : std::as_const(modules)) {
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQml\nimport %1\nQtObject {}\n").arg(module).toUtf8(), QUrl());
        if (component.isError())
            missing << component.errorString().trimmed();
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

TEST(QmlModulesTest, TheFileAndFolderDialogsOpen)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"qml(
import QtQuick
import QtQuick.Dialogs
Window {
    width: 800
    height: 600
    visible: true
    property alias file: fileDialog
    property alias folder: folderDialog
    FileDialog { id: fileDialog; nameFilters: ["Comma-separated text (*.csv *.CSV)"] }
    FolderDialog { id: folderDialog }
}
)qml",
        QUrl());
    ASSERT_FALSE(component.isError()) << component.errorString().toStdString();
    std::unique_ptr<QObject> window(component.create());
    ASSERT_TRUE(window);
    // Without the implementation's modules open() would crash: the program's own check first.
    DialogFileChooser chooser;
    ASSERT_TRUE(chooser.dialogsLoad(window.get()));

    test::QtWarnings warnings;
    for (const char *dialog : { "file", "folder" }) {
        QObject *object = window->property(dialog).value<QObject *>();
        ASSERT_TRUE(object) << dialog;
        ASSERT_TRUE(QMetaObject::invokeMethod(object, "open")) << dialog;
        QCoreApplication::processEvents();
        EXPECT_TRUE(object->property("visible").toBool()) << dialog;
        QMetaObject::invokeMethod(object, "close");
    }
    for (const QString &message : test::QtWarnings::seen())
        EXPECT_FALSE(message.contains(QStringLiteral("Failed to load"))) << message.toStdString();
}
