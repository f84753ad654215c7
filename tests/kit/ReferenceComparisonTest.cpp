#include "support/snapshot/ImageChecks.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lirwen::test;

namespace {

// A page with a button-sized block and a line of grey "text".
QImage page(QPoint block = QPoint(60, 40))
{
    QImage image(320, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(block, QSize(80, 28)), QColor(0, 122, 255));
    painter.fillRect(QRect(20, 120, 200, 10), QColor(60, 60, 60));
    return image;
}

class ReferenceComparisonTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(page().save(reference)); }
    QTemporaryDir dir;
    const QString reference = dir.filePath(QStringLiteral("view.case-light.png"));
};

TEST_F(ReferenceComparisonTest, StraySpecklesPassAndTheSameImageLeavesNoFiles)
{
    QImage image = page();
    // Antialiasing and hinting: single pixels a little or wholly off, here and there.
    for (const QPoint p : { QPoint(5, 5), QPoint(100, 150), QPoint(300, 10), QPoint(61, 41), QPoint(150, 125) })
        image.setPixelColor(p, QColor(200, 30, 30));
    image.setPixelColor(QPoint(30, 122), QColor(90, 90, 90)); // within the tolerance
    EXPECT_TRUE(looksLike(image, reference, {}, dir.path()));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("view.case-light.actual.png"))));
}

TEST_F(ReferenceComparisonTest, AControlMovedByAPixelFailsAndLeavesTheActualAndTheDifference)
{
    const ::testing::AssertionResult result = looksLike(page(QPoint(61, 40)), reference, {}, dir.path());
    ASSERT_FALSE(result);
    const QString actual = dir.filePath(QStringLiteral("view.case-light.actual.png"));
    const QString difference = dir.filePath(QStringLiteral("view.case-light.diff.png"));
    EXPECT_NE(std::string(result.message()).find(actual.toStdString()), std::string::npos) << result.message();
    EXPECT_NE(std::string(result.message()).find(difference.toStdString()), std::string::npos);
    EXPECT_EQ(QImage(actual).convertToFormat(QImage::Format_ARGB32), page(QPoint(61, 40)));
    // The moved edges are red on the faded reference.
    const QImage diff(difference);
    EXPECT_EQ(diff.pixelColor(60, 50), QColor(255, 0, 0));
    EXPECT_EQ(diff.pixelColor(140, 50), QColor(255, 0, 0));
    EXPECT_NE(diff.pixelColor(100, 50), QColor(255, 0, 0));
}

TEST_F(ReferenceComparisonTest, AWordGoneOrAnotherSizeFails)
{
    QImage image = page();
    QPainter(&image).fillRect(QRect(20, 120, 40, 10), Qt::white);
    EXPECT_FALSE(looksLike(image, reference, {}, dir.path()));
    EXPECT_FALSE(looksLike(page().copy(0, 0, 320, 199), reference, {}, dir.path()));
    EXPECT_FALSE(looksLike(page(), dir.filePath(QStringLiteral("missing.png")), {}, dir.path()));
}

TEST(ViewSettling, WaitsForAnAnimationAndABehaviorToEnd)
{
    ViewSnapshot snapshot;
    ASSERT_TRUE(snapshot.loadData("import QtQuick\n"
                                  "Item {\n"
                                  "  Rectangle { objectName: 'fading'; width: 10; height: 10; opacity: 0\n"
                                  "    NumberAnimation on opacity { to: 1; duration: 600 } }\n"
                                  "  Rectangle { objectName: 'sliding'; width: 10; height: 10; x: 0\n"
                                  "    Behavior on x { NumberAnimation { duration: 400 } }\n"
                                  "    Component.onCompleted: x = 200 }\n"
                                  "}\n"))
        << snapshot.problemText().toStdString();
    ASSERT_TRUE(snapshot.settle()) << snapshot.problemText().toStdString();
    EXPECT_EQ(snapshot.item(QStringLiteral("fading"))->opacity(), 1);
    EXPECT_EQ(snapshot.item(QStringLiteral("sliding"))->x(), 200);
}

TEST(ViewSettling, AnEndlessSpinnerStillSettles)
{
    ViewSnapshot snapshot;
    ASSERT_TRUE(snapshot.loadData("import QtQuick\n"
                                  "Rectangle { width: 40; height: 40\n"
                                  "  RotationAnimation on rotation { from: 0; to: 360; duration: 900;\n"
                                  "    loops: Animation.Infinite } }\n"));
    EXPECT_TRUE(snapshot.settle()) << snapshot.problemText().toStdString();
}

TEST(ViewSettling, AViewThatNeverSettlesFailsAndSaysWhy)
{
    ViewSnapshot snapshot;
    ASSERT_TRUE(snapshot.loadData("import QtQuick\n"
                                  "Rectangle { objectName: 'slow'; width: 40; height: 40\n"
                                  "  NumberAnimation on x { to: 300; duration: 60000 } }\n"));
    EXPECT_FALSE(snapshot.settle(500));
    EXPECT_NE(snapshot.problemText().indexOf(QStringLiteral("did not settle within 500 ms")), -1)
        << snapshot.problemText().toStdString();
    EXPECT_NE(snapshot.problemText().indexOf(QStringLiteral("in slow")), -1) << snapshot.problemText().toStdString();
}

} // namespace
