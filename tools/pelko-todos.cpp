// pelko-todos [--defaults FILE] (list | add TITLE...)
// Loads the todo list from the user defaults (the program's settings file, or FILE) as the
// program does, adds a todo per TITLE, and prints the list afterwards as one JSON array in its
// stored form. When the stored list cannot be read, nothing is changed; the error and the key
// the list was kept under go to standard error and the exit status is 1.
#include "ToolSupport.h"
#include "assistant/TodoStore.h"
#include "platform/AppFolders.h"
#include "platform/JsonFileUserDefaults.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

using namespace lirwen;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr const char *usage = "usage: pelko-todos [--defaults FILE] (list | add TITLE...)\n";
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Lists the todos, or adds some, as the program stores them."));
    const QCommandLineOption defaultsOption(QStringLiteral("defaults"),
        QStringLiteral("The settings file to use instead of the program's."), QStringLiteral("FILE"));
    parser.addOption(defaultsOption);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("list, or add TITLE..."));
    // A title is the user's text, whatever it starts with.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (const auto status = parseToolArguments(parser, app.arguments(), usage))
        return *status;
    const QStringList args = parser.positionalArguments();
    const QString path = parser.isSet(defaultsOption)
        ? parser.value(defaultsOption)
        : QDir(AppFolders::current().config()).filePath(QStringLiteral("settings.json"));
    const bool listing = args.size() == 1 && args[0] == QLatin1String("list");
    const bool adding = args.size() >= 2 && args[0] == QLatin1String("add");
    if (!listing && !adding)
        return usageError(usage);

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
