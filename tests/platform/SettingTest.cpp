#include "platform/Setting.h"

#include "support/TestCase.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

using namespace lirwen;

namespace {

const Setting<bool> flag { QStringLiteral("test.flag"), true };
const Setting<qint64> count { QStringLiteral("test.count"), 7 };
const Setting<double> share { QStringLiteral("test.share"), 0.2 };
const Setting<QString> mode { QStringLiteral("test.mode"), QStringLiteral("auto") };
const Setting<QStringList> names { QStringLiteral("test.names"), { QStringLiteral("en") } };

struct ReadCase {
    const char *name;
    QString key;
    QVariant stored; // invalid: nothing stored
    QVariant (*read)(const UserDefaults &);
    QVariant expected;
};

void PrintTo(const ReadCase &c, std::ostream *out)
{
    *out << c.name;
}

QVariant readFlag(const UserDefaults &defaults)
{
    return flag.read(defaults);
}
QVariant readCount(const UserDefaults &defaults)
{
    return QVariant::fromValue(count.read(defaults));
}
QVariant readShare(const UserDefaults &defaults)
{
    return share.read(defaults);
}
QVariant readMode(const UserDefaults &defaults)
{
    return mode.read(defaults);
}
QVariant readNames(const UserDefaults &defaults)
{
    return names.read(defaults);
}

class SettingRead : public ::testing::TestWithParam<ReadCase> { };

TEST_P(SettingRead, GivesTheStoredValueOfItsTypeElseTheDefault)
{
    const ReadCase &c = GetParam();
    UserDefaults defaults;
    if (c.stored.isValid())
        defaults.set(c.key, c.stored);
    const QVariant read = c.read(defaults);
    EXPECT_EQ(read, c.expected) << "read " << read.typeName() << ' ' << read.toString().toStdString();
}

const ReadCase readCases[] = {
    { "flagAbsent", flag.key(), {}, readFlag, true },
    { "flagStored", flag.key(), false, readFlag, false },
    // The loose Boolean reading would take these as false: a setting reads only a Boolean.
    { "flagStoredAsInteger", flag.key(), 0, readFlag, true },
    { "flagStoredAsText", flag.key(), QStringLiteral("NO"), readFlag, true },
    { "countAbsent", count.key(), {}, readCount, QVariant::fromValue<qint64>(7) },
    { "countStored", count.key(), 3, readCount, QVariant::fromValue<qint64>(3) },
    { "countStoredAsDouble", count.key(), 2.5, readCount, QVariant::fromValue<qint64>(7) },
    { "countStoredAsText", count.key(), QStringLiteral("3"), readCount, QVariant::fromValue<qint64>(7) },
    { "shareAbsent", share.key(), {}, readShare, 0.2 },
    { "shareStored", share.key(), 0.5, readShare, 0.5 },
    { "shareStoredAsInteger", share.key(), 1, readShare, 1.0 },
    { "shareStoredAsText", share.key(), QStringLiteral("0.5"), readShare, 0.2 },
    { "shareStoredAsBoolean", share.key(), true, readShare, 0.2 },
    { "modeAbsent", mode.key(), {}, readMode, QStringLiteral("auto") },
    { "modeStored", mode.key(), QStringLiteral("manual"), readMode, QStringLiteral("manual") },
    { "modeStoredAsInteger", mode.key(), 5, readMode, QStringLiteral("auto") },
    { "namesAbsent", names.key(), {}, readNames, QStringList { QStringLiteral("en") } },
    { "namesStored", names.key(), QStringList { QStringLiteral("de"), QStringLiteral("fr") }, readNames,
        QStringList { QStringLiteral("de"), QStringLiteral("fr") } },
    { "namesWithANumber", names.key(), QVariantList { QStringLiteral("de"), 1 }, readNames,
        QStringList { QStringLiteral("en") } },
    { "namesStoredAsText", names.key(), QStringLiteral("de"), readNames, QStringList { QStringLiteral("en") } },
};

INSTANTIATE_TEST_SUITE_P(Cases, SettingRead, ::testing::ValuesIn(readCases), test::CaseName());

TEST(SettingTest, WriteStoresOnlyAChangeAndKeepsAChosenDefault)
{
    UserDefaults defaults;
    int changes = 0;
    QObject context;
    flag.observe(defaults, &context, [&changes] { ++changes; });

    flag.write(defaults, false);
    EXPECT_EQ(defaults.boolValue(flag.key()), false);
    EXPECT_EQ(changes, 1);
    flag.write(defaults, false);
    EXPECT_EQ(changes, 1);

    // Back to the default value: stored, not removed, so a later change of the default in
    // code does not change the user's choice.
    flag.write(defaults, true);
    EXPECT_EQ(defaults.boolValue(flag.key()), true);
    EXPECT_EQ(changes, 2);
}

TEST(SettingTest, WriteReplacesAValueOfAnotherType)
{
    UserDefaults defaults;
    defaults.set(share.key(), QStringLiteral("0.2"));
    share.write(defaults, 0.2);
    EXPECT_EQ(defaults.object(share.key()), QVariant(0.2));

    defaults.set(names.key(), QVariantList { 1 });
    names.write(defaults, { QStringLiteral("en") });
    EXPECT_EQ(defaults.stringListValue(names.key()), QStringList { QStringLiteral("en") });
}

TEST(SettingTest, ObserversHearTheirKeyWrittenOrRemovedAndNothingElse)
{
    UserDefaults defaults;
    int changes = 0;
    QObject context;
    count.observe(defaults, &context, [&changes] { ++changes; });

    defaults.set(mode.key(), QStringLiteral("manual"));
    defaults.set(count.key() + QStringLiteral(".other"), 1);
    EXPECT_EQ(changes, 0);
    defaults.set(count.key(), QStringLiteral("not a number"));
    EXPECT_EQ(changes, 1);
    defaults.remove(count.key());
    EXPECT_EQ(changes, 2);
}

TEST(SettingTest, ObservingEndsWithTheContext)
{
    UserDefaults defaults;
    int changes = 0;
    auto context = std::make_unique<QObject>();
    mode.observe(defaults, context.get(), [&changes] { ++changes; });
    context.reset();
    mode.write(defaults, QStringLiteral("manual"));
    EXPECT_EQ(changes, 0);
}

} // namespace
