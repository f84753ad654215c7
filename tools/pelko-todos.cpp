// pelko-todos [--defaults FILE] (list | add TITLE...)
// Loads the todo list from the user defaults (the program's settings file, or FILE) as the
// program does, adds a todo per TITLE, and prints the list afterwards as one JSON array in its
// stored form. When the stored list cannot be read, nothing is changed; the error and the key
// the list was kept under go to standard error and the exit status is 1.
#include "assistant/TodoStore.h"
#include "platform/AppFolders.h"
#include "platform/JsonFileUserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

using namespace lirwen;

namespace {

int usage()
{
    QTextStream(stderr) << "usage: pelko-todos [--defaults FILE] (list | add TITLE...)\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString path;
    if (args.size() >= 2 && args[0] == QLatin1String("--defaults")) {
        path = args[1];
        args = args.mid(2);
    } else {
        path = QDir(AppFolders::current().config()).filePath(QStringLiteral("settings.json"));
    }
    const bool listing = args.size() == 1 && args[0] == QLatin1String("list");
    const bool adding = args.size() >= 2 && args[0] == QLatin1String("add");
    if (!listing && !adding)
        return usage();

    JsonFileUserDefaults defaults(path);
    TodoStore store(defaults);
    store.loadTodos();
    if (!store.keptAsideKey().isEmpty() || store.refusesSaves()) {
        QTextStream err(stderr);
        err << "The stored todo list under \"" << TodoStore::defaultsKey << "\" cannot be read";
        if (store.refusesSaves())
            err << " and could not be kept aside; nothing is saved\n";
        else
            err << "; it was kept under \"" << store.keptAsideKey() << "\"\n";
        return 1;
    }
    if (adding)
        store.addTodos(args.mid(1));
    if (!defaults.sync()) {
        QTextStream(stderr) << "Could not write " << path << "\n";
        return 1;
    }
    QJsonArray array;
    for (const TodoItem &todo : store.todos())
        array.append(todo.toJson());
    QTextStream(stdout) << QJsonDocument(array).toJson(QJsonDocument::Compact) << "\n";
    return 0;
}
