// pelko-dictionary-import (--csv FILE | --wispr DB | --willow DB | --superwhisper FOLDER) [--merge DATA_DIR]
// Reads one import source as the dictionary page does and prints what it found as JSON:
// {"terms":[...],"replacements":[["from","to"],...]}. With --merge it merges the result into
// DATA_DIR/dictionary.json and prints the counts and the summary the page shows. On failure
// the page's alert message, or why the merge could not be saved (a full disk), goes to standard
// error and the exit status is 1.
#include "dictionary/DictionaryCSV.h"
#include "dictionary/DictionaryImportAlert.h"
#include "dictionary/DictionaryStore.h"
#include "dictionary/ThirdPartyDictionaryImporter.h"
#include "platform/AppFolders.h"
#include "platform/Clock.h"
#include "platform/Env.h"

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

int usage()
{
    QTextStream(stderr) << "usage: pelko-dictionary-import (--csv FILE | --wispr DB | --willow DB | "
                           "--superwhisper FOLDER) [--merge DATA_DIR]\n";
    return 2;
}

DictionaryImportResult readSource(const QString &option, const QString &path)
{
    if (option == QLatin1String("--csv"))
        return readDictionaryCSV(path);
    if (option == QLatin1String("--wispr"))
        return ThirdPartyDictionaryImporter::importWisprFlow(path);
    if (option == QLatin1String("--willow"))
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
    const QStringList args = app.arguments().mid(1);
    static const QStringList sources { QStringLiteral("--csv"), QStringLiteral("--wispr"), QStringLiteral("--willow"),
        QStringLiteral("--superwhisper") };
    const bool merging = args.size() == 4 && args[2] == QLatin1String("--merge");
    if (!(args.size() == 2 || merging) || !sources.contains(args[0]))
        return usage();
    try {
        const DictionaryImportResult result = readSource(args[0], args[1]);
        const QJsonObject out = merging ? merge(result, args[3]) : resultJson(result);
        QTextStream(stdout) << QJsonDocument(out).toJson(QJsonDocument::Compact) << "\n";
    } catch (const std::exception &error) {
        QTextStream(stderr) << importFailureMessage(error) << "\n";
        return 1;
    }
    return 0;
}
