#include "dictionary/DictionaryCSV.h"

#include "dictionary/DictionaryFileImportError.h"
#include "platform/FileReadError.h"
#include "support/TestCase.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace lirwen {
namespace {

using Pairs = QList<QPair<QString, QString>>;

struct ParseCase {
    const char *name;
    const char *text;
    QStringList terms;
    Pairs rules;
};

class ParseDictionaryCSVTest : public testing::TestWithParam<ParseCase> { };

TEST_P(ParseDictionaryCSVTest, GivesTheTermsAndRulesOfTheLines)
{
    const ParseCase &c = GetParam();
    const DictionaryImportResult result = parseDictionaryCSV(QString::fromUtf8(c.text));
    EXPECT_EQ(result.terms, c.terms);
    EXPECT_EQ(result.replacements, c.rules);
}

const ParseCase parseCases[] = {
    { "TermAlone", "Kubernetes", { "Kubernetes" }, {} },
    { "TermAndRule", "gonna,going to", { "gonna" }, { { "gonna", "going to" } } },
    { "SidesEqualIgnoringCase", "iphone,iPhone", { "iphone" }, {} },
    { "EmptySecondField", "word,", { "word" }, {} },
    { "EmptyFirstField", ",word", {}, {} },
    { "ThreeFieldsSkipped", "a,b,c\nd", { "d" }, {} },
    { "QuotedComma", "\"Smith, John\",Jonathan", { "Smith, John" }, { { "Smith, John", "Jonathan" } } },
    { "DoubledQuote", "\"say \"\"hi\"\"\",greet", { "say \"hi\"" }, { { "say \"hi\"", "greet" } } },
    { "QuotesInsideAField", "a\"b,c\"d", { "ab,cd" }, {} },
    { "UnclosedQuoteRunsToTheEnd", "\"a,b", { "a,b" }, {} },
    { "SpacesTrimmedAlsoInsideQuotes", "  \" padded \" ,  spaced out  ", { "padded" }, { { "padded", "spaced out" } } },
    { "TermDuplicatesIgnoringCase", "Foo\nfoo\nFOO,bar", { "Foo" }, { { "FOO", "bar" } } },
    { "FirstRuleOfASourceWins", "a,b\nA,c", { "a" }, { { "a", "b" } } },
    { "TermThenRuleOfIt", "a\na,b", { "a" }, { { "a", "b" } } },
    { "LineEndingsAndBlankLines", "one\r\ntwo\n\n\rthree\r\r\nfour\u2028five\u0085six",
        { "one", "two", "three", "four", "five", "six" }, {} },
    { "SemicolonsAndTabsAreText", "a;b\tc", { "a;b\tc" }, {} },
    { "BlankAndWhitespaceLines", " \t \n\u00A0\n", {}, {} },
    { "Empty", "", {}, {} },
    { "CaseFoldingIsNotLocale", "I\n\u0131", { "I", "\u0131" }, {} },
};

INSTANTIATE_TEST_SUITE_P(Lines, ParseDictionaryCSVTest, testing::ValuesIn(parseCases), test::CaseName());

TEST(SplitCSVFieldsTest, KeepsOneFieldMoreThanTheCommasOutsideQuotes)
{
    EXPECT_EQ(splitCSVFields(QString()), QStringList { QString() });
    EXPECT_EQ(splitCSVFields(QStringLiteral(",")), (QStringList { QString(), QString() }));
    EXPECT_EQ(splitCSVFields(QStringLiteral("\"a,b\",c")), (QStringList { "a,b", "c" }));
    EXPECT_EQ(splitCSVFields(QStringLiteral("\"\"\"\"")), QStringList { "\"" });
    EXPECT_EQ(splitCSVFields(QStringLiteral(" a , b ")), (QStringList { " a ", " b " }));
}

class ReadDictionaryCSVTest : public testing::Test {
protected:
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        test::writeFile(path, bytes);
        return path;
    }
    // A fixture in another encoding, made by iconv from UTF-8 text.
    QString writeConverted(const QString &name, const QByteArray &utf8, const char *encoding)
    {
        QProcess iconv;
        iconv.start(QStringLiteral("iconv"),
            { QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), QString::fromLatin1(encoding) });
        iconv.write(utf8);
        iconv.closeWriteChannel();
        EXPECT_TRUE(iconv.waitForFinished(60000));
        EXPECT_EQ(iconv.exitCode(), 0) << iconv.readAllStandardError().toStdString();
        return write(name, iconv.readAllStandardOutput());
    }
    static QString failureOf(const QString &path)
    {
        try {
            readDictionaryCSV(path);
        } catch (const ComponentError &error) {
            return error.message();
        }
        return QStringLiteral("(no failure)");
    }

    QTemporaryDir dir;
};

