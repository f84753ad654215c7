// pelko-learn [--known WORD]... [--no-tagger] (PASTED EDITED | --pasted-file F --edited-file F)
// Runs the vocabulary learner on a pasted and an edited text, as the correction watcher does,
// and prints its proposals as one JSON array of strings, in order. Known words are the
// dictionary's words; --no-tagger leaves every word untagged. Usage errors exit with 2, an
// unreadable file with 1.
#include "dictionary/HeuristicNameTagger.h"
#include "dictionary/VocabularyLearner.h"
#include "platform/UnicodeText.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>
#include <cstdio>

using namespace lirwen;

namespace {

int usage()
{
    QTextStream(stderr) << "usage: pelko-learn [--known WORD]... [--no-tagger] "
                           "(PASTED EDITED | --pasted-file F --edited-file F)\n";
    return 2;
}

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
    const QStringList arguments = app.arguments().mid(1);
    QSet<QString> known;
    bool useTagger = true;
    std::optional<QString> pastedFile;
    std::optional<QString> editedFile;
    QStringList texts;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--known") && hasValue) {
            known.insert(UnicodeText::lowercasedKey(arguments[++i]));
        } else if (argument == QLatin1String("--no-tagger")) {
            useTagger = false;
        } else if (argument == QLatin1String("--pasted-file") && hasValue && !pastedFile) {
            pastedFile = arguments[++i];
        } else if (argument == QLatin1String("--edited-file") && hasValue && !editedFile) {
            editedFile = arguments[++i];
        } else if (argument == QLatin1String("--")) {
            texts += arguments.mid(i + 1);
            break;
        } else if (argument.startsWith(QLatin1String("--"))) {
            return usage();
        } else {
            texts << argument;
        }
    }
    const bool fromFiles = pastedFile || editedFile;
    if (fromFiles ? !(pastedFile && editedFile) || !texts.isEmpty() : texts.size() != 2)
        return usage();
    QString pasted;
    QString edited;
    if (fromFiles) {
        const auto p = readText(*pastedFile);
        const auto e = readText(*editedFile);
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
