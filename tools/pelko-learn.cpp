// pelko-learn [--known WORD]... [--no-tagger] (PASTED EDITED | --pasted-file F --edited-file F)
// Runs the vocabulary learner on a pasted and an edited text, as the correction watcher does,
// and prints its proposals as one JSON array of strings, in order. Known words are the
// dictionary's words; --no-tagger leaves every word untagged. Texts that start with "-" follow
// a "--". Usage errors exit with 2, an unreadable file with 1.
#include "ToolSupport.h"
#include "dictionary/HeuristicNameTagger.h"
#include "dictionary/VocabularyLearner.h"
#include "platform/UnicodeText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>
#include <cstdio>

using namespace lirwen;

namespace {

constexpr const char *usage = "usage: pelko-learn [--known WORD]... [--no-tagger] "
                              "(PASTED EDITED | --pasted-file F --edited-file F)\n";

std::optional<QString> readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "pelko-learn: cannot read " << path << ": " << file.errorString() << "\n";
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prints the words the vocabulary learner proposes as JSON."));
    const QCommandLineOption knownOption(
        QStringLiteral("known"), QStringLiteral("A word of the dictionary (repeatable)."), QStringLiteral("WORD"));
    const QCommandLineOption noTaggerOption(QStringLiteral("no-tagger"), QStringLiteral("Leaves every word untagged."));
    const QCommandLineOption pastedFileOption(
        QStringLiteral("pasted-file"), QStringLiteral("The pasted text, from a file."), QStringLiteral("F"));
    const QCommandLineOption editedFileOption(
        QStringLiteral("edited-file"), QStringLiteral("The edited text, from a file."), QStringLiteral("F"));
    parser.addOptions({ knownOption, noTaggerOption, pastedFileOption, editedFileOption });
    parser.addPositionalArgument(QStringLiteral("PASTED"), QStringLiteral("The pasted text."));
    parser.addPositionalArgument(QStringLiteral("EDITED"), QStringLiteral("The text after the user's edit."));
    if (const auto status = parseToolArguments(parser, app.arguments(), usage))
        return *status;
    QSet<QString> known;
    for (const QString &word : parser.values(knownOption))
        known.insert(UnicodeText::lowercasedKey(word));
    const bool useTagger = !parser.isSet(noTaggerOption);
    const QStringList texts = parser.positionalArguments();
    const QStringList pastedFiles = parser.values(pastedFileOption);
    const QStringList editedFiles = parser.values(editedFileOption);
    const bool fromFiles = !pastedFiles.isEmpty() || !editedFiles.isEmpty();
    if (fromFiles ? pastedFiles.size() != 1 || editedFiles.size() != 1 || !texts.isEmpty() : texts.size() != 2)
        return usageError(usage);
    QString pasted;
    QString edited;
    if (fromFiles) {
        const auto p = readText(pastedFiles.first());
        const auto e = readText(editedFiles.first());
        if (!p || !e)
            return 1;
        pasted = *p;
        edited = *e;
    } else {
        pasted = texts[0];
        edited = texts[1];
    }
    const HeuristicNameTagger tagger;
    const VocabularyLearner learner(useTagger ? &tagger : nullptr);
    const QStringList proposals = learner.learnTerms(pasted, edited, known);
    std::fputs(QJsonDocument(QJsonArray::fromStringList(proposals)).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    return 0;
}