TEST_F(ReadDictionaryCSVTest, ReadsAFileWithTheExtensionInAnyCase)
{
    for (const char *name : { "words.csv", "WORDS.CSV", "w.Csv" }) {
        const auto result = readDictionaryCSV(write(QString::fromLatin1(name), "teh,the\nKubernetes\n"));
        EXPECT_EQ(result.terms, (QStringList { "teh", "Kubernetes" })) << name;
        EXPECT_EQ(result.replacements, (Pairs { { "teh", "the" } })) << name;
    }
}

TEST_F(ReadDictionaryCSVTest, DropsAByteOrderMark)
{
    const auto result = readDictionaryCSV(write(QStringLiteral("bom.csv"), "\xEF\xBB\xBFKubernetes\r\nteh,the\r\n"));
    ASSERT_EQ(result.terms.size(), 2);
    EXPECT_EQ(result.terms.first(), QStringLiteral("Kubernetes")) << "no invisible U+FEFF before the first term";
}

TEST_F(ReadDictionaryCSVTest, FailsInTheOrderOfItsChecks)
{
    const QString missingText = dir.filePath(QStringLiteral("missing.txt"));
    EXPECT_EQ(failureOf(missingText), "File not found at " + missingText + ".") << "existence comes before the type";
    EXPECT_EQ(failureOf(write(QStringLiteral("words.txt"), "valid,csv\n")), "Please choose a CSV file (.csv).");
    EXPECT_EQ(failureOf(write(QStringLiteral("noextension"), "valid\n")), "Please choose a CSV file (.csv).");
    EXPECT_EQ(failureOf(write(QStringLiteral("bad.csv"), "caf\xE9\n")), "Could not read the file as UTF-8 text.");
}

TEST_F(ReadDictionaryCSVTest, RefusesTextThatIsNotUTF8)
{
    const QByteArray text = QString::fromUtf8("Café\nnaïve,naive\nword\n").toUtf8();
    const QString unreadable = QStringLiteral("Could not read the file as UTF-8 text.");
    EXPECT_EQ(failureOf(writeConverted(QStringLiteral("utf16.csv"), text, "UTF-16")), unreadable);
    // Without a byte-order mark, UTF-16 of ASCII letters is valid UTF-8 with a NUL in every other byte.
    EXPECT_EQ(failureOf(writeConverted(QStringLiteral("utf16le.csv"), "word\nteh,the\n", "UTF-16LE")), unreadable);
    EXPECT_EQ(failureOf(writeConverted(QStringLiteral("latin1.csv"), text, "LATIN1")), unreadable);
    EXPECT_EQ(failureOf(write(QStringLiteral("nul.csv"), QByteArray("word\0other\n", 11))), unreadable);
}

TEST_F(ReadDictionaryCSVTest, PassesOnTheSystemsReadingError)
{
    const QString folder = dir.filePath(QStringLiteral("x.csv"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QString message;
    try {
        readDictionaryCSV(folder);
    } catch (const FileReadError &error) {
        message = error.message();
    }
    EXPECT_FALSE(message.isEmpty()) << "a folder named x.csv fails with the system's text";

    if (geteuid() != 0) { // root reads every file
        const QString locked = write(QStringLiteral("locked.csv"), "word\n");
        QFile::setPermissions(locked, QFileDevice::WriteOwner);
        EXPECT_THROW(readDictionaryCSV(locked), FileReadError);
    }
}

TEST_F(ReadDictionaryCSVTest, TellsCSVFilesByExtensionOrType)
{
    EXPECT_TRUE(isCSVFile(QStringLiteral("/a/words.csv")));
    EXPECT_TRUE(isCSVFile(QStringLiteral("/a/words.CSV")));
    EXPECT_FALSE(isCSVFile(QStringLiteral("/a/words.txt")));
    EXPECT_FALSE(isCSVFile(QStringLiteral("/a/words")));
    EXPECT_FALSE(isCSVFile(QStringLiteral("/a/csv")));
}

TEST_F(ReadDictionaryCSVTest, ReadsALargeFileInOnePass)
{
    QByteArray text;
    for (int i = 0; i < 50000; ++i)
        text += "from" + QByteArray::number(i) + ",to" + QByteArray::number(i) + "\n";
    const auto result = readDictionaryCSV(write(QStringLiteral("large.csv"), text));
    EXPECT_EQ(result.terms.size(), 50000);
    EXPECT_EQ(result.replacements.size(), 50000);
    EXPECT_EQ(result.replacements.last(), (QPair<QString, QString> { "from49999", "to49999" }));
}

} // namespace
} // namespace lirwen
