#include "DictionaryTestData.h"
#include "dictionary/DictionaryError.h"
#include "dictionary/DictionaryFileAddedAt.h"
#include "dictionary/ReplacementRule.h"
#include "dictionary/VocabularyTerm.h"
#include "support/TestCase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

using test::utc;

struct AddedAtCase {
    const char *name;
    friend void PrintTo(const AddedAtCase &c, std::ostream *os) { *os << c.name; }
    const char *addedAt; // the JSON text of the value, or null for an absent key
    QDateTime expected;
};

class AddedAtReadingTest : public ::testing::TestWithParam<AddedAtCase> { };

TEST_P(AddedAtReadingTest, ReadsEveryFormWithoutFailing)
{
    const QByteArray text = GetParam().addedAt
        ? QByteArray("{\"term\": \"x\", \"addedAt\": ") + GetParam().addedAt + "}"
        : QByteArray("{\"term\": \"x\"}");
    const VocabularyTerm term = VocabularyTerm::fromJson(QJsonDocument::fromJson(text).object());
    EXPECT_EQ(term.addedAt, GetParam().expected) << term.addedAt.toString(Qt::ISODateWithMs).toStdString();
}

const QDateTime distantPast = DictionaryFileAddedAt::distantPast();

INSTANTIATE_TEST_SUITE_P(DictionaryRecords, AddedAtReadingTest,
    ::testing::Values(AddedAtCase { "absent", nullptr, distantPast }, AddedAtCase { "null", "null", distantPast },
        AddedAtCase { "pattern", "\"2024-05-01 12:30:45\"", utc("2024-05-01T12:30:45Z") },
        AddedAtCase { "isoFraction", "\"2024-05-01T12:30:45.5Z\"", utc("2024-05-01T12:30:45.500Z") },
        AddedAtCase { "isoFractionOffset", "\"2024-05-01T12:30:45.123-01:30\"", utc("2024-05-01T14:00:45.123Z") },
        AddedAtCase { "isoZ", "\"2024-05-01T12:30:45Z\"", utc("2024-05-01T12:30:45Z") },
        AddedAtCase { "isoOffset", "\"2024-05-01T12:30:45+02:00\"", utc("2024-05-01T10:30:45Z") },
        AddedAtCase { "dateAlone", "\"2024-05-01\"", distantPast },
        AddedAtCase { "isoWithoutZone", "\"2024-05-01T12:30:45\"", distantPast },
        AddedAtCase { "impossibleMonth", "\"2024-13-01 12:30:45\"", distantPast },
        AddedAtCase { "otherText", "\"yesterday\"", distantPast },
        AddedAtCase { "numberZero", "0", utc("2001-01-01T00:00:00Z") },
        AddedAtCase { "numberIsAfter2001", "1000000000", utc("2032-09-09T01:46:40Z") },
        AddedAtCase { "negativeNumber", "-86400", utc("2000-12-31T00:00:00Z") },
        AddedAtCase { "fractionalNumber", "1.5", utc("2001-01-01T00:00:01.500Z") },
        AddedAtCase { "hugeNumber", "1e300", distantPast }, AddedAtCase { "boolean", "true", distantPast },
        AddedAtCase { "object", "{}", distantPast }, AddedAtCase { "array", "[1]", distantPast }),
    test::CaseName());

struct ReadingCase {
    const char *name;
    friend void PrintTo(const ReadingCase &c, std::ostream *os) { *os << c.name; }
    bool isRule;
    const char *json;
    std::optional<DictionaryError::Kind> failure; // none: reads
};

class RecordReadingTest : public ::testing::TestWithParam<ReadingCase> { };

TEST_P(RecordReadingTest, AcceptsOrRefusesTheObject)
{
    const ReadingCase &c = GetParam();
    const QJsonValue value = QString::fromLatin1(c.json).startsWith(u'{')
        ? QJsonValue(QJsonDocument::fromJson(c.json).object())
        : QJsonDocument::fromJson(QByteArray("[") + c.json + "]").array().at(0);
    try {
        if (c.isRule)
            ReplacementRule::fromJson(value);
        else
            VocabularyTerm::fromJson(value);
        EXPECT_FALSE(c.failure.has_value()) << "read, but should fail";
    } catch (const DictionaryError &error) {
        ASSERT_TRUE(c.failure.has_value()) << error.message().toStdString();
        EXPECT_EQ(error.kind(), *c.failure) << error.message().toStdString();
    }
}

using Kind = DictionaryError::Kind;

