// The history card as drawn: what its text area shows through a change of the display mode.
#include "support/snapshot/SnapshotCatalog.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

// A switch to the original, plain and with the field's text around it: the formatted text
// stays on screen while the original fades in over it, then only the original is left.
TEST(DictationRowView, AModeChangeCrossFadesIntoTheNewText)
{
    const SnapshotCatalog catalog = snapshotCatalog();
    const SnapshotView *view = catalog.view(QStringLiteral("ui.row"));
    ASSERT_TRUE(view);
    for (const auto &[name, textItem] :
        { std::pair { "textHovered", "dictationText" }, std::pair { "connectedFormatted", "styledText" } }) {
        SCOPED_TRACE(name);
        auto snapshot = SnapshotCatalog::open(*view, *SnapshotCatalog::findCase(*view, QString::fromLatin1(name)), {});
        ASSERT_TRUE(snapshot->ok()) << snapshot->problemText().toStdString();
        snapshot->advance(400);
        QQuickItem *text = snapshot->item(QString::fromLatin1(textItem));
        QQuickItem *leaving = snapshot->item(QStringLiteral("leavingText"));
        QQuickItem *track = snapshot->item(QStringLiteral("switchTrack"));
        ASSERT_TRUE(text && leaving && track);
        ASSERT_FALSE(leaving->isVisible());
        const QString formatted = text->property("text").toString();
        ASSERT_TRUE(formatted.contains(QStringLiteral("Let's move")));

        const QRectF switchRect = snapshot->geometry(QStringLiteral("switchTrack"));
        QTest::mouseClick(snapshot->window(), Qt::LeftButton, {},
            QPointF(switchRect.left() + switchRect.width() * 0.75, switchRect.center().y()).toPoint());
        snapshot->advance(100);
        EXPECT_TRUE(leaving->isVisible());
        EXPECT_EQ(leaving->property("text").toString(), formatted);
        EXPECT_LT(text->opacity(), 1);

        snapshot->advance(400);
        EXPECT_FALSE(leaving->isVisible());
        EXPECT_TRUE(text->isVisible());
        EXPECT_EQ(text->opacity(), 1);
        EXPECT_TRUE(text->property("text").toString().contains(QStringLiteral("lets move")));
        EXPECT_TRUE(snapshot->ok()) << snapshot->problemText().toStdString();
    }
}

} // namespace
