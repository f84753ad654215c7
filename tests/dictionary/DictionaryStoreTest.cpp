#include "dictionary/DictionaryStore.h"

#include "DictionaryTestData.h"
#include "dictionary/DictionaryError.h"
#include "dictionary/DictionaryFileAddedAt.h"
#include "platform/Env.h"
#include "platform/StoredFile.h"
#include "platform/UnicodeText.h"
#include "support/FullDiskFolder.h"
#include "support/ManualClock.h"
#include "support/RecordingCrashReporter.h"
#include "support/RecordingSystemLog.h"
#include "support/TestCase.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using test::numbered;
using test::utc;

QUuid uuid(int n)
{
    return QUuid(QStringLiteral("6F1C2B9E-0A4D-4C1E-9B7A-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// The terms' texts, in order.
QStringList terms(const DictionaryStore &store)
{
    QStringList texts;
    for (const VocabularyTerm &term : store.vocabularyTerms())
        texts << term.term;
    return texts;
}

class DictionaryStoreTest : public ::testing::Test {
protected:
    DictionaryStoreTest()
        : env({ { QStringLiteral("XDG_DATA_HOME"), dir.path() } })
        , folders(env)
    {
    }

    std::unique_ptr<DictionaryStore> makeStore()
    {
        auto store = std::make_unique<DictionaryStore>(folders, clock);
        store->load();
        return store;
    }
    QString filePath() const { return dir.path() + QStringLiteral("/Pelko/dictionary.json"); }
    QByteArray fileBytes() const { return test::readFile(filePath()); }
    void writeDictionary(const QByteArray &bytes) const { test::writeFile(filePath(), bytes); }

    QTemporaryDir dir;
    MapEnv env;
    AppFolders folders;
    test::ManualClock clock { utc("2026-05-14T09:03:27Z") };
    test::RecordingSystemLog systemLog;
    test::RecordingCrashReporter crashReporter;
};

TEST_F(DictionaryStoreTest, WritesTheFileInItsExactFormAndReadsItBack)
{
    auto store = makeStore();
    const QList<VocabularyTerm> terms {
        { uuid(1), QStringLiteral("AC/DC"), false, utc("2026-05-14T09:03:27Z") },
        { uuid(2), QString::fromUtf8("na\xC3\xAFve \"quoted\"\tline\nbreak"), true,
            DictionaryFileAddedAt::distantPast() },
    };
    const QList<ReplacementRule> rules {
        { uuid(3), QStringLiteral("w/"), QStringLiteral("with"), utc("2024-05-01T12:30:45Z") },
        { uuid(4), QStringLiteral("um"), QString(), DictionaryFileAddedAt::distantPast() },
    };
    store->setVocabularyTerms(terms);
    store->setReplacementRules(rules);
    EXPECT_FALSE(QFile::exists(filePath())) << "assignment never saves";
    store->save();

    const QByteArray expected = test::readFile(QStringLiteral(PELKO_DICTIONARY_FIXTURES "/dictionary.json"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(fileBytes().toStdString(), expected.toStdString());

    auto reloaded = makeStore();
    EXPECT_EQ(reloaded->vocabularyTerms(), terms);
    EXPECT_EQ(reloaded->replacementRules(), rules);
}

TEST_F(DictionaryStoreTest, MissingFileStartsEmptyAndWritesNothing)
{
    auto store = makeStore();
    EXPECT_TRUE(store->vocabularyTerms().isEmpty());
    EXPECT_FALSE(QFile::exists(filePath()));
    EXPECT_TRUE(systemLog.lines().isEmpty());
}

TEST_F(DictionaryStoreTest, AddTermNormalisesRefusesDuplicatesAndSavesOnlyWhatItAdds)
{
    auto store = makeStore();
    QSignalSpy changed(store.get(), &DictionaryStore::vocabularyTermsChanged);
    clock.advance(std::chrono::seconds(5));
    const auto added = store->addTerm(QStringLiteral("  Kubernetes \n"), true);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->term, QStringLiteral("Kubernetes"));
    EXPECT_TRUE(added->learnedAutomatically);
    EXPECT_EQ(added->addedAt, utc("2026-05-14T09:03:32Z"));
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(fileBytes().contains("\"Kubernetes\""));

    QFile::remove(filePath());
    EXPECT_FALSE(store->addTerm(QStringLiteral("KUBERNETES"), false));
    EXPECT_FALSE(store->addTerm(QStringLiteral(" \n\t"), false));
    EXPECT_FALSE(QFile::exists(filePath())) << "a refused term writes nothing";
    EXPECT_EQ(changed.count(), 1);

    const auto cut = store->addTerm(QString(70, u'k'), false);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->term, QString(60, u'k'));
    // Rules are not looked at for the term duplicate test.
    ASSERT_TRUE(store->addRule(QStringLiteral("teh"), QStringLiteral("the")));
    EXPECT_TRUE(store->addTerm(QStringLiteral("Teh"), false));
}

TEST_F(DictionaryStoreTest, AddRuleRefusesEmptyAndCaseDuplicatesButTakesAnEmptyTo)
{
    auto store = makeStore();
    QSignalSpy changed(store.get(), &DictionaryStore::replacementRulesChanged);
    ASSERT_TRUE(store->addRule(QStringLiteral("teh"), QStringLiteral("the")));
    EXPECT_FALSE(store->addRule(QStringLiteral("TEH"), QStringLiteral("tea")));
    EXPECT_FALSE(store->addRule(QString(), QStringLiteral("x")));
    const auto empty = store->addRule(QStringLiteral(" um "), QString());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->from, QStringLiteral(" um ")) << "rules are kept untrimmed";
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(makeStore()->replacementRules(), store->replacementRules());
}

TEST_F(DictionaryStoreTest, UpdatesKeepIdentityDateAndFlag)
{
    auto store = makeStore();
    const VocabularyTerm iphone = *store->addTerm(QStringLiteral("iphone"), true);
    store->addTerm(QStringLiteral("Android"), false);
    clock.advance(std::chrono::hours(1));

    store->updateTerm(iphone.id, QStringLiteral(" iPhone "));
    EXPECT_EQ(store->vocabularyTerms()[0], (VocabularyTerm { iphone.id, "iPhone", true, iphone.addedAt }));
    store->updateTerm(iphone.id, QStringLiteral("ANDROID"));
    store->updateTerm(iphone.id, QStringLiteral("   "));
    store->updateTerm(QUuid::createUuid(), QStringLiteral("Other"));
    EXPECT_EQ(terms(*store), (QStringList { "iPhone", "Android" }));

    const ReplacementRule rule = *store->addRule(QStringLiteral("teh"), QStringLiteral("the"));
    store->addRule(QStringLiteral("adn"), QStringLiteral("and"));
    store->updateRule(rule.id, QStringLiteral("Teh"), QStringLiteral("The"));
    store->updateRule(rule.id, QStringLiteral("ADN"), QStringLiteral("x"));
    store->updateRule(rule.id, QString(), QStringLiteral("x"));
    EXPECT_EQ(store->replacementRules()[0], (ReplacementRule { rule.id, "Teh", "The", rule.addedAt }));
    EXPECT_EQ(makeStore()->replacementRules(), store->replacementRules());
}

TEST_F(DictionaryStoreTest, DeleteWithAnUnknownIdStillNotifiesAndWrites)
{
    auto store = makeStore();
    const VocabularyTerm term = *store->addTerm(QStringLiteral("one"), false);
    store->addTerm(QStringLiteral("two"), false);
    QFile::remove(filePath());
    QSignalSpy changed(store.get(), &DictionaryStore::vocabularyTermsChanged);

    store->deleteTerm(QUuid::createUuid());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(QFile::exists(filePath()));

    store->deleteTerm(term.id);
    EXPECT_EQ(terms(*store), QStringList { "two" });
    EXPECT_EQ(terms(*makeStore()), QStringList { "two" });
}

TEST_F(DictionaryStoreTest, AssigningAnEqualListNotifiesNoOne)
{
    auto store = makeStore();
    const QList<VocabularyTerm> list { { uuid(1), QString::fromUtf8("Caf\xC3\xA9"), false,
        utc("2026-01-01T00:00:00Z") } };
    store->setVocabularyTerms(list);
    QSignalSpy changed(store.get(), &DictionaryStore::vocabularyTermsChanged);
    QList<VocabularyTerm> equivalent = list;
    equivalent[0].term = QString::fromUtf8("Cafe\xCC\x81");
    store->setVocabularyTerms(equivalent);
    EXPECT_EQ(changed.count(), 0);
    equivalent[0].learnedAutomatically = true;
    store->setVocabularyTerms(equivalent);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(DictionaryStoreTest, KnownWordsCoverTermsAndBothRuleSides)
{
    auto store = makeStore();
    store->addTerm(QStringLiteral("Kubernetes"), false);
    store->addRule(QStringLiteral("Teh"), QStringLiteral("The"));
    store->addRule(QStringLiteral("um"), QString());
    EXPECT_EQ(store->lowercasedKnownWords(), (QSet<QString> { "kubernetes", "teh", "the", "um" }));
}

struct ImportCase {
    const char *name;
    friend void PrintTo(const ImportCase &c, std::ostream *os) { *os << c.name; }
    QStringList existingTerms;
    QList<QPair<QString, QString>> existingRules;
    DictionaryImportResult incoming;
    DictionaryImportCounts expected;
    bool writes;
};

class DictionaryImportTest : public DictionaryStoreTest, public ::testing::WithParamInterface<ImportCase> { };

TEST_P(DictionaryImportTest, MergesAndCounts)
{
    const ImportCase &c = GetParam();
    auto store = makeStore();
    store->setVocabularyTerms(test::termsWithTexts(c.existingTerms));
    store->setReplacementRules(test::rulesWithSides(c.existingRules));
    const qsizetype termsBefore = store->vocabularyTerms().size();

    EXPECT_EQ(store->importEntries(c.incoming), c.expected);
    EXPECT_EQ(store->vocabularyTerms().size(), termsBefore + c.expected.termsAdded);
    EXPECT_EQ(QFile::exists(filePath()), c.writes);
}

INSTANTIATE_TEST_SUITE_P(DictionaryStore, DictionaryImportTest,
    ::testing::Values(ImportCase { "budgetOf200", {}, {}, { numbered("term", 250), {} }, { 200, 0, 0, 50 }, true },
        ImportCase { "allPresent", numbered("term", 150), {}, { numbered("TERM", 150), {} }, { 0, 0, 150, 0 }, false },
        ImportCase { "sameNewTermTwice", {}, {}, { { "Alpha", " alpha\n" }, {} }, { 1, 0, 1, 0 }, true },
        ImportCase { "blankTermsCountNowhere", {}, {}, { { " ", "\n", "" }, {} }, { 0, 0, 0, 0 }, false },
        ImportCase { "termsCutBeforeTheDuplicateTest", { QString(60, u'k') }, {}, { { QString(70, u'K') }, {} },
            { 0, 0, 1, 0 }, false },
        ImportCase { "existingRulesAreSkippedUncounted", {}, { { "teh", "the" } },
            { {}, { { "TEH", "tea" }, { "", "x" } } }, { 0, 0, 0, 0 }, false },
        ImportCase { "rulesHaveNoBudgetAndNoDuplicatesWithin", numbered("term", 200), {},
            { { "one more" }, { { "a", "b" }, { "A", "c" }, { "b", "" } } }, { 1, 2, 0, 0 }, true },
        ImportCase { "kindsAreTestedApart", { "teh" }, { { "adn", "and" } }, { { "adn" }, { { "teh", "the" } } },
            { 1, 1, 0, 0 }, true }),
    test::CaseName());

TEST_F(DictionaryStoreTest, ImportAddsInInputOrderAndTheBudgetStopsOnlyNewTerms)
{
    auto store = makeStore();
    store->addTerm(QStringLiteral("known"), false);
    const DictionaryImportCounts counts
        = store->importEntries({ numbered("t", 200) + QStringList { "KNOWN", "late" }, {} });
    EXPECT_EQ(counts, (DictionaryImportCounts { 200, 0, 1, 1 }));
    EXPECT_EQ(store->vocabularyTerms()[1].term, QStringLiteral("t0"));
    EXPECT_EQ(store->vocabularyTerms().last().term, QStringLiteral("t199"));
}

struct UnreadableCase {
    const char *name;
    friend void PrintTo(const UnreadableCase &c, std::ostream *os) { *os << c.name; }
    QByteArray bytes;
};

class UnreadableDictionaryTest : public DictionaryStoreTest, public ::testing::WithParamInterface<UnreadableCase> { };

TEST_P(UnreadableDictionaryTest, IsLoggedCapturedAndKeptAsideBeforeTheNextSave)
{
    const QByteArray bytes = GetParam().bytes;
    writeDictionary(bytes);
    auto store = makeStore();
    EXPECT_TRUE(store->vocabularyTerms().isEmpty());
    EXPECT_TRUE(store->replacementRules().isEmpty());
    EXPECT_TRUE(systemLog.contains(QStringLiteral("[DictionaryStore] [load()] Failed to decode dictionary")));
    ASSERT_EQ(crashReporter.events().size(), 1);
    EXPECT_EQ(crashReporter.events()[0].error.domain, DictionaryError::domain);

    const QString aside = filePath() + StoredFile::asideSuffix(bytes);
    EXPECT_EQ(store->keptAsidePath(), aside);
    EXPECT_EQ(test::readFile(aside), bytes);

    ASSERT_TRUE(store->addTerm(QStringLiteral("fresh"), false));
    EXPECT_TRUE(fileBytes().contains("fresh"));
    EXPECT_EQ(test::readFile(aside), bytes);
}

INSTANTIATE_TEST_SUITE_P(DictionaryStore, UnreadableDictionaryTest,
    ::testing::Values(UnreadableCase { "notJson", "{\"vocabularyTerms\": [" }, UnreadableCase { "topLevelArray", "[]" },
        UnreadableCase { "rulesKeyMissing", R"({"vocabularyTerms": [{"term": "kept"}]})" },
        UnreadableCase { "ruleWithoutId",
            R"({"vocabularyTerms": [{"term": "kept"}], "replacementRules": [{"from": "a", "to": "b"}]})" },
        UnreadableCase { "termsNotArray", R"({"vocabularyTerms": {}, "replacementRules": []})" }),
    test::CaseName());

TEST_F(DictionaryStoreTest, TheSameUnreadableFileIsKeptAsideOnce)
{
    writeDictionary("not json");
    makeStore();
    makeStore();
    const QStringList kept = QDir(dir.path() + QStringLiteral("/Pelko")).entryList({ "dictionary.json.unreadable-*" });
    EXPECT_EQ(kept.size(), 1);
}

TEST_F(DictionaryStoreTest, AnUnreadableFileThatCannotBeKeptAsideIsNeverWrittenOver)
{
    const QByteArray bytes = "not json";
    writeDictionary(bytes);
    QDir().mkpath(filePath() + StoredFile::asideSuffix(bytes)); // a folder where the copy should go
    auto store = makeStore();
    EXPECT_TRUE(store->keptAsidePath().isEmpty());

    ASSERT_TRUE(store->addTerm(QStringLiteral("fresh"), false));
    EXPECT_EQ(fileBytes(), bytes);
    EXPECT_EQ(terms(*store), QStringList { "fresh" }) << "the list in memory keeps the change";
    EXPECT_TRUE(systemLog.contains(QStringLiteral("Dictionary not saved")));
}

TEST_F(DictionaryStoreTest, TermsWithoutIdsLoadWithNewIds)
{
    writeDictionary(R"({"vocabularyTerms": [{"term": "a"}, {"term": "b", "learnedAutomatically": true}],
                        "replacementRules": [], "version": 3})");
    auto first = makeStore();
    auto second = makeStore();
    EXPECT_EQ(terms(*first), (QStringList { "a", "b" }));
    EXPECT_TRUE(first->vocabularyTerms()[1].learnedAutomatically);
    EXPECT_NE(first->vocabularyTerms()[0].id, second->vocabularyTerms()[0].id);
    EXPECT_TRUE(crashReporter.events().isEmpty());
}

// A file large enough that reading it takes a while; the store only takes it in at an event
// of its own thread, so what a test does before it spins the loop always happens mid-load.
QByteArray largeDictionary(int count)
{
    QByteArray bytes = R"({"replacementRules": [{"id": "6F1C2B9E-0A4D-4C1E-9B7A-000000000001", "from": "teh",
        "to": "the", "addedAt": 0}], "vocabularyTerms": [)";
    for (int i = 0; i < count; ++i)
        bytes += QStringLiteral(R"(%1{"id": "%2", "term": "term%3", "learnedAutomatically": false, "addedAt": 0})")
                     .arg(i ? QStringLiteral(",") : QString(), QUuid::createUuid().toString(QUuid::WithoutBraces))
                     .arg(i)
                     .toUtf8();
    return bytes + "]}";
}

