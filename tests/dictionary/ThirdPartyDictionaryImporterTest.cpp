#include "dictionary/ThirdPartyDictionaryImporter.h"

#include "SQLiteFixtures.h"
#include "app/BuildSettings.h"
#include "dictionary/ForeignDatabase.h"
#include "dictionary/ThirdPartyDictionaryImportError.h"
#include "platform/FileReadError.h"
#include "platform/JSONReader.h"
#include "support/TestCase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using Importer = ThirdPartyDictionaryImporter;
using Pairs = QList<QPair<QString, QString>>;
using test::CachedResponse;
using test::WisprRow;

const QString notReadable = QStringLiteral("Could not read database contents.");
const QString notParsed = QStringLiteral("The data couldn\u2019t be read because it isn\u2019t in the correct format.");
const QString termsRequest = QStringLiteral("https://api.willowvoice.com/api/v2/users/terms?limit=500");

template <typename F> QString failureOf(F &&run)
{
    try {
        run();
    } catch (const ComponentError &error) {
        return error.message();
    }
    return QStringLiteral("(no failure)");
}

class ImporterTest : public testing::Test {
protected:
    QString home() const { return dir.path(); }
    QString wisprPath() const { return Importer::wisprFlowDatabase(home()); }
    QString willowPath() const { return Importer::willowVoiceCache(home()); }
    QString write(const QString &relative, const QByteArray &bytes) const
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        test::writeFile(path, bytes);
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(ImporterTest, ThePlacesAreBelowTheGivenHome)
{
    EXPECT_EQ(wisprPath(), home() + "/Library/Application Support/Wispr Flow/flow.sqlite");
    EXPECT_EQ(willowPath(), home() + "/Library/Caches/" + BuildSettings::willowVoiceBundleIdentifier() + "/Cache.db");
    EXPECT_FALSE(BuildSettings::willowVoiceBundleIdentifier().isEmpty());
    EXPECT_FALSE(BuildSettings::superwhisperBundleIdentifier().isEmpty());
}

TEST_F(ImporterTest, WisprFlowSkipsDeletedRowsAndSnippetsAndAppliesThePairRule)
{
    const QVariant null;
    test::makeWisprDatabase(wisprPath(),
        {
            { "Kubernetes", null, 0, 0 },
            { "  teh ", "the", null, null }, // NULL flags count as not set
            { "nasa", "NASA", 0, 0 }, // equal ignoring case: a term only
            { "deleted", "gone", 0, 1 },
            { "snippet", "long text", 1, 0 },
            { "TEH", "then", 0, 0 }, // the first spelling and the first rule win
            { null, "orphan", 0, 0 },
            { "   ", "blank", 0, 0 },
            { "café", "", 0, 0 },
        });
    const QStringList independent = test::sqlite3Lines(
        wisprPath(), {}, "SELECT count(*) FROM Dictionary WHERE IFNULL(isDeleted,0)=0 AND IFNULL(isSnippet,0)=0");
    EXPECT_EQ(independent, QStringList { "7" });

    const DictionaryImportResult result = Importer::importWisprFlow(wisprPath());
    EXPECT_EQ(result.terms, (QStringList { "Kubernetes", "teh", "nasa", "café" }));
    EXPECT_EQ(result.replacements, (Pairs { { "teh", "the" } }));
}

TEST_F(ImporterTest, NeverChangesTheOtherApplicationsFolder)
{
    test::makeWisprDatabase(wisprPath(), { { "alpha", "beta", 0, 0 } });
    const QString folder = QFileInfo(wisprPath()).absolutePath();
    QFile::setPermissions(wisprPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const auto before = test::folderFingerprint(folder);

    EXPECT_EQ(Importer::importWisprFlow(wisprPath()).terms, QStringList { "alpha" });
    EXPECT_EQ(test::folderFingerprint(folder), before) << "no -journal, -shm or -wal appears and no byte changes";
}

TEST_F(ImporterTest, ReadsAPathWithSpacesAndURICharacters)
{
    const QString path = dir.filePath(QStringLiteral("odd name ?#%20 folder/flow.sqlite"));
    test::makeWisprDatabase(path, { { "odd", QVariant(), 0, 0 } });
    EXPECT_EQ(Importer::importWisprFlow(path).terms, QStringList { "odd" });
}

TEST_F(ImporterTest, ReadsTheUnmergedRowsOfAWriteAheadLogFromAPrivateCopy)
{
    // A writer that keeps its rows in the log: the database is copied while they are unmerged.
    const QString source = dir.filePath(QStringLiteral("writer/flow.sqlite"));
    QDir().mkpath(QFileInfo(source).absolutePath());
    const QString folder = QFileInfo(wisprPath()).absolutePath();
    QDir().mkpath(folder);
    {
        test::SQLiteWriter writer(source);
        writer.exec("PRAGMA journal_mode=WAL");
        writer.exec("PRAGMA wal_autocheckpoint=0");
        test::createWisprTable(writer);
        test::insertWisprRows(writer, { { "merged?", QVariant(), 0, 0 } });
        writer.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        test::insertWisprRows(writer, { { "unmerged", "in the log", 0, 0 } });
        ASSERT_GT(QFileInfo(source + "-wal").size(), 0);
        QFile::copy(source, wisprPath());
        QFile::copy(source + "-wal", wisprPath() + "-wal");
    }
    EXPECT_EQ(test::sqlite3Lines(wisprPath(), { "-wal" }, "SELECT phrase FROM Dictionary ORDER BY id"),
        (QStringList { "merged?", "unmerged" }));
    const auto before = test::folderFingerprint(folder);

    {
        ForeignDatabase database(wisprPath());
        EXPECT_TRUE(database.readsPrivateCopy());
    }
    const DictionaryImportResult result = Importer::importWisprFlow(wisprPath());
    EXPECT_EQ(result.terms, (QStringList { "merged?", "unmerged" }));
    EXPECT_EQ(result.replacements, (Pairs { { "unmerged", "in the log" } }));
    EXPECT_EQ(test::folderFingerprint(folder), before);
}

TEST_F(ImporterTest, AHotRollbackJournalIsReadFromAPrivateCopy)
{
    const QString source = dir.filePath(QStringLiteral("writer/flow.sqlite"));
    QDir().mkpath(QFileInfo(source).absolutePath());
    QDir().mkpath(QFileInfo(wisprPath()).absolutePath());
    {
        test::SQLiteWriter writer(source);
        writer.exec("PRAGMA cache_size=1"); // spill the open transaction into the file
        test::createWisprTable(writer);
        test::insertWisprRows(writer, { { "committed", QVariant(), 0, 0 } });
        writer.exec("BEGIN");
        for (int i = 0; i < 300; ++i)
            test::insertWisprRows(
                writer, { { QString(200, QLatin1Char('x')) + QString::number(i), QVariant(), 0, 0 } });
        ASSERT_GT(QFileInfo(source + "-journal").size(), 0);
        QFile::copy(source, wisprPath());
        QFile::copy(source + "-journal", wisprPath() + "-journal");
        writer.exec("ROLLBACK");
    }
    const auto before = test::folderFingerprint(QFileInfo(wisprPath()).absolutePath());
    EXPECT_EQ(Importer::importWisprFlow(wisprPath()).terms, QStringList { "committed" })
        << "the journal rolls the copy back to its last commit";
    EXPECT_EQ(test::folderFingerprint(QFileInfo(wisprPath()).absolutePath()), before);
}

struct BadDatabaseCase {
    const char *name;
    std::function<void(const QString &path)> make;
    const char *message;
};

class BadWisprDatabaseTest : public ImporterTest, public testing::WithParamInterface<BadDatabaseCase> { };

TEST_P(BadWisprDatabaseTest, FailsWithItsMessageAndImportsNothing)
{
    const QString path = wisprPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    GetParam().make(path);
    EXPECT_EQ(failureOf([&] { Importer::importWisprFlow(path); }), QString::fromUtf8(GetParam().message));
}

void makeCorrupt(const QString &path)
{
    QList<WisprRow> rows;
    for (int i = 0; i < 400; ++i)
        rows.append({ QStringLiteral("term %1 ").arg(i) + QString(100, QLatin1Char('y')), QVariant(), 0, 0 });
    test::makeWisprDatabase(path, rows);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    ASSERT_GT(size, 8 * 4096);
    file.seek(3 * 4096); // table pages after the schema page
    file.write(QByteArray(int(size - 3 * 4096), '\xA5'));
}

const BadDatabaseCase badWisprDatabases[] = {
    { "NotADatabase", [](const QString &p) { test::writeFile(p, "this is not a database, just some words\n"); },
        "Could not read database contents." },
    { "EmptyFile", [](const QString &p) { test::writeFile(p, ""); }, "Could not read database contents." },
    { "CorruptPages", makeCorrupt, "Could not read database contents." },
    { "MissingTable",
        [](const QString &p) {
            test::SQLiteWriter db(p);
            db.exec("CREATE TABLE Other (phrase TEXT)");
        },
        "Could not read database contents." },
    { "MissingColumn",
        [](const QString &p) {
            test::SQLiteWriter db(p);
            db.exec("CREATE TABLE Dictionary (phrase TEXT, replacement TEXT, isDeleted INTEGER)");
        },
        "Could not read database contents." },
};

INSTANTIATE_TEST_SUITE_P(Cases, BadWisprDatabaseTest, testing::ValuesIn(badWisprDatabases), test::CaseName());

TEST_F(ImporterTest, AMissingDatabaseIsNotFoundAtItsPath)
{
    EXPECT_EQ(failureOf([&] { Importer::importWisprFlow(wisprPath()); }), "File not found at " + wisprPath() + ".");
    EXPECT_EQ(failureOf([&] { Importer::importWillowVoice(willowPath()); }), "File not found at " + willowPath() + ".");
}

TEST_F(ImporterTest, WillowReadsTheNewestTermsResponse)
{
    test::makeWillowCache(willowPath(),
        {
            { termsRequest, "2026-01-01 10:00:00", QByteArray(R"({"data":{"terms":[{"term":"old"}]}})") },
            { termsRequest + "&page=2", "2026-03-01 10:00:00",
                QByteArray(
                    R"({"data":{"terms":[{"term":"teh","replacement_term":"the"},)"
                    R"({"term":"Pelko","replacement_term":null},{"term":"nasa","replacement_term":"NASA"}]}})") },
            { "https://api.willowvoice.com/api/v2/users/me", "2026-04-01 10:00:00",
                QByteArray(R"({"data":{"terms":[{"term":"not terms"}]}})") },
        });
    const DictionaryImportResult result = Importer::importWillowVoice(willowPath());
    EXPECT_EQ(result.terms, (QStringList { "teh", "Pelko", "nasa" }));
    EXPECT_EQ(result.replacements, (Pairs { { "teh", "the" } }));
}

TEST_F(ImporterTest, WillowReadsABodyStoredAsText)
{
    test::makeWillowCache(
        willowPath(), { { termsRequest, "2026-01-01", QString(R"({"data":{"terms":[{"term":"x"}]}})") } });
    EXPECT_EQ(Importer::importWillowVoice(willowPath()).terms, QStringList { "x" });
}

struct WillowBodyCase {
    const char *name;
    const char *body;
    QStringList terms;
    Pairs rules;
    const char *failure;
};

class WillowBodyTest : public testing::TestWithParam<WillowBodyCase> { };

TEST_P(WillowBodyTest, DecodesStrictlyThenLeniently)
{
    const WillowBodyCase &c = GetParam();
    QString failure;
    DictionaryImportResult result;
    failure = failureOf([&] { result = Importer::decodeWillowTerms(QByteArray(c.body)); });
    if (c.failure) {
        EXPECT_EQ(failure, QString::fromUtf8(c.failure));
        return;
    }
    EXPECT_EQ(failure, "(no failure)");
    EXPECT_EQ(result.terms, c.terms);
    EXPECT_EQ(result.replacements, c.rules);
}

const WillowBodyCase willowBodies[] = {
    { "OneElementLacksTerm",
        R"({"data":{"terms":[{"term":"a"},{"replacement_term":"x"},{},{"term":"b","replacement_term":"B2"}]}})",
        { "a", "b" }, { { "b", "B2" } }, nullptr },
    { "WrongTypesCostOnlyTheirElement",
        R"({"data":{"terms":[{"term":5},{"term":"c","replacement_term":7},{"term":"d","extra":[1]}]}})", { "c", "d" },
        {}, nullptr },
    { "NoData", R"({"other":1})", {}, {}, "Could not parse exported data." },
    { "DataNotAnObject", R"({"data":[1]})", {}, {}, "Could not parse exported data." },
    { "TermsNotObjects", R"({"data":{"terms":[{"term":"a"},"b"]}})", {}, {}, "Could not parse exported data." },
    { "TopLevelArray", R"([{"term":"a"}])", {}, {}, "Could not parse exported data." },
    { "NotJSON", "{\"data\": {\"terms\": [", {}, {},
        "The data couldn\u2019t be read because it isn\u2019t in the correct format." },
    // Large bodies are kept on disk and the cache holds their file name instead.
    { "AFileName", "0B5E1C9A-7D2F-4E3B-8A61-2C4F9D7E1B30", {}, {},
        "The data couldn\u2019t be read because it isn\u2019t in the correct format." },
    { "NotUTF8", "{\"data\":{\"terms\":[{\"term\":\"caf\xE9\"}]}}", {}, {},
        "The data couldn\u2019t be read because it isn\u2019t in the correct format." },
};

INSTANTIATE_TEST_SUITE_P(Bodies, WillowBodyTest, testing::ValuesIn(willowBodies), test::CaseName());

TEST(WillowDeepBodyTest, TooDeeplyNestedJSONFailsWithTheParsersMessage)
{
    const QByteArray body = QByteArray(5000, '[') + QByteArray(5000, ']');
    EXPECT_EQ(failureOf([&] { Importer::decodeWillowTerms(body); }), notParsed);
}

TEST_F(ImporterTest, WillowWithoutABodyAsksToOpenWillow)
{
    const QString message
        = QStringLiteral("No cached Willow terms found. Open Willow so your terms can sync, then try again.");
    test::makeWillowCache(willowPath(), { { "https://x/api/v2/users/me", "2026-01-01", QByteArray("{}") } });
    EXPECT_EQ(failureOf([&] { Importer::importWillowVoice(willowPath()); }), message) << "no terms response";

    QFile::remove(willowPath());
    test::makeWillowCache(willowPath(), { { termsRequest, "2026-01-01", QByteArray() } });
    EXPECT_EQ(failureOf([&] { Importer::importWillowVoice(willowPath()); }), message) << "an empty body";

    QFile::remove(willowPath());
    test::makeWillowCache(willowPath(), { { termsRequest, "2026-01-01", QVariant() } });
    EXPECT_EQ(failureOf([&] { Importer::importWillowVoice(willowPath()); }), message) << "a NULL body";
}

TEST_F(ImporterTest, AWillowCacheThatCannotBeReadIsNotMistakenForAnEmptyOne)
{
    QDir().mkpath(QFileInfo(willowPath()).absolutePath());
    {
        test::SQLiteWriter db(willowPath());
        db.exec("CREATE TABLE cfurl_cache_response (entry_ID INTEGER PRIMARY KEY, request_key TEXT)");
    }
    EXPECT_EQ(failureOf([&] { Importer::importWillowVoice(willowPath()); }), notReadable) << "a missing column";

    QFile::remove(willowPath());
    QList<CachedResponse> responses;
    for (int i = 0; i < 300; ++i)
        responses.append(
            { termsRequest + QString::number(i), QStringLiteral("2026-01-%1").arg(i), QByteArray(300, 'z') });
    test::makeWillowCache(willowPath(), responses);
    QFile file(willowPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(2 * 4096);
    file.write(QByteArray(int(file.size() - 2 * 4096), '\x5A'));
    file.close();
    EXPECT_EQ(failureOf([&] { Importer::importWillowVoice(willowPath()); }), notReadable) << "corrupt pages";
}

TEST_F(ImporterTest, SuperwhisperTakesVocabularyAndReplacementsApart)
{
    const QString path = write(QStringLiteral("sw/settings.json"), R"({
        "vocabulary": ["  Pelko ", "pelko", "", "   ", "Anthropic"],
        "replacements": [
            {"original": " gonna ", "with": " going to "},
            {"original": "GONNA", "with": "other"},
            {"original": "um", "with": ""},
            {"original": "nasa", "with": "NASA"},
            {"original": "  ", "with": "blank"}
        ],
        "extra": {"ignored": true}
    })");
    const DictionaryImportResult result = Importer::importSuperwhisper(path);
    EXPECT_EQ(result.terms, (QStringList { "Pelko", "Anthropic" }));
    EXPECT_EQ(result.replacements, (Pairs { { "gonna", "going to" }, { "um", "" }, { "nasa", "NASA" } }));
}

TEST_F(ImporterTest, SuperwhisperWithNeitherListImportsNothing)
{
    for (const char *body : { "{}", R"({"vocabulary":null,"replacements":null})" }) {
        const DictionaryImportResult result = Importer::importSuperwhisper(write(QStringLiteral("s.json"), body));
        EXPECT_TRUE(result.terms.isEmpty() && result.replacements.isEmpty()) << body;
    }
}

TEST_F(ImporterTest, ABadSuperwhisperFileFailsWithTheDecodersMessage)
{
    const QString missing = QStringLiteral("The data couldn\u2019t be read because it is missing.");
    const QList<QPair<const char *, QString>> cases {
        { "not json", notParsed },
        { "[]", notParsed },
        { R"({"vocabulary":"Pelko"})", notParsed },
        { R"({"vocabulary":["a", 3]})", notParsed },
        { R"({"replacements":[{"original":"a"}]})", missing },
        { R"({"replacements":[{"original":"a","with":5}]})", notParsed },
        { R"({"replacements":["a"]})", notParsed },
    };
    // Named in the capture: clang 14, which clang-tidy uses, cannot capture a structured binding.
    for (const auto &[body, message] : cases)
        EXPECT_EQ(failureOf([&, &body = body] { Importer::importSuperwhisper(write(QStringLiteral("s.json"), body)); }),
            message)
            << body;

    const QString missingFile = dir.filePath(QStringLiteral("none/settings.json"));
    EXPECT_EQ(failureOf([&] { Importer::importSuperwhisper(missingFile); }), "File not found at " + missingFile + ".");
    const QString folder = dir.filePath(QStringLiteral("folder.json"));
    QDir().mkpath(folder);
    EXPECT_THROW(Importer::importSuperwhisper(folder), FileReadError);
}

TEST_F(ImporterTest, FindsTheSuperwhisperSettingsInTheirOrder)
{
    const QString chosen = dir.filePath(QStringLiteral("chosen"));
    QDir().mkpath(chosen);
    EXPECT_EQ(Importer::findSuperwhisperSettings(chosen), std::nullopt);
    write(QStringLiteral("chosen/settings.json"), "{}");
    EXPECT_EQ(Importer::findSuperwhisperSettings(chosen), chosen + "/settings.json");
    write(QStringLiteral("chosen/settings/settings.json"), "{}");
    EXPECT_EQ(Importer::findSuperwhisperSettings(chosen), chosen + "/settings/settings.json");
    EXPECT_EQ(Importer::findSuperwhisperSettings(chosen + "/settings"), chosen + "/settings/settings.json")
        << "the settings folder itself";
    write(QStringLiteral("chosen/Superwhisper/settings/settings.json"), "{}");
    EXPECT_EQ(Importer::findSuperwhisperSettings(chosen), chosen + "/Superwhisper/settings/settings.json");
    write(QStringLiteral("chosen/superwhisper/settings/settings.json"), "{}");
    EXPECT_EQ(Importer::findSuperwhisperSettings(chosen), chosen + "/superwhisper/settings/settings.json");
}

TEST_F(ImporterTest, TheDefaultSuperwhisperFolderIsTheFirstThatExists)
{
    const QDir h(home());
    EXPECT_EQ(Importer::defaultSuperwhisperFolder(home()), h.filePath("Documents"));
    const QStringList places { "Library/Application Support/superwhisper",
        "Library/Application Support/" + BuildSettings::superwhisperBundleIdentifier(), "Documents/Superwhisper",
        "Documents/superwhisper" };
    for (const QString &place : places) { // from the last to the first
        QDir().mkpath(h.filePath(place));
        EXPECT_EQ(Importer::defaultSuperwhisperFolder(home()), h.filePath(place)) << place.toStdString();
    }
}

} // namespace
} // namespace lirwen
