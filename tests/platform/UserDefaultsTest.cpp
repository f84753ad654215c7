#include "platform/UserDefaults.h"

#include "support/RecordingSystemLog.h"

#include <QPoint>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <limits>

using namespace lirwen;

namespace {
const QString key = QStringLiteral("settings.key");
}

TEST(UserDefaultsTest, TypedGettersAnswerOnlyTheirOwnType)
{
    // Which getters answer for each stored type; doubles are also read from integers.
    struct Case {
        const char *name;
        QVariant value;
        bool asBool, asInteger, asDouble, asString, asList, asDictionary, asData, asDate;
    };
    const Case cases[] = {
        { "bool", true, true, false, false, false, false, false, false, false },
        { "int", 5, false, true, true, false, false, false, false, false },
        { "double", 2.5, false, false, true, false, false, false, false, false },
        { "string", QStringLiteral("5"), false, false, false, true, false, false, false, false },
        { "list", QVariantList { 1 }, false, false, false, false, true, false, false, false },
        { "dictionary", QVariantMap { { "a", 1 } }, false, false, false, false, false, true, false, false },
        { "data", QByteArray("\x00\x01", 2), false, false, false, false, false, false, true, false },
        { "date", QDateTime::currentDateTimeUtc(), false, false, false, false, false, false, false, true },
    };
    for (const auto &c : cases) {
        UserDefaults defaults;
        defaults.set(key, c.value);
        EXPECT_EQ(defaults.boolValue(key).has_value(), c.asBool) << c.name;
        EXPECT_EQ(defaults.integerValue(key).has_value(), c.asInteger) << c.name;
        EXPECT_EQ(defaults.doubleValue(key).has_value(), c.asDouble) << c.name;
        EXPECT_EQ(defaults.stringValue(key).has_value(), c.asString) << c.name;
        EXPECT_EQ(defaults.listValue(key).has_value(), c.asList) << c.name;
        EXPECT_EQ(defaults.dictionaryValue(key).has_value(), c.asDictionary) << c.name;
        EXPECT_EQ(defaults.dataValue(key).has_value(), c.asData) << c.name;
        EXPECT_EQ(defaults.dateValue(key).has_value(), c.asDate) << c.name;
    }
}

TEST(UserDefaultsTest, AbsentKeyAnswersNoneEverywhere)
{
    UserDefaults defaults;
    EXPECT_FALSE(defaults.contains(key));
    EXPECT_FALSE(defaults.object(key).isValid());
    EXPECT_FALSE(defaults.boolValue(key));
    EXPECT_FALSE(defaults.integerValue(key));
    EXPECT_FALSE(defaults.stringValue(key));
}

TEST(UserDefaultsTest, KeysAreKeptExactlyAsGiven)
{
    UserDefaults defaults;
    defaults.set(QStringLiteral("shortcut.dictation"), 1);
    defaults.set(QStringLiteral("Shortcut.Dictation"), 2);
    defaults.set(QStringLiteral(" spaced key "), 3);
    EXPECT_EQ(defaults.integerValue(QStringLiteral("shortcut.dictation")), 1);
    EXPECT_EQ(defaults.integerValue(QStringLiteral("Shortcut.Dictation")), 2);
    EXPECT_EQ(defaults.integerValue(QStringLiteral(" spaced key ")), 3);
    EXPECT_EQ(defaults.keys().size(), 3);
}

TEST(UserDefaultsTest, NumbersAreStoredAsIntegersOrDoubles)
{
    UserDefaults defaults;
    defaults.set(key, QVariant::fromValue<quint32>(7));
    EXPECT_EQ(defaults.integerValue(key), 7);
    defaults.set(key, QVariant::fromValue<float>(1.5f));
    EXPECT_EQ(defaults.doubleValue(key), 1.5);
    EXPECT_FALSE(defaults.integerValue(key));
    defaults.set(key, std::numeric_limits<qint64>::min());
    EXPECT_EQ(defaults.integerValue(key), std::numeric_limits<qint64>::min());
}

TEST(UserDefaultsTest, StringListIsAList)
{
    UserDefaults defaults;
    defaults.set(key, QStringList { QStringLiteral("only") });
    EXPECT_EQ(defaults.stringListValue(key), QStringList { QStringLiteral("only") });
    EXPECT_EQ(defaults.listValue(key)->size(), 1);
    defaults.set(key, QVariantList { QStringLiteral("a"), 1 });
    EXPECT_FALSE(defaults.stringListValue(key));
}

TEST(UserDefaultsTest, ValuesWithoutAStoredFormAreRefusedAndLogged)
{
    test::RecordingSystemLog systemLog;
    const struct {
        const char *name;
        QVariant value;
    } cases[] = {
        { "point", QPoint(1, 2) },
        { "too big unsigned", QVariant::fromValue<quint64>(std::numeric_limits<quint64>::max()) },
        { "nan", std::numeric_limits<double>::quiet_NaN() },
        { "infinity", std::numeric_limits<double>::infinity() },
        { "invalid date", QDateTime() },
        { "list holding a point", QVariantList { 1, QPoint(1, 2) } },
        { "dictionary holding a nan", QVariantMap { { "x", std::numeric_limits<double>::quiet_NaN() } } },
    };
    for (const auto &c : cases) {
        UserDefaults defaults;
        defaults.set(key, QStringLiteral("before"));
        QSignalSpy changed(&defaults, &UserDefaults::valueChanged);
        defaults.set(key, c.value);
        EXPECT_EQ(defaults.stringValue(key), QStringLiteral("before")) << c.name;
        EXPECT_EQ(changed.count(), 0) << c.name;
    }
    EXPECT_TRUE(systemLog.contains(QStringLiteral("Refused a value")));
    EXPECT_TRUE(systemLog.contains(QStringLiteral("key=settings.key")));
}

TEST(UserDefaultsTest, ChangeSignalNamesTheKey)
{
    UserDefaults defaults;
    QSignalSpy changed(&defaults, &UserDefaults::valueChanged);
    defaults.set(QStringLiteral("a"), 1);
    defaults.set(QStringLiteral("b"), 2);
    defaults.set(QStringLiteral("a"), 1); // an assignment writes, changed or not
    defaults.remove(QStringLiteral("b"));
    defaults.remove(QStringLiteral("absent"));
    defaults.set(QStringLiteral("a"), QVariant()); // an invalid value removes
    ASSERT_EQ(changed.count(), 5);
    const QStringList keys { changed[0][0].toString(), changed[1][0].toString(), changed[2][0].toString(),
        changed[3][0].toString(), changed[4][0].toString() };
    EXPECT_EQ(keys, (QStringList { "a", "b", "a", "b", "a" }));
    EXPECT_FALSE(defaults.contains(QStringLiteral("a")));
}

TEST(UserDefaultsTest, BoolReadingReadsAnyStoredValueLoosely)
{
    const std::pair<QVariant, bool> cases[] = {
        { true, true },
        { false, false },
        { 0, false },
        { -3, true },
        { 0.5, true },
        { 0.0, false },
        { QStringLiteral("YES"), true },
        { QStringLiteral("  true"), true },
        { QStringLiteral("no"), false },
        { QStringLiteral("+007"), true },
        { QStringLiteral("-0"), false },
        { QStringLiteral(""), false },
        { QVariantList { true }, false },
        { QVariant(), false },
    };
    for (const auto &[value, expected] : cases) {
        UserDefaults defaults;
        defaults.set(key, value);
        EXPECT_EQ(defaults.boolReading(key), expected) << value.toString().toStdString();
    }
}