bool waitForLoad(DictionaryStore &store)
{
    QSignalSpy loaded(&store, &DictionaryStore::loadingChanged);
    return !store.isLoading() || loaded.wait(30000);
}

TEST_F(DictionaryStoreTest, ALoadInTheBackgroundTakesTheFileInOnItsOwnThread)
{
    writeDictionary(largeDictionary(20000));
    DictionaryStore store(folders, clock);
    QSignalSpy changed(&store, &DictionaryStore::vocabularyTermsChanged);
    store.loadInBackground();
    EXPECT_TRUE(store.isLoading());
    EXPECT_TRUE(store.vocabularyTerms().isEmpty());
    ASSERT_TRUE(waitForLoad(store));
    EXPECT_FALSE(store.isLoading());
    ASSERT_EQ(store.vocabularyTerms().size(), 20000);
    EXPECT_EQ(store.vocabularyTerms().last().term, QStringLiteral("term19999"));
    EXPECT_EQ(store.replacementRules().size(), 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(DictionaryStoreTest, EditsMadeWhileLoadingAreKeptAfterTheLoadedEntriesAndSaved)
{
    const QByteArray original = largeDictionary(20000);
    writeDictionary(original);
    DictionaryStore store(folders, clock);
    store.loadInBackground();
    ASSERT_TRUE(store.addTerm(QStringLiteral("fresh"), false));
    ASSERT_TRUE(store.addTerm(QStringLiteral("TERM7"), true)) << "the file's entries are not in memory yet";
    ASSERT_TRUE(store.addTerm(QStringLiteral("gone"), false));
    store.deleteTerm(store.vocabularyTerms().last().id);
    ASSERT_TRUE(store.addRule(QStringLiteral("gonna"), QStringLiteral("going to")));
    EXPECT_EQ(fileBytes(), original) << "nothing is written over the file before it is read";

    ASSERT_TRUE(waitForLoad(store));
    ASSERT_EQ(store.vocabularyTerms().size(), 20001);
    EXPECT_EQ(store.vocabularyTerms()[7].term, QStringLiteral("term7")) << "the stored entry wins";
    EXPECT_EQ(store.vocabularyTerms().last().term, QStringLiteral("fresh"));
    ASSERT_EQ(store.replacementRules().size(), 2);
    EXPECT_EQ(store.replacementRules().last().from, QStringLiteral("gonna"));

    store.sync(); // a dictionary this large is written off the GUI thread
    DictionaryStore reread(folders, clock);
    reread.load();
    EXPECT_EQ(reread.vocabularyTerms(), store.vocabularyTerms());
    EXPECT_EQ(reread.replacementRules(), store.replacementRules());
}

TEST_F(DictionaryStoreTest, AnUnreadableFileLoadedInTheBackgroundIsKeptAsideAndEditsMeanwhileAreSaved)
{
    const QByteArray bytes = "{\"vocabularyTerms\": [";
    writeDictionary(bytes);
    DictionaryStore store(folders, clock);
    store.loadInBackground();
    ASSERT_TRUE(store.addTerm(QStringLiteral("fresh"), false));
    ASSERT_TRUE(waitForLoad(store));
    EXPECT_EQ(test::readFile(filePath() + StoredFile::asideSuffix(bytes)), bytes);
    EXPECT_EQ(terms(store), QStringList { "fresh" });
    EXPECT_TRUE(fileBytes().contains("fresh"));
}

TEST_F(DictionaryStoreTest, AStoreGoneBeforeItsBackgroundLoadEndsLosesNothing)
{
    const QByteArray original = largeDictionary(20000);
    writeDictionary(original);
    {
        DictionaryStore store(folders, clock);
        store.loadInBackground();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(fileBytes(), original);
}

// How a store with edits made during its load ends before the load's own event has run.
struct LoadCutShortCase {
    const char *name;
    friend void PrintTo(const LoadCutShortCase &c, std::ostream *os) { *os << c.name; }
    bool destroyed; // else sync() is called and the store lives on
};

class DictionaryLoadCutShortTest : public DictionaryStoreTest,
                                   public ::testing::WithParamInterface<LoadCutShortCase> { };

TEST_P(DictionaryLoadCutShortTest, WritesTheEditsMadeMeanwhileAfterEveryEntryOfTheFile)
{
    writeDictionary(largeDictionary(20000));
    DictionaryStore stored(folders, clock);
    stored.load();
    auto store = std::make_unique<DictionaryStore>(folders, clock);
    store->loadInBackground();
    ASSERT_TRUE(store->isLoading());
    ASSERT_TRUE(store->addTerm(QStringLiteral("typed while loading"), false));
    ASSERT_TRUE(store->addRule(QStringLiteral("gonna"), QStringLiteral("going to")));
    if (GetParam().destroyed)
        store.reset(); // the program quits: the event that would take the load in never runs
    else
        EXPECT_TRUE(store->sync());

    DictionaryStore reread(folders, clock);
    reread.load();
    ASSERT_EQ(reread.vocabularyTerms().size(), 20001);
    EXPECT_EQ(reread.vocabularyTerms().mid(0, 20000), stored.vocabularyTerms()) << "nothing of the file is lost";
    EXPECT_EQ(reread.vocabularyTerms().last().term, QStringLiteral("typed while loading"));
    ASSERT_EQ(reread.replacementRules().size(), 2);
    EXPECT_EQ(reread.replacementRules().first(), stored.replacementRules().first());
    EXPECT_EQ(reread.replacementRules().last().from, QStringLiteral("gonna"));
    if (store) {
        EXPECT_FALSE(store->isLoading());
        EXPECT_EQ(store->vocabularyTerms(), reread.vocabularyTerms());
        QCoreApplication::processEvents(); // the load's own event finds nothing left to do
        EXPECT_EQ(store->vocabularyTerms(), reread.vocabularyTerms());
    }
}

INSTANTIATE_TEST_SUITE_P(DictionaryStore, DictionaryLoadCutShortTest,
    ::testing::Values(LoadCutShortCase { "destroyed", true }, LoadCutShortCase { "synced", false }), test::CaseName());

TEST_F(DictionaryStoreTest, AnImportWhileLoadingCountsAgainstTheWholeDictionary)
{
    writeDictionary(largeDictionary(20000));
    DictionaryStore store(folders, clock);
    store.loadInBackground();
    ASSERT_TRUE(store.isLoading());
    DictionaryImportResult result { { QStringLiteral("term1"), QStringLiteral("TERM2"), QStringLiteral("term3") },
        { { QStringLiteral("teh"), QStringLiteral("the") }, { QStringLiteral("wanna"), QStringLiteral("want to") } } };
    for (int i = 0; i < DictionaryStore::importBudget; ++i)
        result.terms << QStringLiteral("new%1").arg(i);

    const DictionaryImportCounts counts = store.importEntries(result);
    EXPECT_EQ(counts, (DictionaryImportCounts { DictionaryStore::importBudget, 1, 3, 0 }))
        << "added " << counts.termsAdded << ", rules " << counts.rulesAdded << ", duplicates " << counts.duplicateTerms
        << ", not imported " << counts.termsNotImported;
    ASSERT_EQ(store.vocabularyTerms().size(), 20000 + DictionaryStore::importBudget);
    EXPECT_EQ(store.vocabularyTerms().last().term, QStringLiteral("new199"));
    EXPECT_EQ(store.replacementRules().size(), 2);

    ASSERT_TRUE(store.sync());
    DictionaryStore reread(folders, clock);
    reread.load();
    EXPECT_EQ(reread.vocabularyTerms(), store.vocabularyTerms());
    EXPECT_EQ(reread.replacementRules(), store.replacementRules());
}

template <typename Record, typename Text>
qsizetype entriesWithKey(const QList<Record> &records, const QString &key, Text text)
{
    return std::count_if(records.begin(), records.end(),
        [&](const Record &record) { return UnicodeText::lowercasedKey(text(record)) == key; });
}

// Tries each probe as a new term, a new rule, and a new text for the first term and rule (each
// taken back at once), and expects a refusal exactly where a walk over the entries finds the key.
void expectDuplicateChecksAgreeWithAWalk(DictionaryStore &store, const QStringList &probes)
{
    const auto termText = [](const VocabularyTerm &term) { return term.term; };
    const auto ruleText = [](const ReplacementRule &rule) { return rule.from; };
    for (const QString &probe : probes) {
        SCOPED_TRACE(probe.toStdString());
        const QString key = UnicodeText::lowercasedKey(probe);
        const bool termTaken = entriesWithKey(store.vocabularyTerms(), key, termText) > 0;
        const auto term = store.addTerm(probe, false);
        EXPECT_EQ(!term, termTaken) << "add term";
        if (term)
            store.deleteTerm(term->id);
        const bool ruleTaken = entriesWithKey(store.replacementRules(), key, ruleText) > 0;
        const auto rule = store.addRule(probe, QStringLiteral("x"));
        EXPECT_EQ(!rule, ruleTaken) << "add rule";
        if (rule)
            store.deleteRule(rule->id);

        // A rename is refused only for another entry's key; one whose own key is shared could not be renamed back.
        if (const QList<VocabularyTerm> terms = store.vocabularyTerms();
            !terms.isEmpty() && entriesWithKey(terms, UnicodeText::lowercasedKey(terms[0].term), termText) == 1) {
            const bool taken = entriesWithKey(terms.mid(1), key, termText) > 0;
            store.updateTerm(terms[0].id, probe);
            EXPECT_EQ(store.vocabularyTerms()[0].term, taken ? terms[0].term : probe) << "rename term";
            store.updateTerm(terms[0].id, terms[0].term);
            EXPECT_EQ(store.vocabularyTerms()[0].term, terms[0].term) << "rename term back";
        }
        if (const QList<ReplacementRule> rules = store.replacementRules();
            !rules.isEmpty() && entriesWithKey(rules, UnicodeText::lowercasedKey(rules[0].from), ruleText) == 1) {
            const bool taken = entriesWithKey(rules.mid(1), key, ruleText) > 0;
            store.updateRule(rules[0].id, probe, rules[0].to);
            EXPECT_EQ(store.replacementRules()[0].from, taken ? rules[0].from : probe) << "rename rule";
            store.updateRule(rules[0].id, rules[0].from, rules[0].to);
            EXPECT_EQ(store.replacementRules()[0].from, rules[0].from) << "rename rule back";
        }
    }
}

template <typename Record, typename Text> QUuid idOf(const QList<Record> &records, const QString &text, Text textOf)
{
    for (const Record &record : records)
        if (textOf(record) == text)
            return record.id;
    ADD_FAILURE() << "no entry " << text.toStdString();
    return {};
}

QUuid termId(const DictionaryStore &store, const QString &text)
{
    return idOf(store.vocabularyTerms(), text, [](const VocabularyTerm &term) { return term.term; });
}

QUuid ruleId(const DictionaryStore &store, const QString &from)
{
    return idOf(store.replacementRules(), from, [](const ReplacementRule &rule) { return rule.from; });
}

TEST_F(DictionaryStoreTest, DuplicateChecksAgreeWithTheEntriesAfterEveryKindOfChange)
{
    writeDictionary(R"({"vocabularyTerms": [{"term": "Alpha"}, {"term": "beta"}, {"term": "Gamma"}, {"term": "GAMMA"}],
                        "replacementRules": [{"id": "6F1C2B9E-0A4D-4C1E-9B7A-000000000011",
                                              "from": "gonna", "to": "going to"},
                                             {"id": "6F1C2B9E-0A4D-4C1E-9B7A-000000000012",
                                              "from": "Kinda", "to": "kind of"}]})");
    auto store = makeStore();
    const std::pair<const char *, std::function<void(DictionaryStore &)>> changes[] = {
        { "load", [](DictionaryStore &) {} },
        { "addTerm",
            [](DictionaryStore &s) {
                s.addTerm(QStringLiteral("Delta"), false);
                s.addTerm(QString::fromUtf8("Cafe\xCC\x81"), false);
                s.addTerm(QStringLiteral("ALPHA"), false);
            } },
        { "updateTermFreesTheOldKey",
            [](DictionaryStore &s) { s.updateTerm(termId(s, QStringLiteral("Alpha")), QStringLiteral("Epsilon")); } },
        { "updateTermOfAKeyTwoShare",
            [](DictionaryStore &s) { s.updateTerm(termId(s, QStringLiteral("GAMMA")), QStringLiteral("Zeta")); } },
        { "deleteTerm", [](DictionaryStore &s) { s.deleteTerm(termId(s, QStringLiteral("Gamma"))); } },
        { "addRule", [](DictionaryStore &s) { s.addRule(QStringLiteral("wanna"), QStringLiteral("want to")); } },
        { "updateRule",
            [](DictionaryStore &s) {
                s.updateRule(ruleId(s, QStringLiteral("gonna")), QStringLiteral("Gotta"), QStringLiteral("got to"));
            } },
        { "deleteRule", [](DictionaryStore &s) { s.deleteRule(ruleId(s, QStringLiteral("Kinda"))); } },
        { "importEntries",
            [](DictionaryStore &s) {
                s.importEntries({ { "alpha", "Eta", "ETA" }, { { "kinda", "kind of" }, { "WANNA", "x" } } });
            } },
        { "assignListsWithDuplicates",
            [](DictionaryStore &s) {
                s.setVocabularyTerms(test::termsWithTexts({ "Theta", "theta", "Beta" }));
                s.setReplacementRules(test::rulesWithSides({ { "gonna", "x" } }));
            } },
        { "loadOverEntriesInMemory",
            [this](DictionaryStore &s) {
                writeDictionary(R"({"vocabularyTerms": [{"term": "Iota"}, {"term": "THETA"}],
                                    "replacementRules": [{"id": "6F1C2B9E-0A4D-4C1E-9B7A-000000000013",
                                                          "from": "kinda", "to": "kind of"}]})");
                s.load();
            } },
        { "editsMergedAfterABackgroundLoad",
            [this](DictionaryStore &s) {
                writeDictionary(R"({"vocabularyTerms": [{"term": "Kappa"}, {"term": "beta"}],
                                    "replacementRules": [{"id": "6F1C2B9E-0A4D-4C1E-9B7A-000000000014",
                                                          "from": "Mu", "to": "mu"}]})");
                s.loadInBackground();
                ASSERT_TRUE(s.isLoading());
                s.addTerm(QStringLiteral("Lambda"), false);
                s.addTerm(QStringLiteral("KAPPA"), false);
                s.updateTerm(termId(s, QStringLiteral("Iota")), QStringLiteral("Nu"));
                s.addRule(QStringLiteral("mu"), QStringLiteral("x"));
                ASSERT_TRUE(waitForLoad(s));
            } },
    };
    const QStringList probes { "alpha", "Beta", "gamma", "delta", QString::fromUtf8("caf\xC3\xA9"), "epsilon", "zeta",
        "eta", "theta", "iota", "kappa", "lambda", "mu", "nu", "gonna", "gotta", "wanna", "kinda", "xi" };
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        change(*store);
        expectDuplicateChecksAgreeWithAWalk(*store, probes);
    }
    EXPECT_EQ(terms(*store), (QStringList { "Kappa", "beta", "Nu", "THETA", "Lambda" }));
}

