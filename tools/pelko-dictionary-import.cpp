// pelko-dictionary-import (--csv FILE | --wispr DB | --willow DB | --superwhisper FOLDER) [--merge DATA_DIR]
// Reads one import source as the dictionary page does and prints what it found as JSON:
// {"terms":[...],"replacements":[["from","to"],...]}. With --merge it merges the result into
// DATA_DIR/dictionary.json and prints the counts and the summary the page shows. On failure
// the page's alert message, or why the merge could not be saved (a full disk), goes to standard
// error and the exit status is 1.
#include "ToolSupport.h"
#include "dictionary/DictionaryCSV.h"
#include "dictionary/DictionaryImportAlert.h"
#include "dictionary/DictionaryStore.h"
#include "dictionary/ThirdPartyDictionaryImporter.h"
#include "platform/AppFolders.h"
#include "platform/Clock.h"
#include "platform/Env.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>

using namespace lirwen;

namespace {

constexpr const char *usage = "usage: pelko-dictionary-import (--csv FILE | --wispr DB | --willow DB | "
                              "--superwhisper FOLDER) [--merge DATA_DIR]\n";

enum class Source { CSV, WisprFlow, WillowVoice, Superwhisper };

DictionaryImportResult readSource(Source source, const QString &path)
{
    if (source == Source::CSV)
        return readDictionaryCSV(path);
    if (source == Source::WisprFlow)
        return ThirdPartyDictionaryImporter::importWisprFlow(path);
    if (source == Source::WillowVoice)
        return ThirdPartyDictionaryImporter::importWillowVoice(path);
    const std::optional<QString> settings = ThirdPartyDictionaryImporter::findSuperwhisperSettings(path);
    if (!settings)
        throw std::runtime_error(
            "Could not find settings.json. Choose the Superwhisper folder or its settings folder.");
    return ThirdPartyDictionaryImporter::importSuperwhisper(*settings);
}

QJsonObject resultJson(const DictionaryImportResult &result)
{
    QJsonArray replacements;
    for (const auto &[from, to] : result.replacements)
        replacements.append(QJsonArray { from, to });
    return { { QStringLiteral("terms"), QJsonArray::fromStringList(result.terms) },
        { QStringLiteral("replacements"), replacements } };
}

// The store keeps its file in "<data home>/Pelko"; a private data home whose "Pelko" points at
// DATA_DIR puts the file at DATA_DIR/dictionary.json.
QJsonObject merge(const DictionaryImportResult &result, const QString &dataDir)
{
    if (!QDir().mkpath(dataDir))
        throw std::runtime_error("Cannot create " + dataDir.toStdString());
    QTemporaryDir dataHome;
    if (!dataHome.isValid() || !QFile::link(QDir(dataDir).absolutePath(), dataHome.filePath(QStringLiteral("Pelko"))))
        throw std::runtime_error("Cannot reach " + dataDir.toStdString());
    const MapEnv env({ { QStringLiteral("XDG_DATA_HOME"), dataHome.path() } });
    SystemClock clock;
    DictionaryStore store(AppFolders(env), clock);
    store.load();
    const DictionaryImportCounts counts = store.importEntries(result);
    if (!store.sync())
        throw std::runtime_error("Could not save the dictionary to "
            + QDir(dataDir).filePath(QStringLiteral("dictionary.json")).toStdString() + ": "
            + store.saveFailure()->message().toStdString());
    return { { QStringLiteral("counts"),
                 QJsonObject { { QStringLiteral("termsAdded"), counts.termsAdded },
                     { QStringLiteral("rulesAdded"), counts.rulesAdded },
                     { QStringLiteral("duplicateTerms"), counts.duplicateTerms },
                     { QStringLiteral("termsNotImported"), counts.termsNotImported } } },
        { QStringLiteral("summary"), importSummary(counts) } };
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Reads a dictionary import source as the dictionary page does."));
    const QCommandLineOption csvOption(QStringLiteral("csv"), QStringLiteral("A CSV file."), QStringLiteral("FILE"));
    const QCommandLineOption wisprOption(
        QStringLiteral("wispr"), QStringLiteral("A Wispr Flow database."), QStringLiteral("DB"));
    const QCommandLineOption willowOption(
        QStringLiteral("willow"), QStringLiteral("A Willow Voice database."), QStringLiteral("DB"));
    const QCommandLineOption superwhisperOption(QStringLiteral("superwhisper"),
        QStringLiteral("The Superwhisper folder or its settings folder."), QStringLiteral("FOLDER"));
    const QCommandLineOption mergeOption(QStringLiteral("merge"),
        QStringLiteral("Merges what was read into DATA_DIR/dictionary.json."), QStringLiteral("DATA_DIR"));
    parser.addOptions({ csvOption, wisprOption, willowOption, superwhisperOption, mergeOption });
    if (const auto status = parseToolArguments(parser, app.arguments(), usage, Positionals::None))
        return *status;
    const std::pair<const QCommandLineOption *, Source> sources[]
        = { { &csvOption, Source::CSV }, { &wisprOption, Source::WisprFlow }, { &willowOption, Source::WillowVoice },
              { &superwhisperOption, Source::Superwhisper } };
    std::optional<std::pair<Source, QString>> chosen;
    int given = 0;
    for (const auto &[option, source] : sources) {
        const QStringList paths = parser.values(*option);
        given += int(paths.size());
        if (!paths.isEmpty())
            chosen = { source, paths.first() };
    }
    if (given != 1 || parser.values(mergeOption).size() > 1)
        return usageError(usage);
    try {
        const DictionaryImportResult result = readSource(chosen->first, chosen->second);
        const QJsonObject out
            = parser.isSet(mergeOption) ? merge(result, parser.value(mergeOption)) : resultJson(result);
        QTextStream(stdout) << QJsonDocument(out).toJson(QJsonDocument::Compact) << "\n";
    } catch (const std::exception &error) {
        QTextStream(stderr) << importFailureMessage(error) << "\n";
        return 1;
    }
    return 0;
}
