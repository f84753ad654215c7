#include "dictionary/DictionaryPageViewModel.h"

#include "DictionaryTestData.h"
#include "SQLiteFixtures.h"
#include "dictionary/DialogFileChooser.h"
#include "dictionary/DictionaryImportAlert.h"
#include "dictionary/DictionaryStore.h"
#include "dictionary/ThirdPartyDictionaryImporter.h"
#include "platform/AppFolders.h"
#include "platform/Env.h"
#include "platform/UnicodeText.h"
#include "platform/UserDefaults.h"
#include "platform/UuidText.h"
#include "support/FakeFileChooser.h"
#include "support/FakeLocaleServices.h"
#include "support/FixedFeatureFlags.h"
#include "support/ManualClock.h"
#include "support/TestCase.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace lirwen {
namespace {

using test::utc;

QUuid uuid(const char *last12)
{
    return QUuid(QStringLiteral("6F1C2B9E-0A4D-4C1E-9B7A-") + QLatin1String(last12));
}

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class DictionaryPageTest : public testing::Test {
protected:
    DictionaryPageTest()
        : env({ { QStringLiteral("XDG_DATA_HOME"), dir.filePath("data") } })
        , folders(env)
        , store(folders, clock)
    {
    }

    DictionaryPageViewModel &page()
    {
        if (!m_page)
            m_page = std::make_unique<DictionaryPageViewModel>(
                store, defaults, locale, chooser, dir.filePath("home"), flags, [this] { ++acknowledged; });
        return *m_page;
    }
    QStringList visibleIds()
    {
        QStringList ids;
        for (const DictionaryListRow &row : page().visibleRows())
            ids << row.id();
        return ids;
    }
    QStringList visibleTexts()
    {
        QStringList texts;
        for (const DictionaryListRow &row : page().visibleRows())
            texts << (row.isVocabulary() ? row.term().term : row.rule().from + "->" + row.rule().to);
        return texts;
    }
    void setEntries(const QList<VocabularyTerm> &terms, const QList<ReplacementRule> &rules)
    {
        store.setVocabularyTerms(terms);
        store.setReplacementRules(rules);
        settle();
    }

    QTemporaryDir dir;
    MapEnv env;
    AppFolders folders;
    test::ManualClock clock { utc("2026-05-14T09:00:00Z") };
    DictionaryStore store;
    UserDefaults defaults;
    test::FakeLocaleServices locale;
    test::FakeFileChooser chooser;
    test::FixedFeatureFlags flags;
    int acknowledged = 0;
    std::unique_ptr<DictionaryPageViewModel> m_page;
};

TEST_F(DictionaryPageTest, ListsTermsAndRulesInOneListNewestFirst)
{
    const QDateTime t = utc("2026-05-01T10:00:00Z");
    setEntries({ { uuid("000000000001"), "older", false, t }, { uuid("000000000002"), "newest", true, t.addDays(2) } },
        { { uuid("000000000003"), "teh", "the", t.addDays(1) } });
    EXPECT_EQ(visibleTexts(), (QStringList { "newest", "teh->the", "older" }));
    EXPECT_EQ(visibleIds().at(1), "6F1C2B9E-0A4D-4C1E-9B7A-000000000003") << "a rule's id is its UUID alone";
    EXPECT_EQ(visibleIds().at(0), "vocab:6F1C2B9E-0A4D-4C1E-9B7A-000000000002");
    EXPECT_EQ(page().state(), DictionaryPageViewModel::State::List);

    const DictionaryRowsModel *rows = page().rows();
    EXPECT_EQ(rows->data(rows->index(0), DictionaryRowsModel::LearnedAutomaticallyRole), true);
    EXPECT_EQ(rows->data(rows->index(1), DictionaryRowsModel::ToRole), "the");
}

TEST_F(DictionaryPageTest, EntriesOfOneInstantAreOrderedByIdInBothDateOrders)
{
    const QDateTime t = utc("2026-05-01T10:00:00Z");
    // A term and a rule that share one UUID still have different ids.
    setEntries({ { uuid("00000000000B"), "b", false, t }, { uuid("00000000000A"), "a", false, t } },
        { { uuid("00000000000B"), "rule", "x", t } });
    const QStringList expected { "rule->x", "a", "b" }; // a bare UUID orders before "vocab:"
    EXPECT_EQ(visibleTexts(), expected);
    page().selectSortOrder(1);
    EXPECT_EQ(defaults.stringValue("dictionary.sortOrder"), "oldestFirst");
    EXPECT_EQ(visibleTexts(), expected);
}

TEST_F(DictionaryPageTest, SortsAlphabeticallyByTrimmedKeys)
{
    const QDateTime t = utc("2026-05-01T10:00:00Z");
    defaults.set("dictionary.sortOrder", "alphabeticalAZ");
    setEntries({ { uuid("000000000002"), "apple", false, t }, { uuid("000000000001"), "Apple", false, t.addDays(1) },
                   { uuid("000000000003"), "   banana", false, t } },
        { { uuid("000000000004"), "  ", "cherry", t }, { uuid("000000000005"), "zebra ", "", t } });
    EXPECT_EQ(visibleTexts(), (QStringList { "Apple", "apple", "   banana", "  ->cherry", "zebra ->" }))
        << "case-only differences fall back to the ids";
    EXPECT_EQ(page().sortOrderTitle(), "Alphabetical (A-Z)");
}

TEST_F(DictionaryPageTest, AnUnknownStoredOrderReadsAsNewestFirst)
{
    defaults.set("dictionary.sortOrder", "AlphabeticalAZ");
    const QDateTime t = utc("2026-05-01T10:00:00Z");
    setEntries({ { uuid("000000000001"), "b", false, t }, { uuid("000000000002"), "a", false, t.addSecs(1) } }, {});
    EXPECT_EQ(visibleTexts(), (QStringList { "a", "b" }));
    EXPECT_EQ(page().sortOrderTitle(), "Newest first");
    EXPECT_EQ(page().sortMenuItems(),
        (QStringList { QStringLiteral("\u2713 Newest first"), "Oldest first", "Alphabetical (A-Z)" }));
    EXPECT_EQ(defaults.stringValue("dictionary.sortOrder"), "AlphabeticalAZ") << "left until the user picks";

    QSignalSpy menu(&page(), &DictionaryPageViewModel::sortOrderChanged);
    defaults.set("dictionary.sortOrder", "oldestFirst"); // another reader of the key
    EXPECT_EQ(menu.count(), 1);
    EXPECT_EQ(visibleTexts(), (QStringList { "b", "a" }));
}

TEST_F(DictionaryPageTest, SearchesIgnoringCaseAndAccentsWithATrimmedQuery)
{
    const QDateTime t = utc("2026-05-01T10:00:00Z");
    setEntries(
        { { uuid("000000000001"), QStringLiteral("Café"), false, t }, { uuid("000000000002"), "tea", false, t } },
        { { uuid("000000000003"), "gonna", "going to", t } });
    page().setSearchText("  cafe ");
    EXPECT_EQ(visibleTexts(), QStringList { QStringLiteral("Café") });
    page().setSearchText("GOING");
    EXPECT_EQ(visibleTexts(), QStringList { "gonna->going to" }) << "a rule is found by its replacement";
    page().setSearchText("   ");
    EXPECT_EQ(visibleTexts().size(), 3) << "a blank query shows everything";
    EXPECT_TRUE(page().showsClearSearch());
    page().setSearchText("xyz");
    EXPECT_EQ(page().state(), DictionaryPageViewModel::State::NoMatch);
    page().clearSearch();
    EXPECT_FALSE(page().showsClearSearch());
    EXPECT_EQ(page().state(), DictionaryPageViewModel::State::List);
}

TEST_F(DictionaryPageTest, ShowsItsLoadingStateUntilTheStoredDictionaryIsInThenTheListAtOnce)
{
    // Few enough for the page to make its list on the GUI thread.
    const int stored = int(DictionaryPageViewModel::rowsMadeInBackgroundFrom) / 2;
    QByteArray bytes = R"({"replacementRules": [], "vocabularyTerms": [)";
    for (int i = 0; i < stored; ++i)
        bytes += QStringLiteral(R"(%1{"id": "%2", "term": "word%3", "addedAt": 0})")
                     .arg(i ? QStringLiteral(",") : QString(), QUuid::createUuid().toString(QUuid::WithoutBraces))
                     .arg(i)
                     .toUtf8();
    bytes += "]}";
    // The file is a pipe, so the load stays under way until the test writes it.
    QDir().mkpath(dir.filePath("data/Pelko"));
    const QString path = dir.filePath("data/Pelko/dictionary.json");
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    store.loadInBackground();
    EXPECT_TRUE(page().loading());
    EXPECT_EQ(page().state(), DictionaryPageViewModel::State::Loading) << "not the hero card of an empty dictionary";
    QList<DictionaryPageViewModel::State> seen;
    QObject::connect(&page(), &DictionaryPageViewModel::stateChanged, [&] { seen << page().state(); });

    store.addTerm("typed while loading", false);
    settle();
    EXPECT_TRUE(page().loading());
    EXPECT_EQ(visibleTexts(), QStringList { "typed while loading" }) << "an edit shows while the rest loads";

    QSignalSpy loaded(&store, &DictionaryStore::loadingChanged);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_FALSE(page().loading());
    EXPECT_EQ(page().state(), DictionaryPageViewModel::State::List);
    EXPECT_EQ(visibleTexts().size(), stored + 1) << "at the same event as the end of the load";
    EXPECT_EQ(visibleTexts().first(), "typed while loading");
    EXPECT_FALSE(seen.contains(DictionaryPageViewModel::State::HeroCard));
}

// Enough entries for the page to make its list on a thread: terms and rules of a few shared
// instants (so the ids decide), of mixed case, in no order.
struct LargeDictionary {
    QList<VocabularyTerm> terms;
    QList<ReplacementRule> rules;
};

LargeDictionary largeDictionary()
{
    const QDateTime t = utc("2026-05-01T10:00:00Z");
    LargeDictionary entries;
    const int half = int(DictionaryPageViewModel::rowsMadeInBackgroundFrom);
    for (int i = 0; i < half; ++i) {
        const int n = (i * 7919) % half;
        entries.terms.append(
            { QUuid::createUuid(), (n % 2 ? "Word " : "word ") + QString::number(n), false, t.addSecs(n % 13) });
        entries.rules.append(
            { QUuid::createUuid(), "say " + QString::number(n), "Said " + QString::number(n), t.addSecs(n % 11) });
    }
    return entries;
}

// The list the page must show, made the plain way.
QStringList expectedIds(const LargeDictionary &entries, DictionarySortOrder order, const QString &query)
{
    QList<DictionaryListRow> rows;
    for (const VocabularyTerm &term : entries.terms)
        if (term.term.contains(query, Qt::CaseInsensitive))
            rows.append(DictionaryListRow::vocabulary(term));
    for (const ReplacementRule &rule : entries.rules)
        if (rule.from.contains(query, Qt::CaseInsensitive) || rule.to.contains(query, Qt::CaseInsensitive))
            rows.append(DictionaryListRow::replacement(rule));
    std::sort(rows.begin(), rows.end(), [order](const DictionaryListRow &a, const DictionaryListRow &b) {
        if (order == DictionarySortOrder::AlphabeticalAZ) {
            if (const int c = QString::compare(a.alphabeticalSortKey(), b.alphabeticalSortKey(), Qt::CaseInsensitive))
                return c < 0;
        } else if (a.addedAt() != b.addedAt()) {
            return order == DictionarySortOrder::NewestFirst ? a.addedAt() > b.addedAt() : a.addedAt() < b.addedAt();
        }
        return a.id() < b.id();
    });
    QStringList ids;
    for (const DictionaryListRow &row : rows)
        ids << row.id();
    return ids;
}

TEST_F(DictionaryPageTest, ALargeListMadeOnAThreadHasTheOrderAndMatchesOfTheSmallOne)
{
    const LargeDictionary entries = largeDictionary();
    setEntries(entries.terms, entries.rules);
    const struct {
        int order;
        const char *query;
    } cases[] { { 0, "" }, { 1, "" }, { 2, "" }, { 2, "1" }, { 0, " said 12 " }, { 1, "nothing like it" } };
    for (const auto &c : cases) {
        page().selectSortOrder(c.order);
        page().setSearchText(c.query);
        const QStringList expected
            = expectedIds(entries, page().currentSortOrder(), UnicodeText::trimmed(QString::fromUtf8(c.query)));
        EXPECT_TRUE(test::waitUntil([&] { return visibleIds() == expected; }, 10000))
            << "order " << c.order << ", query '" << c.query << "': " << visibleIds().size() << " rows, "
            << expected.size() << " expected";
        EXPECT_EQ(page().allRows().size(), entries.terms.size() + entries.rules.size());
        EXPECT_EQ(page().state(),
            expected.isEmpty() ? DictionaryPageViewModel::State::NoMatch : DictionaryPageViewModel::State::List);
    }
}

TEST_F(DictionaryPageTest, EditsWhileALargeListIsMadeAllReachIt)
{
    LargeDictionary entries = largeDictionary();
    page();
    setEntries(entries.terms, entries.rules); // the page starts making its list
    // Each lands while the list of the step before is still being made.
    const std::optional<VocabularyTerm> added = store.addTerm("word typed meanwhile", false);
    ASSERT_TRUE(added);
    entries.terms.append(*added);
    page().setSearchText("WORD 1");
    page().selectSortOrder(2);
    store.deleteRule(entries.rules.first().id);
    entries.rules.removeFirst();
    const QStringList expected = expectedIds(entries, DictionarySortOrder::AlphabeticalAZ, "WORD 1");
    EXPECT_TRUE(test::waitUntil([&] { return visibleIds() == expected; }, 10000))
        << visibleIds().size() << " rows, " << expected.size() << " expected";
    EXPECT_TRUE(
        test::waitUntil([&] { return page().allRows().size() == entries.terms.size() + entries.rules.size(); }));
    settle();
    EXPECT_EQ(visibleIds(), expected) << "a list made for an earlier step never lands after the last";
    EXPECT_FALSE(page().loading());
}

TEST_F(DictionaryPageTest, ALargeLoadedDictionaryShowsLoadingUntilThePageListsIt)
{
    const LargeDictionary entries = largeDictionary();
    {
        DictionaryStore writer(folders, clock);
        writer.setVocabularyTerms(entries.terms);
        writer.setReplacementRules(entries.rules);
        writer.save();
    }
    store.loadInBackground();
    QList<DictionaryPageViewModel::State> seen;
    QObject::connect(&page(), &DictionaryPageViewModel::stateChanged, [&] { seen << page().state(); });
    store.addTerm("typed while loading", false);
    ASSERT_TRUE(test::waitUntil([&] { return !store.isLoading(); }, 30000));
    EXPECT_TRUE(test::waitUntil([&] { return !page().loading(); }, 10000));
    EXPECT_EQ(page().rows()->count(), entries.terms.size() + entries.rules.size() + 1);
    EXPECT_EQ(visibleTexts().first(), "typed while loading") << "the newest entry";
    EXPECT_EQ(page().state(), DictionaryPageViewModel::State::List);
    EXPECT_FALSE(seen.contains(DictionaryPageViewModel::State::HeroCard));

    // A page made once the store is in (its first visit) waits for its own list the same way.
    auto later = std::make_unique<DictionaryPageViewModel>(
        store, defaults, locale, chooser, dir.filePath("home"), flags, [] {});
    EXPECT_TRUE(later->loading());
    EXPECT_EQ(later->state(), DictionaryPageViewModel::State::Loading) << "not the hero card";
    EXPECT_TRUE(test::waitUntil([&] { return !later->loading(); }, 10000));
    EXPECT_EQ(later->rows()->count(), page().rows()->count());
    EXPECT_EQ(later->state(), DictionaryPageViewModel::State::List);

    // A page that goes while its list is being made waits for it and takes nothing after.
    later = std::make_unique<DictionaryPageViewModel>(
        store, defaults, locale, chooser, dir.filePath("home"), flags, [] {});
    later.reset();
    settle();
}

TEST_F(DictionaryPageTest, ASearchSurvivesAnEmptyDictionary)
{
    page().setSearchText("kube");
    EXPECT_EQ(page().state(), DictionaryPageViewModel::State::HeroCard);
    store.addTerm("Docker", false);
    settle();
    EXPECT_EQ(page().state(), DictionaryPageViewModel::State::NoMatch);
    store.addTerm("Kubernetes", false);
    settle();
    EXPECT_EQ(visibleTexts(), QStringList { "Kubernetes" });
}

TEST_F(DictionaryPageTest, ReReadsTheStoreOnceForAWholeImport)
{
    page();
    QSignalSpy resets(page().rows(), &QAbstractItemModel::modelReset);
    DictionaryImportResult result;
    for (int i = 0; i < 500; ++i)
        result.replacements.append({ QStringLiteral("from%1").arg(i), QStringLiteral("to%1").arg(i) });
    result.terms = test::numbered("term", 150);
    EXPECT_EQ(store.importEntries(result).rulesAdded, 500);
    EXPECT_EQ(resets.count(), 0) << "not inside the import";
    settle();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(page().rows()->count(), 650);
}

struct DeleteDetailCase {
    const char *name;
    const char *from;
    const char *to;
    const char *detail;
};

class DeleteRuleDetailTest : public DictionaryPageTest, public testing::WithParamInterface<DeleteDetailCase> { };

TEST_P(DeleteRuleDetailTest, NamesTheTrimmedSides)
{
    setEntries({}, { { uuid("000000000001"), GetParam().from, GetParam().to, utc("2026-01-01T00:00:00Z") } });
    EXPECT_EQ(page().deleteRuleDetail(uuid("000000000001")), QString::fromUtf8(GetParam().detail));
}

INSTANTIATE_TEST_SUITE_P(Rules, DeleteRuleDetailTest,
    testing::Values(
        DeleteDetailCase { "BothSides", " teh ", "the\n", "'teh' \u2192 'the' will be deleted permanently." },
        DeleteDetailCase { "BlankTo", "um", "  ", "'um' will be deleted permanently." },
        DeleteDetailCase { "BlankFrom", "  ", "going", "This replacement will be deleted permanently." }),
    test::CaseName());

TEST_F(DictionaryPageTest, DeleteTextsForTermsAndForEntriesThatAreGone)
{
    setEntries({ { uuid("000000000001"), " spaced ", false, utc("2026-01-01T00:00:00Z") } }, {});
    EXPECT_EQ(page().deleteTermDetail(uuid("000000000001")), "' spaced ' will be deleted permanently.");
    EXPECT_EQ(page().deleteTermDetail(uuid("000000000009")), "This word will be deleted permanently.");
    EXPECT_EQ(page().deleteRuleDetail(uuid("000000000009")), "This replacement will be deleted permanently.");
}

TEST_F(DictionaryPageTest, ModalIdentities)
{
    const QUuid id = uuid("0000000000AB");
    EXPECT_EQ(DictionaryPageModal::add().identity(), "add:");
    EXPECT_EQ(DictionaryPageModal::add(QString()).identity(), "add:");
    EXPECT_EQ(DictionaryPageModal::add(QStringLiteral("Claude Code")).identity(), "add:Claude Code");
    EXPECT_EQ(DictionaryPageModal::editVocabulary(id).identity(), "edit-v:6F1C2B9E-0A4D-4C1E-9B7A-0000000000AB");
    EXPECT_EQ(DictionaryPageModal::editReplacement(id).identity(), "edit-r:6F1C2B9E-0A4D-4C1E-9B7A-0000000000AB");
    EXPECT_EQ(DictionaryPageModal::deleteVocabulary(id).identity(), "del-v:6F1C2B9E-0A4D-4C1E-9B7A-0000000000AB");
    EXPECT_EQ(DictionaryPageModal::deleteReplacement(id).identity(), "del-r:6F1C2B9E-0A4D-4C1E-9B7A-0000000000AB");
}

TEST_F(DictionaryPageTest, TheAddSheetAddsATermOrARule)
{
    page().openAddSheet(QStringLiteral("Claude Code"));
    DictionaryEntrySheet *sheet = page().sheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->identity(), "add:Claude Code");
    EXPECT_EQ(sheet->singleWord(), "Claude Code");
    EXPECT_TRUE(sheet->primaryEnabled()) << "a prefilled word can be added at once";
    sheet->setSingleWord("   ");
    EXPECT_FALSE(sheet->primaryEnabled());
    sheet->primary(); // Return while disabled
    EXPECT_TRUE(store.vocabularyTerms().isEmpty());
    EXPECT_TRUE(page().modal());

