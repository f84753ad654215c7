#include "dictionary/DialogFileChooser.h"
#include "dictionary/DictionaryPageViewModel.h"
#include "dictionary/DictionaryStore.h"
#include "dictionary/KnowledgePageViewModel.h"
#include "dictionary/KnowledgeStore.h"
#include "platform/AppFolders.h"
#include "platform/Env.h"
#include "platform/UserDefaults.h"
#include "support/FakeLocaleServices.h"
#include "support/FixedFeatureFlags.h"
#include "support/snapshot/SnapshotCatalog.h"

namespace lirwen::test {

namespace {

// Everything one dictionary page case needs, alive as long as the view.
class DictionaryPageFixture : public QObject {
public:
    DictionaryPageFixture(SnapshotCaseContext &context, bool autoAddFlag)
        : QObject(context.owner)
        , folders(env)
        , flags(autoAddFlag ? FixedFeatureFlags { FeatureFlag::DictionaryAutoAdd } : FixedFeatureFlags {})
        , store(folders, context.clock, false)
        , page(store, defaults, locale, chooser, QStringLiteral("/nonexistent"), flags, {})
    {
    }

    QVariantMap properties()
    {
        QCoreApplication::processEvents(); // the page re-reads the store
        return { { QStringLiteral("viewModel"), QVariant::fromValue(&page) },
            { QStringLiteral("fileChooser"), QVariant::fromValue(&chooser) } };
    }

    void fill(const QDateTime &now)
    {
        const auto term = [&](const char *text, bool learned, int minutes) {
            return VocabularyTerm { QUuid::createUuid(), QString::fromUtf8(text), learned, now.addSecs(-60 * minutes) };
        };
        const auto rule = [&](const char *from, const char *to, int minutes) {
            return ReplacementRule { QUuid::createUuid(), QString::fromUtf8(from), QString::fromUtf8(to),
                now.addSecs(-60 * minutes) };
        };
        store.setVocabularyTerms({ term("Kubernetes", false, 1), term("Anthropic", true, 3),
            term("Café Mélange", false, 5),
            term("A rather long company name that will not fit on one line of the list at this width, so it ends in an "
                 "ellipsis before the buttons",
                false, 7) });
        store.setReplacementRules({ rule("teh", "the", 2), rule("gonna", "going to", 4), rule("um", "", 6) });
        QCoreApplication::processEvents(); // the page re-reads the store
    }

    MapEnv env;
    AppFolders folders;
    FixedFeatureFlags flags;
    DictionaryStore store;
    UserDefaults defaults;
    FakeLocaleServices locale;
    DialogFileChooser chooser;
    DictionaryPageViewModel page;
};

SnapshotCase pageCase(const char *name, bool flag, bool filled, std::function<void(DictionaryPageFixture &)> then = {})
{
    return { QString::fromLatin1(name), [flag, filled, then](SnapshotCaseContext &context) {
                auto *fixture = new DictionaryPageFixture(context, flag);
                if (filled)
                    fixture->fill(context.clock.now());
                if (then)
                    then(*fixture);
                return fixture->properties();
            } };
}

class KnowledgePageFixture : public QObject {
public:
    explicit KnowledgePageFixture(QObject *parent)
        : QObject(parent)
    {
    }
    UserDefaults defaults;
    KnowledgeStore store { defaults, false };
    KnowledgePageViewModel page { store };
};

SnapshotCase knowledgeCase(const char *name, QList<KnowledgeEntry> entries)
{
    return { QString::fromLatin1(name), [entries](SnapshotCaseContext &context) {
                auto *fixture = new KnowledgePageFixture(context.owner);
                fixture->store.setEntries(entries);
                return QVariantMap { { QStringLiteral("viewModel"), QVariant::fromValue(&fixture->page) } };
            } };
}

} // namespace

void registerDictionaryCases(SnapshotCatalog &catalog)
{
    catalog.add({
        QStringLiteral("dictionary.page"),
        QStringLiteral("Lirwen.Snapshots"),
        QStringLiteral("DictionaryPageStage"),
        QSize(760, 560),
        { Appearance::Light },
        {
            pageCase("empty", false, false),
            pageCase("emptyAutoAdd", true, false),
            pageCase("list", false, true),
            pageCase("autoAdd", true, true, [](DictionaryPageFixture &f) { f.page.setAutoAddEnabled(true); }),
            pageCase("noMatch", false, true, [](DictionaryPageFixture &f) { f.page.setSearchText("zebra"); }),
            pageCase("search", false, true, [](DictionaryPageFixture &f) { f.page.setSearchText("cafe"); }),
            pageCase("addSheet", false, true, [](DictionaryPageFixture &f) { f.page.openAddSheet(); }),
            pageCase("addSheetWord", false, false,
                [](DictionaryPageFixture &f) { f.page.openAddSheet(QStringLiteral("Claude Code")); }),
            pageCase("addSheetReplacement", false, true,
                [](DictionaryPageFixture &f) {
                    f.page.openAddSheet(QStringLiteral("Salesforce"));
                    f.page.sheet()->setAddReplacement(true);
                    f.page.sheet()->setShowingReplacementHelp(true);
                }),
            pageCase("editTerm", false, true,
                [](DictionaryPageFixture &f) { f.page.openEditSheet(f.page.allRows().first().id()); }),
            pageCase("editRule", false, true,
                [](DictionaryPageFixture &f) {
                    for (const DictionaryListRow &row : f.page.allRows())
                        if (!row.isVocabulary()) {
                            f.page.openEditSheet(row.id());
                            break;
                        }
                }),
            pageCase("deleteLong", false, true,
                [](DictionaryPageFixture &f) { f.page.openDeleteSheet(f.page.allRows().last().id()); }),
            pageCase("importSheet", false, true, [](DictionaryPageFixture &f) { f.page.openImportSheet(); }),
            pageCase("alertComplete", false, false,
                [](DictionaryPageFixture &f) {
                    // Imported rows share one moment; A to Z lists them in one order on every run.
                    f.page.selectSortOrder(int(DictionarySortOrder::AlphabeticalAZ));
                    f.page.applyImportResult({ { QStringLiteral("Pelko"), QStringLiteral("Zettel") },
                        { { QStringLiteral("teh"), QStringLiteral("the") } } });
                }),
            pageCase("alertFailed", false, false,
                [](DictionaryPageFixture &f) {
                    f.page.presentImportFailure(std::runtime_error("Could not read the file as UTF-8 text."));
                }),
        },
    });
    catalog.add({
        QStringLiteral("knowledge.page"),
        QStringLiteral("Lirwen.Snapshots"),
        QStringLiteral("KnowledgePageStage"),
        QSize(700, 520),
        { Appearance::Light },
        {
            knowledgeCase("empty", {}),
            knowledgeCase("entries",
                { { QUuid::createUuid(), QStringLiteral("email"), QStringLiteral("Work address"),
                      QStringLiteral("ada@example.com") },
                    { QUuid::createUuid(), QStringLiteral("calendar"), QString(),
                        QStringLiteral("https://cal.example.com/ada — a long value that wraps onto a second line "
                                       "within the field's limit of six lines") },
                    { QUuid::createUuid(), QString(), QString(), QString() } }),
        },
    });
}

} // namespace lirwen::test
