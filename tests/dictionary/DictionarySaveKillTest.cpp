#include "dictionary/DictionaryStore.h"
#include "platform/Env.h"
#include "support/ManualClock.h"
#include "support/RecordingCrashReporter.h"
#include "support/TestChild.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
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
        // Killed well into later saves, at a different moment each time.
        ASSERT_TRUE(test::killTestChildMidWrite(QStringLiteral("DictionarySaveLoop.Child"),
            test::childEnvironment(loopFolderVariable, folder.path()), std::chrono::milliseconds(20 + 13 * attempt),
            [&] { return QFile::exists(path); }));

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