    sheet->setSingleWord("  Salesforce ");
    sheet->setAddReplacement(true);
    EXPECT_EQ(sheet->fromText(), "Salesforce") << "the typed word moves into an empty Original";
    sheet->setFromText(" SF ");
    sheet->setAddReplacement(false);
    sheet->setAddReplacement(true);
    EXPECT_EQ(sheet->fromText(), " SF ") << "a filled Original stays";
    EXPECT_TRUE(sheet->primaryEnabled()) << "an empty Replacement is accepted";
    sheet->primary();
    ASSERT_EQ(store.replacementRules().size(), 1);
    EXPECT_EQ(store.replacementRules().first().from, " SF ") << "stored as typed";
    EXPECT_EQ(store.replacementRules().first().to, "");
    EXPECT_FALSE(page().modal()) << "the sheet closed";

    page().openAddSheet();
    EXPECT_EQ(page().sheet()->singleWord(), "");
    EXPECT_FALSE(page().sheet()->primaryEnabled());
    page().sheet()->setSingleWord(" Kubernetes ");
    page().sheet()->primary();
    page().openAddSheet();
    page().sheet()->setSingleWord("KUBERNETES");
    page().sheet()->primary();
    EXPECT_EQ(store.vocabularyTerms().size(), 1) << "a duplicate closes the sheet and adds nothing";
    EXPECT_EQ(store.vocabularyTerms().first().term, "Kubernetes");
    EXPECT_FALSE(page().modal());
}

