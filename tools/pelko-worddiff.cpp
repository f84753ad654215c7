// pelko-worddiff INPUT_FILE OUTPUT_FILE: the quick-fix word diff of two UTF-8 files, printed as
// {"segments":[{"kind":...,"text":...}],"hasChanges":...}.
#include "ToolSupport.h"
#include "insertion/QuickFixDiff.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <optional>

namespace {

std::optional<QString> readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

QString kindName(lirwen::QuickFixDiff::Kind kind)
{
    switch (kind) {
    case lirwen::QuickFixDiff::Kind::Unchanged:
        return QStringLiteral("unchanged");
    case lirwen::QuickFixDiff::Kind::Removed:
        return QStringLiteral("removed");
    case lirwen::QuickFixDiff::Kind::Inserted:
        return QStringLiteral("inserted");
    }
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    constexpr const char *usage = "usage: pelko-worddiff INPUT_FILE OUTPUT_FILE\n";
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prints the quick-fix word diff of two UTF-8 files as JSON."));
    parser.addPositionalArgument(QStringLiteral("INPUT_FILE"), QStringLiteral("The text before the fix."));
    parser.addPositionalArgument(QStringLiteral("OUTPUT_FILE"), QStringLiteral("The text after the fix."));
    if (const auto status = lirwen::parseToolArguments(parser, app.arguments(), usage))
        return *status;
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2)
        return lirwen::usageError(usage);
    const auto input = readText(args[0]);
    const auto output = readText(args[1]);
    if (!input || !output) {
        err << "pelko-worddiff: cannot read " << (input ? args[1] : args[0]) << "\n";
        return 1;
    }
    const lirwen::QuickFixDiff diff(*input, *output);
    QJsonArray segments;
    for (const auto &segment : diff.segments())
        segments.append(QJsonObject {
            { QStringLiteral("kind"), kindName(segment.kind) }, { QStringLiteral("text"), segment.text } });
    const QJsonObject result { { QStringLiteral("segments"), segments },
        { QStringLiteral("hasChanges"), diff.hasChanges() } };
    QTextStream(stdout) << QJsonDocument(result).toJson(QJsonDocument::Compact) << "\n";
    return 0;
}
