#include "platform/NotificationCenter.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lirwen;

TEST(NotificationCenterTest, PostReachesObserversSynchronouslyWithItsDetails)
{
    NotificationCenter center;
    QSignalSpy posted(&center, &NotificationCenter::posted);
    center.post(Notifications::openSettingsAtSection, { { QStringLiteral("section"), QStringLiteral("shortcuts") } });
    center.post(Notifications::openMainWindow);
    ASSERT_EQ(posted.count(), 2);
    EXPECT_EQ(posted[0][0].toString(), QStringLiteral("openSettingsAtSection"));
    EXPECT_EQ(posted[0][1].toMap().value(QStringLiteral("section")).toString(), QStringLiteral("shortcuts"));
    EXPECT_EQ(posted[1][0].toString(), QStringLiteral("openMainWindow"));
    EXPECT_TRUE(posted[1][1].toMap().isEmpty());
}

TEST(NotificationCenterTest, NamesAreTheProgramsWords)
{
    EXPECT_EQ(Notifications::openMainWindow, QStringLiteral("openMainWindow"));
    EXPECT_EQ(Notifications::openSettings, QStringLiteral("openSettings"));
    EXPECT_EQ(Notifications::triggerUpdateCheck, QStringLiteral("triggerUpdateCheck"));
}