TEST_F(DictionaryPageTest, TheEditSheetsStartFromTheEntryAndSave)
{
    const QDateTime t = utc("2026-01-01T00:00:00Z");
    setEntries({ { uuid("000000000001"), "iphone", true, t }, { uuid("000000000002"), "Android", false, t } },
        { { uuid("000000000003"), "teh", "the", t } });

    page().openEditSheet("vocab:6F1C2B9E-0A4D-4C1E-9B7A-000000000001");
    ASSERT_EQ(page().sheet()->kind(), DictionaryEntrySheet::Kind::EditVocabulary);
    EXPECT_EQ(page().sheet()->edited(), "iphone");
    page().sheet()->setEdited("");
    EXPECT_FALSE(page().sheet()->primaryEnabled());
    page().sheet()->setEdited("ANDROID");
    page().sheet()->primary();
    EXPECT_EQ(store.vocabularyTerms().first().term, "iphone") << "another term's text is refused silently";
    page().openEditSheet("vocab:6F1C2B9E-0A4D-4C1E-9B7A-000000000001");
    page().sheet()->setEdited("iPhone");
    page().sheet()->primary();
    EXPECT_EQ(store.vocabularyTerms().first().term, "iPhone");
    EXPECT_TRUE(store.vocabularyTerms().first().learnedAutomatically);
    settle();

    page().openEditSheet("6F1C2B9E-0A4D-4C1E-9B7A-000000000003");
    EXPECT_EQ(page().sheet()->title(), "Edit replacement rule");
    EXPECT_EQ(page().sheet()->fromText(), "teh");
    EXPECT_EQ(page().sheet()->toText(), "the");
    page().sheet()->setToText("");
    EXPECT_TRUE(page().sheet()->primaryEnabled());
    page().sheet()->primary();
    EXPECT_EQ(store.replacementRules().first().to, "");

    // A sheet for an entry that is gone shows empty fields and saves nothing.
    page().setModal(DictionaryPageModal::editVocabulary(uuid("000000000009")));
    EXPECT_EQ(page().sheet()->edited(), "");
    EXPECT_FALSE(page().sheet()->primaryEnabled());
}

