#include "snapshots/LanguageRig.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

QStringList codes(const QList<Language> &languages)
{
    QStringList out;
    for (const Language &language : languages)
        out << language.code();
    return out;
}

struct OrderCase {
    const char *locale;
    QStringList head;
};

class LanguageOrder : public ::testing::TestWithParam<OrderCase> { };

TEST_P(LanguageOrder, SystemLanguageThenEnglishThenByName)
{
    FakeLocaleServices locales;
    locales.setCurrentLocaleIdentifier(QString::fromLatin1(GetParam().locale));
    const QList<Language> ordered = LanguageSettingsViewModel::orderedLanguages(locales);
    const QStringList all = codes(ordered);
    EXPECT_EQ(all.mid(0, int(GetParam().head.size())), GetParam().head);
    EXPECT_EQ(ordered.size(), Language::catalogue().size());
    EXPECT_EQ(all.count(QStringLiteral("en")), 1);
    for (qsizetype i = GetParam().head.size() + 1; i < ordered.size(); ++i)
        EXPECT_LE(ordered.at(i - 1).englishName().compare(ordered.at(i).englishName(), Qt::CaseInsensitive), 0)
            << ordered.at(i).englishName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Locales, LanguageOrder,
    ::testing::Values(OrderCase { "en_US", { "en" } }, OrderCase { "de_DE", { "de", "en" } },
        OrderCase { "xx_YY", { "en" } }, OrderCase { "", { "en" } }),
    [](const auto &info) {
        const std::string name = info.param.locale;
        return name.empty() ? std::string("root") : name;
    });

struct FilterCase {
    const char *query;
    const char *finds; // a code among the results, or "" for none
    bool first;
};

class LanguageFilter : public ::testing::TestWithParam<FilterCase> { };

TEST_P(LanguageFilter, MatchesLabelNamesAndCode)
{
    FakeLocaleServices locales;
    locales.setCurrentLocaleIdentifier(QStringLiteral("en_US"));
    const QList<Language> ordered = LanguageSettingsViewModel::orderedLanguages(locales);
    const QStringList found
        = codes(LanguageSettingsViewModel::filteredLanguages(ordered, QString::fromUtf8(GetParam().query)));
    if (QByteArray(GetParam().finds).isEmpty()) {
        EXPECT_TRUE(found.isEmpty()) << found.join(',').toStdString();
        return;
    }
    ASSERT_TRUE(found.contains(QString::fromLatin1(GetParam().finds))) << found.join(',').toStdString();
    if (GetParam().first) {
        EXPECT_EQ(found.first(), QString::fromLatin1(GetParam().finds));
    }
}

INSTANTIATE_TEST_SUITE_P(Queries, LanguageFilter,
    ::testing::Values(FilterCase { "germ", "de", true }, FilterCase { "  GERM  ", "de", true },
        FilterCase { "deutsch", "de", true }, FilterCase { "en", "en", true }, FilterCase { "   ", "en", true },
        FilterCase { "日本", "ja", true }, FilterCase { "zzzq", "", false }));

TEST(LanguageSettings, LabelsAddTheNativeNameOnlyWhenItDiffers)
{
    EXPECT_EQ(Language::lookupCode(QStringLiteral("de"))->displayName(), "German (Deutsch)");
    EXPECT_EQ(Language::lookupCode(QStringLiteral("en"))->displayName(), "English");
}

TEST(LanguageSettings, InitialTicksAreTheStoredOrDefaultSelection)
{
    LanguageRig german(QStringLiteral("de_DE"));
    EXPECT_TRUE(german.make().isTicked(QStringLiteral("de")));
    EXPECT_FALSE(german.model->isTicked(QStringLiteral("en")));

    LanguageRig stored;
    stored.defaults.set(SpeechLanguageSettings::storageKey, QStringList { "fr", "es" });
    LanguageSettingsViewModel &model = stored.make();
    EXPECT_TRUE(model.isTicked(QStringLiteral("fr")));
    EXPECT_TRUE(model.isTicked(QStringLiteral("es")));
    EXPECT_FALSE(model.isTicked(QStringLiteral("en")));

    // Unreadable: the default applies.
    LanguageRig broken;
    broken.defaults.set(SpeechLanguageSettings::storageKey, 42);
    EXPECT_TRUE(broken.make().isTicked(QStringLiteral("en")));
}

TEST(LanguageSettings, SearchKeepsTicksAndShowsNoMatches)
{
    LanguageRig rig;
    LanguageSettingsViewModel &model = rig.make();
    model.setSearchText(QStringLiteral("germ"));
    ASSERT_FALSE(model.shownLanguages().isEmpty());
    model.toggleRow(0);
    EXPECT_TRUE(model.isTicked(QStringLiteral("de")));
    model.setSearchText(QStringLiteral("nothing like it"));
    EXPECT_EQ(model.rows()->rowCount(), 0);
    EXPECT_EQ(model.emptyText(), "No matches.");
    model.setSearchText(QString());
    EXPECT_EQ(model.emptyText(), "No languages available.");
    EXPECT_EQ(model.rows()->rowCount(), Language::catalogue().size());
    EXPECT_TRUE(model.isTicked(QStringLiteral("de")));
    // Ticking doesn't move a row.
    EXPECT_EQ(model.shownLanguages().first().code(), "en");
}

TEST(LanguageSettings, ATickChangesOneRowOnly)
{
    LanguageRig rig;
    LanguageSettingsViewModel &model = rig.make();
    QSignalSpy resets(model.rows(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(model.rows(), &QAbstractItemModel::dataChanged);
    model.toggle(QStringLiteral("fr"));
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changed.count(), 1);
    const int row = changed.first().at(0).toModelIndex().row();
    EXPECT_EQ(model.rows()->data(model.rows()->index(row), LanguageListModel::CodeRole).toString(), "fr");
    EXPECT_TRUE(model.rows()->data(model.rows()->index(row), LanguageListModel::TickedRole).toBool());
}

TEST(LanguageSettings, NoTickNoContinue)
{
    LanguageRig rig;
    LanguageSettingsViewModel &model = rig.make();
    QSignalSpy next(&model, &LanguageSettingsViewModel::nextStepRequested);
    model.toggle(QStringLiteral("en"));
    EXPECT_FALSE(model.canContinue());
    model.continueTapped();
    EXPECT_EQ(next.count(), 0);
    EXPECT_FALSE(rig.defaults.contains(SpeechLanguageSettings::storageKey));
    model.toggle(QStringLiteral("no such code"));
    EXPECT_FALSE(model.canContinue());
    model.toggle(QStringLiteral("ja"));
    EXPECT_TRUE(model.canContinue());
}

// The stored list follows the screen's order, whatever order the ticks came in.
TEST(LanguageSettings, ContinueStoresTheTicksInScreenOrder)
{
    LanguageRig rig(QStringLiteral("de_DE"));
    LanguageSettingsViewModel &model = rig.make();
    QSignalSpy next(&model, &LanguageSettingsViewModel::nextStepRequested);
    model.toggle(QStringLiteral("fr"));
    model.toggle(QStringLiteral("en"));
    model.toggle(QStringLiteral("ar"));
    model.continueTapped();
    EXPECT_EQ(rig.settings.storedCodes(rig.defaults), (QStringList { "de", "en", "ar", "fr" }));
    EXPECT_EQ(next.count(), 1);
}

} // namespace