TEST_F(DictionaryStoreTest, ALargeDictionaryIsWrittenOffTheGuiThreadTheLastChangeLast)
{
    QList<VocabularyTerm> many;
    for (int i = 0; i < DictionaryStore::savedInBackgroundFrom; ++i)
        many.append({ QUuid::createUuid(), QStringLiteral("term%1").arg(i), false, clock.now() });
    const auto stored = [this] {
        DictionaryStore reread(folders, clock);
        reread.load();
        return terms(reread);
    };
    {
        DictionaryStore store(folders, clock);
        store.setVocabularyTerms(many);
        // Each save asked for while the one before is written.
        const std::optional<VocabularyTerm> first = store.addTerm(QStringLiteral("first"), false);
        ASSERT_TRUE(first);
        ASSERT_TRUE(store.addTerm(QStringLiteral("second"), false));
        store.deleteTerm(first->id);
        EXPECT_TRUE(test::waitUntil([&] { return stored() == terms(store); }, 20000))
            << "the last change reaches the file";

        ASSERT_TRUE(store.addTerm(QStringLiteral("third"), false));
        ASSERT_TRUE(store.addTerm(QStringLiteral("fourth"), false));
        store.sync();
        EXPECT_TRUE(stored() == terms(store)) << "sync() waits for every change asked for";

        ASSERT_TRUE(store.addTerm(QStringLiteral("fifth"), false));
        ASSERT_TRUE(store.addTerm(QStringLiteral("sixth"), false));
    } // gone with two writes asked for
    const QStringList last = stored();
    ASSERT_EQ(last.size(), many.size() + 5);
    EXPECT_EQ(last.mid(last.size() - 5), (QStringList { "second", "third", "fourth", "fifth", "sixth" }));
}