TEST_F(DictionaryPageTest, ConfirmingADeletionClosesTheSheetFirst)
{
    const QDateTime t = utc("2026-01-01T00:00:00Z");
    setEntries({ { uuid("000000000001"), "Kubernetes", false, t } }, { { uuid("000000000002"), "teh", "the", t } });

    page().openDeleteSheet("vocab:6F1C2B9E-0A4D-4C1E-9B7A-000000000001");
    EXPECT_EQ(page().sheet()->title(), "Delete from dictionary?");
    EXPECT_EQ(page().sheet()->detail(), "'Kubernetes' will be deleted permanently.");
    EXPECT_EQ(page().sheet()->primaryTitle(), "Yes, delete it");
    page().sheet()->cancel();
    EXPECT_FALSE(page().modal());
    settle();
    EXPECT_EQ(store.vocabularyTerms().size(), 1);

    page().openDeleteSheet("vocab:6F1C2B9E-0A4D-4C1E-9B7A-000000000001");
    page().sheet()->primary();
    EXPECT_FALSE(page().modal());
    EXPECT_EQ(store.vocabularyTerms().size(), 1) << "deleted just after the sheet starts closing";
    settle();
    EXPECT_TRUE(store.vocabularyTerms().isEmpty());

    page().openDeleteSheet("6F1C2B9E-0A4D-4C1E-9B7A-000000000002");
    EXPECT_EQ(page().sheet()->title(), "Delete this replacement?");
    EXPECT_EQ(page().sheet()->detail(), "'teh' \u2192 'the' will be deleted permanently.");
    page().sheet()->primary();
    settle();
    EXPECT_TRUE(store.replacementRules().isEmpty());
    EXPECT_EQ(page().state(), DictionaryPageViewModel::State::HeroCard);
}