INSTANTIATE_TEST_SUITE_P(DictionaryRecords, RecordReadingTest,
    ::testing::Values(ReadingCase { "termOnlyText", false, R"({"term": "x"})", {} },
        ReadingCase { "termNullId", false, R"({"term": "x", "id": null})", {} },
        ReadingCase { "termLowerCaseId", false, R"({"term": "x", "id": "6f1c2b9e-0a4d-4c1e-9b7a-3d2e1f0a9b8c"})", {} },
        ReadingCase { "termExtraKeys", false, R"({"term": "x", "colour": 3})", {} },
        ReadingCase { "termNullFlag", false, R"({"term": "x", "learnedAutomatically": null})", {} },
        ReadingCase { "termBadId", false, R"({"term": "x", "id": "nope"})", Kind::InvalidIdentifier },
        ReadingCase { "termBracedId", false, R"({"term": "x", "id": "{6F1C2B9E-0A4D-4C1E-9B7A-3D2E1F0A9B8C}"})",
            Kind::InvalidIdentifier },
        ReadingCase { "termNumberId", false, R"({"term": "x", "id": 7})", Kind::WrongType },
        ReadingCase { "termMissingText", false, R"({"id": "6F1C2B9E-0A4D-4C1E-9B7A-3D2E1F0A9B8C"})", Kind::KeyMissing },
        ReadingCase { "termNumberText", false, R"({"term": 5})", Kind::WrongType },
        ReadingCase { "termTextFlag", false, R"({"term": "x", "learnedAutomatically": "yes"})", Kind::WrongType },
        ReadingCase { "termNotObject", false, R"("x")", Kind::WrongType },
        ReadingCase { "rule", true, R"({"id": "6F1C2B9E-0A4D-4C1E-9B7A-3D2E1F0A9B8C", "from": "a", "to": ""})", {} },
        ReadingCase { "ruleWithoutId", true, R"({"from": "a", "to": "b"})", Kind::KeyMissing },
        ReadingCase { "ruleNullId", true, R"({"id": null, "from": "a", "to": "b"})", Kind::KeyMissing },
        ReadingCase {
            "ruleWithoutTo", true, R"({"id": "6F1C2B9E-0A4D-4C1E-9B7A-3D2E1F0A9B8C", "from": "a"})", Kind::KeyMissing },
        ReadingCase { "ruleNullFrom", true,
            R"({"id": "6F1C2B9E-0A4D-4C1E-9B7A-3D2E1F0A9B8C", "from": null, "to": "b"})", Kind::WrongType }),
    test::CaseName());

TEST(DictionaryRecords, TermWithOnlyItsTextGetsAnIdentityAndIsWrittenInFull)
{
    const VocabularyTerm term = VocabularyTerm::fromJson(json(R"({"term": "Kubernetes"})"));
    EXPECT_FALSE(term.id.isNull());
    EXPECT_FALSE(term.learnedAutomatically);
    EXPECT_EQ(term.addedAt, DictionaryFileAddedAt::distantPast());

    const QJsonObject written = term.toJson();
    EXPECT_EQ(written.keys(), (QStringList { "addedAt", "id", "learnedAutomatically", "term" }));
    EXPECT_TRUE(written.value("addedAt").isNull());
    EXPECT_EQ(written.value("id").toString(), term.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(written.value("learnedAutomatically"), QJsonValue(false));
    EXPECT_EQ(VocabularyTerm::fromJson(written), term);
}

TEST(DictionaryRecords, DatesAreWrittenToTheWholeSecondInUtc)
{
    const QDateTime withFraction = utc("2026-05-14T10:00:00.900Z").toOffsetFromUtc(3600);
    ReplacementRule rule { QUuid::createUuid(), "teh", "the", withFraction };
    const QJsonObject written = rule.toJson();
    EXPECT_EQ(written.value("addedAt").toString(), QStringLiteral("2026-05-14 10:00:00"));
    EXPECT_EQ(written.keys(), (QStringList { "addedAt", "from", "id", "to" }));

    const ReplacementRule readBack = ReplacementRule::fromJson(written);
    EXPECT_EQ(readBack.addedAt, utc("2026-05-14T10:00:00Z"));
    EXPECT_NE(readBack, rule);
}

TEST(DictionaryRecords, EqualityAndHashFollowCanonicalEquivalence)
{
    const QUuid id = QUuid::createUuid();
    const QDateTime at = utc("2026-01-01T00:00:00Z");
    const VocabularyTerm precomposed { id, QString::fromUtf8("Caf\xC3\xA9"), false, at };
    const VocabularyTerm decomposed { id, QString::fromUtf8("Cafe\xCC\x81"), false, at };
    EXPECT_EQ(precomposed, decomposed);
    EXPECT_EQ(qHash(precomposed), qHash(decomposed));

    VocabularyTerm learned = precomposed;
    learned.learnedAutomatically = true;
    EXPECT_NE(learned, precomposed);
    VocabularyTerm otherCase = precomposed;
    otherCase.term = QString::fromUtf8("CAF\xC3\x89");
    EXPECT_NE(otherCase, precomposed);
    VocabularyTerm later = precomposed;
    later.addedAt = at.addMSecs(1);
    EXPECT_NE(later, precomposed);

    const ReplacementRule rule { id, QString::fromUtf8("\xC3\xA9t\xC3\xA9"), "summer", at };
    const ReplacementRule equivalent { id, QString::fromUtf8("e\xCC\x81te\xCC\x81"), "summer", at };
    EXPECT_EQ(rule, equivalent);
    EXPECT_EQ(qHash(rule), qHash(equivalent));
    EXPECT_NE(rule, (ReplacementRule { QUuid::createUuid(), rule.from, rule.to, at }));
}

} // namespace
} // namespace lirwen