struct SaveFailureCase {
    const char *name;
    friend void PrintTo(const SaveFailureCase &c, std::ostream *os) { *os << c.name; }
    bool folderIsAFile; // else the file's own path is a folder
};

class DictionarySaveFailureTest : public DictionaryStoreTest, public ::testing::WithParamInterface<SaveFailureCase> { };

int saveFailuresLogged(const test::RecordingSystemLog &log)
{
    const QList<test::RecordingSystemLog::Line> lines = log.lines();
    return int(std::count_if(lines.begin(), lines.end(), [](const test::RecordingSystemLog::Line &line) {
        return line.text.contains(QStringLiteral("[DictionaryStore] [save()] Failed to encode dictionary"));
    }));
}

TEST_P(DictionarySaveFailureTest, IsReportedOnceTheListsKeepTheChangeAndTheNextChangeWritesItAll)
{
    auto store = makeStore();
    const QString obstacle = GetParam().folderIsAFile ? dir.path() + QStringLiteral("/Pelko") : filePath();
    const auto block = [&] {
        if (GetParam().folderIsAFile)
            test::writeFile(obstacle, "in the way");
        else
            QDir().mkpath(obstacle);
    };
    block();
    ASSERT_TRUE(store->addTerm(QStringLiteral("kept"), false));
    EXPECT_EQ(terms(*store), QStringList { "kept" });
    EXPECT_FALSE(store->sync()) << "the caller learns the file lacks the change";
    ASSERT_TRUE(store->saveFailure());
    EXPECT_EQ(store->saveFailure()->kind(),
        GetParam().folderIsAFile ? DictionaryError::Kind::FolderUnavailable : DictionaryError::Kind::WriteFailed);
    EXPECT_EQ(saveFailuresLogged(systemLog), 1);
    ASSERT_EQ(crashReporter.events().size(), 1);
    ASSERT_TRUE(store->addTerm(QStringLiteral("second"), false));
    EXPECT_FALSE(store->sync());
    EXPECT_EQ(saveFailuresLogged(systemLog), 1) << "a run of failed saves is logged once";
    EXPECT_EQ(crashReporter.events().size(), 1);

    ASSERT_TRUE(GetParam().folderIsAFile ? QFile::remove(obstacle) : QDir(obstacle).removeRecursively());
    ASSERT_TRUE(store->addTerm(QStringLiteral("third"), false));
    EXPECT_TRUE(store->sync());
    EXPECT_FALSE(store->saveFailure());
    DictionaryStore reread(folders, clock);
    reread.load();
    EXPECT_EQ(terms(reread), (QStringList { "kept", "second", "third" })) << "the next change writes every one kept";

    ASSERT_TRUE(QDir(dir.path() + QStringLiteral("/Pelko")).removeRecursively());
    block();
    ASSERT_TRUE(store->addTerm(QStringLiteral("fourth"), false));
    EXPECT_EQ(saveFailuresLogged(systemLog), 2) << "a failure after a write that worked is logged again";
    EXPECT_EQ(crashReporter.events().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(DictionaryStore, DictionarySaveFailureTest,
    ::testing::Values(SaveFailureCase { "folderIsAFile", true }, SaveFailureCase { "fileIsAFolder", false }),
    test::CaseName());

// A real full disk (a small file system of its own, or the file-size limit where the test may
// not mount one), with a dictionary written on the GUI thread and one written on a thread.
class DictionaryOnAFullDiskTest : public ::testing::TestWithParam<std::tuple<test::FullDiskFolder::Kind, qsizetype>> {
protected:
    QString filePath() const { return disk.filePath(QStringLiteral("Pelko/dictionary.json")); }

    test::FullDiskFolder disk { std::get<0>(GetParam()), 16 * 1024 * 1024 };
    MapEnv env { { { QStringLiteral("XDG_DATA_HOME"), disk.path() } } };
    AppFolders folders { env };
    test::ManualClock clock { utc("2026-05-14T09:03:27Z") };
    test::RecordingSystemLog systemLog;
    test::RecordingCrashReporter crashReporter;
};

TEST_P(DictionaryOnAFullDiskTest, ASaveLeavesTheFileByteForByteSaysSoAndLandsOnceSpaceIsBack)
{
    if (!disk.isValid())
        GTEST_SKIP() << disk.whyNot().toStdString();
    {
        DictionaryStore store(folders, clock);
        store.setVocabularyTerms(test::termsWithTexts(numbered(QStringLiteral("term"), int(std::get<1>(GetParam())))));
        store.save();
        ASSERT_TRUE(store.sync());
    }
    const QByteArray before = test::readFile(filePath());
    ASSERT_FALSE(before.isEmpty());
    DictionaryStore store(folders, clock);
    store.load();

    disk.fill();
    ASSERT_TRUE(store.addTerm(QStringLiteral("added on a full disk"), false));
    ASSERT_TRUE(store.addRule(QStringLiteral("gonna"), QStringLiteral("going to")));
    EXPECT_FALSE(store.sync());
    ASSERT_TRUE(store.saveFailure());
    EXPECT_EQ(test::readFile(filePath()), before);
    EXPECT_EQ(QDir(disk.filePath(QStringLiteral("Pelko"))).entryList(QDir::Files | QDir::Hidden),
        QStringList { "dictionary.json" })
        << "nothing left beside it";
    EXPECT_EQ(saveFailuresLogged(systemLog), 1);
    EXPECT_EQ(crashReporter.events().size(), 1);
    EXPECT_EQ(store.vocabularyTerms().last().term, QStringLiteral("added on a full disk")) << "kept in memory";

    disk.makeRoom();
    ASSERT_TRUE(store.addTerm(QStringLiteral("added once space is back"), false));
    EXPECT_TRUE(store.sync());
    EXPECT_FALSE(store.saveFailure());
    DictionaryStore reread(folders, clock);
    reread.load();
    EXPECT_EQ(terms(reread), terms(store));
    EXPECT_EQ(reread.replacementRules(), store.replacementRules());
}

INSTANTIATE_TEST_SUITE_P(Disks, DictionaryOnAFullDiskTest,
    ::testing::Combine(
        ::testing::Values(test::FullDiskFolder::Kind::SmallFileSystem, test::FullDiskFolder::Kind::FileSizeLimit),
        ::testing::Values(qsizetype(3), DictionaryStore::savedInBackgroundFrom)),
    [](const ::testing::TestParamInfo<DictionaryOnAFullDiskTest::ParamType> &info) {
        return test::kindName(std::get<0>(info.param)) + std::string(std::get<1>(info.param) < 10 ? "Small" : "Large");
    });

TEST_F(DictionaryStoreTest, AStoreThatDoesNotPersistTouchesNoFile)
{
    writeDictionary(R"({"vocabularyTerms": [{"term": "on disk"}], "replacementRules": []})");
    DictionaryStore store(folders, clock, false);
    store.load();
    EXPECT_TRUE(store.vocabularyTerms().isEmpty());
    store.addTerm(QStringLiteral("memory"), false);
    EXPECT_FALSE(fileBytes().contains("memory"));
}

} // namespace
} // namespace lirwen