TEST_F(DictionaryPageTest, AnotherModalReplacesTheSheet)
{
    page().openAddSheet();
    QPointer<DictionaryEntrySheet> first = page().sheet();
    QSignalSpy changed(&page(), &DictionaryPageViewModel::modalChanged);
    page().openAddSheet(QString()); // the same identity
    EXPECT_EQ(changed.count(), 0);
    page().openAddSheet(QStringLiteral("Pelko"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_NE(page().sheet(), first.data());
    EXPECT_EQ(page().sheet()->singleWord(), "Pelko") << "a fresh sheet";
}

TEST_F(DictionaryPageTest, TheAutoAddSwitchNeedsTheFlag)
{
    defaults.set("dictionary.autoAdd", true);
    EXPECT_FALSE(page().showsAutoAddSection());
    EXPECT_EQ(defaults.boolValue("dictionary.autoAdd"), true) << "a value stored earlier is left alone";
    QSignalSpy flagsChanged(&page(), &DictionaryPageViewModel::featureFlagsChanged);
    flags.set({ FeatureFlag::DictionaryAutoAdd });
    EXPECT_EQ(flagsChanged.count(), 1);
    EXPECT_TRUE(page().showsAutoAddSection());
    QSignalSpy changed(&page(), &DictionaryPageViewModel::autoAddEnabledChanged);
    page().setAutoAddEnabled(false);
    EXPECT_EQ(defaults.boolValue("dictionary.autoAdd"), false);
    page().setAutoAddEnabled(true);
    EXPECT_EQ(defaults.boolValue("dictionary.autoAdd"), true);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(DictionaryPageTest, ShowingThePageAcknowledgesThePromotion)
{
    page().pageShown();
    EXPECT_EQ(acknowledged, 1);
}

struct SummaryCase {
    const char *name;
    int terms, rules, duplicates, notImported;
    const char *text;
};

class ImportSummaryTest : public testing::TestWithParam<SummaryCase> { };

TEST_P(ImportSummaryTest, SaysWhatTheCountsMean)
{
    const SummaryCase &c = GetParam();
    EXPECT_EQ(importSummary(c.terms, c.rules, c.duplicates, c.notImported), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(Counts, ImportSummaryTest,
    testing::Values(SummaryCase { "NothingNew", 0, 0, 5, 0,
                        "Nothing new was added (empty export or everything was already in your dictionary)." },
        SummaryCase { "NothingNewDespiteTheLimit", 0, 0, 0, 3,
            "Nothing new was added (empty export or everything was already in your dictionary)." },
        SummaryCase { "OneTerm", 1, 0, 0, 0, "Added 1 vocabulary term and 0 replacement rules." },
        SummaryCase { "OneRuleOneDuplicate", 3, 1, 1, 0,
            "Added 3 vocabulary terms and 1 replacement rule. 1 duplicate term skipped." },
        SummaryCase { "AllSentences", 200, 50, 2, 40,
            "Added 200 vocabulary terms and 50 replacement rules. 2 duplicate terms skipped. 40 terms not imported "
            "(single import limit of 200)." },
        SummaryCase { "OneNotImported", 0, 2, 0, 1,
            "Added 0 vocabulary terms and 2 replacement rules. 1 term not imported (single import limit of 200)." }),
    test::CaseName());

class DictionaryImportFlowTest : public DictionaryPageTest {
protected:
    QString home() const { return dir.filePath("home"); }
    QString write(const QString &relative, const QByteArray &bytes) const
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        test::writeFile(path, bytes);
        return path;
    }
};

TEST_F(DictionaryImportFlowTest, TheSheetListsTheFourSources)
{
    const QVariantList sources = page().importSources();
    ASSERT_EQ(sources.size(), 4);
    QStringList titles, actions;
    for (const QVariant &source : sources) {
        titles << source.toMap().value("title").toString();
        actions << source.toMap().value("actionLabel").toString();
    }
    EXPECT_EQ(titles, (QStringList { "From a CSV file", "Wispr Flow", "Willow Voice", "Superwhisper" }));
    EXPECT_EQ(actions,
        (QStringList { "Choose file", "Import automatically", "Import automatically", "Import automatically" }));
    EXPECT_EQ(sources.first().toMap().value("subtitle"),
        "One word per line. For a replacement, use comma-separated values: original,replacement.");
}

TEST_F(DictionaryImportFlowTest, ACancelledCSVChoiceShowsNothing)
{
    page().openImportSheet();
    chooser.queueAnswer(std::nullopt);
    page().importFromSource(0);
    EXPECT_FALSE(page().importSheetPresented());
    EXPECT_FALSE(page().alertPresented());
    ASSERT_EQ(chooser.requests().size(), 1);
    const FileChoiceRequest &request = chooser.requests().first();
    EXPECT_EQ(request.title, "Import dictionary CSV");
    EXPECT_EQ(request.prompt, "Import");
    EXPECT_FALSE(request.choosesFolders);
    EXPECT_EQ(request.nameFilters, QStringList { "*.csv *.CSV" });
}

TEST_F(DictionaryImportFlowTest, ACSVFileMergesAndReportsTheCounts)
{
    store.addTerm("Kubernetes", false);
    chooser.queueAnswer(write("words.csv", "kubernetes\nteh,the\nPelko\n"));
    page().importFromSource(0);
    EXPECT_TRUE(page().alertPresented());
    EXPECT_EQ(page().alertTitle(), "Import complete");
    EXPECT_EQ(page().alertMessage(), "Added 2 vocabulary terms and 1 replacement rule. 1 duplicate term skipped.");
    settle();
    EXPECT_EQ(page().rows()->count(), 4);
    page().dismissAlert();
    EXPECT_FALSE(page().alertPresented());
    EXPECT_EQ(page().alertTitle(), "Import complete") << "kept until the next import";
}

// A stored dictionary that takes a while to read, holding "word0" … "word19999" and a rule
// from "word3".
class DictionaryImportDuringLoadTest : public DictionaryImportFlowTest {
protected:
    DictionaryImportDuringLoadTest()
    {
        QByteArray stored = R"({"replacementRules": [{"id": "6F1C2B9E-0A4D-4C1E-9B7A-000000000001", "from": "word3",
            "to": "3"}], "vocabularyTerms": [)";
        for (int i = 0; i < 20000; ++i)
            stored
                += QStringLiteral(R"(%1{"term": "word%2"})").arg(i ? QStringLiteral(",") : QString()).arg(i).toUtf8();
        write("data/Pelko/dictionary.json", stored + "]}");
        store.loadInBackground();
    }
    void importWhileLoading()
    {
        ASSERT_TRUE(store.isLoading());
        chooser.queueAnswer(write("words.csv", "word1\nWORD2\nword3,3\nfresh\n"));
        page().importFromSource(0);
    }
};

TEST_F(DictionaryImportDuringLoadTest, WaitsForTheLoadSaysWhyAndReportsWhatItReallyAdded)
{
    page();
    QSignalSpy stateChanged(&page(), &DictionaryPageViewModel::stateChanged);
    importWhileLoading();
    EXPECT_FALSE(page().alertPresented()) << "nothing is counted before the file is in";
    EXPECT_TRUE(store.isLoading()) << "the page does not wait on its thread";
    EXPECT_EQ(page().loadingText(), "Loading your dictionary\u2026 Your import follows once it has loaded.");
    EXPECT_GE(stateChanged.count(), 1);

    ASSERT_TRUE(test::waitUntil([&] { return page().alertPresented(); }, 30000));
    EXPECT_EQ(page().alertTitle(), "Import complete");
    EXPECT_EQ(page().alertMessage(), "Added 1 vocabulary term and 0 replacement rules. 3 duplicate terms skipped.");
    EXPECT_EQ(page().loadingText(), "Loading your dictionary\u2026");
    ASSERT_EQ(store.vocabularyTerms().size(), 20001);
    EXPECT_EQ(store.vocabularyTerms().last().term, "fresh");
    EXPECT_EQ(store.replacementRules().size(), 1);
}

TEST_F(DictionaryImportDuringLoadTest, AnImportStillWaitingWhenThePageGoesIsMergedAndSaved)
{
    importWhileLoading();
    m_page.reset();
    ASSERT_TRUE(store.sync());
    DictionaryStore reread(folders, clock);
    reread.load();
    ASSERT_EQ(reread.vocabularyTerms().size(), 20001);
    EXPECT_EQ(reread.vocabularyTerms().last().term, "fresh");
}

TEST_F(DictionaryImportFlowTest, AFailedImportReportsItsMessageAndChangesNothing)
{
    const QList<QPair<QByteArray, QString>> cases {
        { "words.txt", "Please choose a CSV file (.csv)." },
        { "latin1.csv", "Could not read the file as UTF-8 text." },
    };
    write("words.txt", "a\n");
    write("latin1.csv", "caf\xE9\n");
    for (const auto &[name, message] : cases) {
        chooser.queueAnswer(dir.filePath(QString::fromLatin1(name)));
        page().importFromSource(0);
        EXPECT_EQ(page().alertTitle(), "Import failed");
        EXPECT_EQ(page().alertMessage(), message);
    }
    EXPECT_TRUE(store.vocabularyTerms().isEmpty());
}

// Both choosers: the failure is the alert's message, and the Superwhisper flow does not call it
// a cancel.
TEST_F(DictionaryImportFlowTest, AChooserThatCannotOpenSaysWhy)
{
    for (const int source : { 0, 3 }) {
        chooser.queueFailure(QStringLiteral("The file chooser could not open."));
        page().importFromSource(source);
        EXPECT_EQ(page().alertTitle(), "Import failed") << source;
        EXPECT_EQ(page().alertMessage(), "The file chooser could not open.") << source;
        page().dismissAlert();
    }
}

TEST_F(DictionaryImportFlowTest, SuperwhisperFlow)
{
    chooser.queueAnswer(std::nullopt);
    page().importFromSource(3);
    EXPECT_EQ(chooser.requests().last().title, "Import from Superwhisper");
    EXPECT_TRUE(chooser.requests().last().choosesFolders);
    EXPECT_EQ(chooser.requests().last().startFolder, home() + "/Documents");
    EXPECT_EQ(page().alertTitle(), "Import cancelled");
    EXPECT_EQ(page().alertMessage(), "Pelko needs access to the Superwhisper folder to import your dictionary.");

    QDir().mkpath(dir.filePath("elsewhere"));
    chooser.queueAnswer(dir.filePath("elsewhere"));
    page().importFromSource(3);
    EXPECT_EQ(page().alertTitle(), "Import failed");
    EXPECT_EQ(
        page().alertMessage(), "Could not find settings.json. Choose the Superwhisper folder or its settings folder.");

    write("home/Documents/superwhisper/settings/settings.json",
        R"({"vocabulary":["Pelko"],"replacements":[{"original":"um","with":""}]})");
    chooser.queueAnswer(home() + "/Documents/superwhisper");
    page().importFromSource(3);
    EXPECT_EQ(chooser.requests().last().startFolder, home() + "/Documents/superwhisper");
    EXPECT_EQ(page().alertTitle(), "Import complete");
    EXPECT_EQ(page().alertMessage(), "Added 1 vocabulary term and 1 replacement rule.");

    write("home/Documents/superwhisper/settings/settings.json", "{not json");
    chooser.queueAnswer(home() + "/Documents/superwhisper");
    page().importFromSource(3);
    EXPECT_EQ(page().alertTitle(), "Import failed");
    EXPECT_EQ(page().alertMessage(),
        QStringLiteral("The data couldn\u2019t be read because it isn\u2019t in the correct format."));
}

TEST_F(DictionaryImportFlowTest, TheAutomaticSourcesReadAfterTheSheetCloses)
{
    page().openImportSheet();
    page().importFromSource(1);
    EXPECT_FALSE(page().importSheetPresented());
    EXPECT_FALSE(page().alertPresented()) << "read after the current event";
    settle();
    EXPECT_EQ(page().alertTitle(), "Import failed");
    EXPECT_EQ(
        page().alertMessage(), "File not found at " + ThirdPartyDictionaryImporter::wisprFlowDatabase(home()) + ".");

    test::makeWisprDatabase(ThirdPartyDictionaryImporter::wisprFlowDatabase(home()), { { "teh", "the", 0, 0 } });
    page().importFromSource(1);
    settle();
    EXPECT_EQ(page().alertMessage(), "Added 1 vocabulary term and 1 replacement rule.");

    test::makeWillowCache(ThirdPartyDictionaryImporter::willowVoiceCache(home()),
        { { "https://x/api/v2/users/terms", "2026-01-01", QByteArray(R"({"data":{"terms":[{"term":"teh"}]}})") } });
    page().importFromSource(2);
    settle();
    EXPECT_EQ(page().alertTitle(), "Import complete");
    EXPECT_EQ(
        page().alertMessage(), "Nothing new was added (empty export or everything was already in your dictionary).");
}

TEST(DialogFileChooserTest, OpensTheDialogAndAnswersOnce)
{
    DialogFileChooser chooser;
    QSignalSpy opened(&chooser, &DialogFileChooser::chooseRequested);
    QList<std::optional<QString>> answers;
    const auto record = [&answers](FileChoice choice) { answers.append(choice.path); };

    chooser.choose({ "Import dictionary CSV", "", "Import", false, { "*.csv *.CSV" }, "/home/ada" }, record);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(chooser.title(), "Import dictionary CSV");
    EXPECT_EQ(chooser.prompt(), "Import");
    EXPECT_EQ(chooser.nameFilters(), QStringList { "Comma-separated text (*.csv *.CSV)" });
    EXPECT_EQ(chooser.startFolder(), QUrl::fromLocalFile("/home/ada"));
    chooser.accept(QUrl::fromLocalFile("/home/ada/words.csv"));
    chooser.accept(QUrl::fromLocalFile("/home/ada/again.csv"));
    EXPECT_EQ(answers, (QList<std::optional<QString>> { QStringLiteral("/home/ada/words.csv") })) << "once";

    chooser.choose({ "Import from Superwhisper", "", "Import", true, {}, "" }, record);
    EXPECT_TRUE(chooser.choosesFolders());
    EXPECT_EQ(chooser.startFolder(), QUrl::fromLocalFile(QDir::homePath())) << "not the working folder";
    chooser.choose({ "Import dictionary CSV", "", "Import", false, {}, "" }, record);
    EXPECT_EQ(answers.size(), 2);
    EXPECT_EQ(answers.last(), std::nullopt) << "a panel still open counts as cancelled";
    chooser.cancel();
    EXPECT_EQ(answers.last(), std::nullopt);
    EXPECT_EQ(answers.size(), 3);
}

// An engine that finds none of the dialogs' modules: the request ends with the reason instead
// of a dialog that would crash on opening; an engine that finds them lets the dialog open.
TEST(DialogFileChooserTest, DialogsThatCannotLoadEndTheRequestWithTheReason)
{
    QQmlEngine bare;
    bare.setImportPathList({});
    QObject bareView;
    QQmlEngine::setContextForObject(&bareView, bare.rootContext());
    DialogFileChooser chooser;
    QList<FileChoice> answers;
    chooser.choose({ "Import dictionary CSV", "", "Import", false, {}, "" },
        [&answers](FileChoice choice) { answers.append(choice); });
    EXPECT_FALSE(chooser.dialogsLoad(&bareView));
    ASSERT_EQ(answers.size(), 1);
    EXPECT_FALSE(answers[0].path);
    ASSERT_TRUE(answers[0].failure);
    EXPECT_TRUE(answers[0].failure->contains(QStringLiteral("Qt.labs.folderlistmodel")));

    QQmlEngine engine;
    QObject view;
    QQmlEngine::setContextForObject(&view, engine.rootContext());
    DialogFileChooser installed;
    EXPECT_TRUE(installed.dialogsLoad(&view)) << "scripts/install-deps.sh installs the dialogs' modules";
}

// One size on each side of the one from which the list is made on a thread: the same sorted and
// searched list as the page's own order and the locale's containment test give on this thread.
class DictionaryPageAcrossTheThresholdTest : public DictionaryPageTest, public testing::WithParamInterface<int> { };

TEST_P(DictionaryPageAcrossTheThresholdTest, SortsAndSearchesAsOnTheGuiThread)
{
    const int count = GetParam();
    const QDateTime t = utc("2026-05-01T10:00:00Z");
    QList<VocabularyTerm> terms;
    QList<ReplacementRule> rules;
    for (int i = 0; i < count; ++i) {
        const int n = (i * 7919) % count;
        if (i % 2)
            terms.append({ QUuid::createUuid(), (n % 3 ? "Caf\u00e9 " : " cafe ") + QString::number(n), false,
                t.addSecs(n % 17) });
        else
            rules.append({ QUuid::createUuid(), n % 5 ? "say " + QString::number(n) : QString(" "),
                "Said " + QString::number(n), t.addSecs(n % 13) });
    }
    setEntries(terms, rules);
    for (const int order : { 0, 1, 2 }) {
        for (const char *query : { "", "cafe 1", " SAID 2 " }) {
            page().selectSortOrder(order);
            page().setSearchText(QString::fromUtf8(query));
            QList<DictionaryListRow> expected;
            const QString trimmed = UnicodeText::trimmed(QString::fromUtf8(query));
            for (const VocabularyTerm &term : terms)
                if (trimmed.isEmpty() || locale.localizedStandardContains(term.term, trimmed))
                    expected.append(DictionaryListRow::vocabulary(term));
            for (const ReplacementRule &rule : rules)
                if (trimmed.isEmpty() || locale.localizedStandardContains(rule.from, trimmed)
                    || locale.localizedStandardContains(rule.to, trimmed))
                    expected.append(DictionaryListRow::replacement(rule));
            std::sort(expected.begin(), expected.end(),
                [this](const DictionaryListRow &a, const DictionaryListRow &b) { return page().rowSortsBefore(a, b); });
            QStringList expectedIds;
            for (const DictionaryListRow &row : expected)
                expectedIds << row.id();
            EXPECT_TRUE(test::waitUntil([&] { return visibleIds() == expectedIds; }, 10000))
                << count << " entries, order " << order << ", query '" << query << "'";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DictionaryPageAcrossTheThresholdTest,
    testing::Values(int(DictionaryPageViewModel::rowsMadeInBackgroundFrom) - 1,
        int(DictionaryPageViewModel::rowsMadeInBackgroundFrom)));

} // namespace
} // namespace lirwen
