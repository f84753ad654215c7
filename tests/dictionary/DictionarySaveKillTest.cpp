#include "dictionary/DictionaryStore.h"
#include "platform/Env.h"
#include "support/ManualClock.h"
#include "support/RecordingCrashReporter.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

const char *const loopFolderVariable = "PELKO_DICTIONARY_SAVE_LOOP";
constexpr int termsPerDictionary = 3000;

QList<VocabularyTerm> dictionary(const QString &prefix)
{
    QList<VocabularyTerm> terms;
    for (int i = 0; i < termsPerDictionary; ++i)
        terms.append({ QUuid::createUuid(), prefix + QString::number(i), false, QDateTime::currentDateTimeUtc() });
    return terms;
}

// The child: saves two different dictionaries in turn until it is killed.
TEST(DictionarySaveLoop, Child)
{
    const QString folder = qEnvironmentVariable(loopFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "started only by the kill test";
    MapEnv env({ { QStringLiteral("XDG_DATA_HOME"), folder } });
    test::ManualClock clock;
    DictionaryStore store { AppFolders(env), clock };
    const QList<VocabularyTerm> first = dictionary(QStringLiteral("first "));
    const QList<VocabularyTerm> second = dictionary(QStringLiteral("second "));
    for (int round = 0;; ++round) {
        store.setVocabularyTerms(round % 2 ? second : first);
        store.save();
    }
}

TEST(DictionarySaveKill, ASaveKilledMidwayLeavesAWholeFile)
{
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/Pelko/dictionary.json");
    for (int attempt = 0; attempt < 6; ++attempt) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(loopFolderVariable), folder.path());
        // The child's own temporary home goes inside ours, which is removed at the end.
        environment.insert(QStringLiteral("TMPDIR"), folder.path());
        child.setProcessEnvironment(environment);
        child.start(
            QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=DictionarySaveLoop.Child") });
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(path); }, 20000));
        // Let it get well into later saves, at a different moment each time.
        QThread::msleep(20 + 13 * attempt);
        child.kill();
        ASSERT_TRUE(child.waitForFinished());

        test::RecordingCrashReporter crashReporter;
        MapEnv env({ { QStringLiteral("XDG_DATA_HOME"), folder.path() } });
        test::ManualClock clock;
        DictionaryStore store { AppFolders(env), clock };
        store.load();
        EXPECT_TRUE(crashReporter.events().isEmpty()) << "attempt " << attempt;
        ASSERT_EQ(store.vocabularyTerms().size(), termsPerDictionary) << "attempt " << attempt;
        const QString prefix = store.vocabularyTerms().first().term.section(u' ', 0, 0);
        EXPECT_EQ(store.vocabularyTerms().last().term, prefix + u' ' + QString::number(termsPerDictionary - 1));
    }
}

} // namespace
} // namespace lirwen
