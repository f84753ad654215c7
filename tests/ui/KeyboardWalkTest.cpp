// Tab through every page and sheet as the catalogue draws it: each item that takes the
// keyboard is shown, lies inside the window and inside whatever clips it, and shows that it
// has the focus (the kit's ring, or a text field's caret).
#include "support/snapshot/SnapshotCatalog.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace lirwen::test;

namespace {

struct WalkCase {
    const char *view;
    const char *snapshotCase;
};

std::ostream &operator<<(std::ostream &out, const WalkCase &c)
{
    return out << c.view << '-' << c.snapshotCase;
}

bool shown(const QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (!item->isVisible() || item->opacity() <= 0.01)
            return false;
    }
    return true;
}

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// A visible ring belonging to the item: inside it, or naming it as its control.
bool hasShownRing(QQuickItem *focused, QQuickItem *item)
{
    if (item->objectName() == QStringLiteral("focusRing") && shown(item)
        && (item->property("control").value<QQuickItem *>() == focused || focused->isAncestorOf(item)))
        return true;
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.begin(), children.end(), [&](QQuickItem *c) { return hasShownRing(focused, c); });
}

// A text field shows its focus by its caret.
bool showsCaret(const QQuickItem *focused)
{
    return (focused->inherits("QQuickTextInput") || focused->inherits("QQuickTextEdit"))
        && focused->property("cursorVisible").toBool();
}

// WCAG's contrast ratio of two opaque colours: 1 (none) to 21.
double contrast(QColor a, QColor b)
{
    const auto luminance = [](QColor c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The best contrast between a band of the shown ring and the switch's track, read from the
// drawn window just above the track's middle: the ring's bands lie 1 and 3 pixels out.
double ringContrastAgainstTrack(const QImage &image, QQuickItem *track)
{
    const double scale = image.devicePixelRatio();
    const QRectF r = track->mapRectToScene(QRectF(0, 0, track->width(), track->height()));
    const auto at = [&](double x, double y) { return image.pixelColor(QPoint(int(x * scale), int(y * scale))); };
    const double x = r.center().x();
    const QColor fill = at(x, r.top() + 1.5);
    return std::max(contrast(at(x, r.top() - 1), fill), contrast(at(x, r.top() - 3), fill));
}

// A switch reached by Tab: its ring stands out from its track both off and on (Space flips
// it and flips it back).
void expectRingContrastsInBothStates(ViewSnapshot &snapshot, QQuickItem *focused, const std::string &what)
{
    QQuickItem *track = nullptr;
    for (QQuickItem *child : focused->findChildren<QQuickItem *>())
        if (child->objectName() == QStringLiteral("switchTrack"))
            track = child;
    if (!track)
        return;
    for (int flip = 0; flip < 2; ++flip) {
        const bool on = focused->property("checked").toBool();
        EXPECT_GE(ringContrastAgainstTrack(snapshot.grab(), track), 3.0)
            << what << (on ? " on" : " off") << ": the ring does not stand out from the track";
        QTest::keyClick(snapshot.window(), Qt::Key_Space);
        snapshot.advance(400); // the track's colour animation
    }
}

QString describe(QQuickItem *item)
{
    QString name = item->objectName();
    if (QAccessibleInterface *node = QAccessible::queryAccessibleInterface(item))
        name += QStringLiteral(" \"%1\"").arg(node->text(QAccessible::Name));
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(item->metaObject()->className()), name);
}

class KeyboardWalkTest : public ::testing::TestWithParam<WalkCase> { };

TEST_P(KeyboardWalkTest, EveryItemTabReachesIsShownInsideTheWindowWithItsFocus)
{
    const WalkCase &c = GetParam();
    const SnapshotCatalog catalog = snapshotCatalog();
    auto snapshot = catalog.open(QString::fromLatin1(c.view), QString::fromLatin1(c.snapshotCase));
    ASSERT_TRUE(snapshot) << "no such case";
    ASSERT_TRUE(snapshot->ok()) << snapshot->problemText().toStdString();
    QQuickWindow *window = snapshot->window();
    window->requestActivate();
    snapshot->advance(400);
    const QRectF bounds = QRectF(QPointF(0, 0), QSizeF(window->size())).adjusted(-1, -1, 1, 1);

    QSet<QQuickItem *> seen;
    int reached = 0;
    for (int i = 0; i < 120; ++i) {
        QQuickItem *before = window->activeFocusItem();
        QTest::keyClick(window, Qt::Key_Tab);
        snapshot->advance(250); // scrolling into view and rings fading in
        QQuickItem *focused = window->activeFocusItem();
        // Back at the start, or Tab went nowhere.
        if (!focused || focused == before || seen.contains(focused))
            break;
        seen.insert(focused);
        ++reached;
        const std::string what = describe(focused).toStdString();
        EXPECT_TRUE(shown(focused) && focused->width() > 0 && focused->height() > 0) << what << " is hidden";
        const QRectF r = sceneRect(focused);
        EXPECT_TRUE(bounds.contains(r)) << what << " at " << r.x() << "," << r.y() << " " << r.width() << "x"
                                        << r.height() << " outside the window";
        // Scrolled into sight: its centre lies inside every ancestor that clips it.
        for (const QQuickItem *a = focused->parentItem(); a; a = a->parentItem()) {
            if (a->clip()) {
                EXPECT_TRUE(sceneRect(a).contains(r.center()))
                    << what << " clipped away by " << a->objectName().toStdString();
            }
        }
        EXPECT_TRUE(hasShownRing(focused, window->contentItem()) || showsCaret(focused)) << what << " shows no focus";
        if (focused->inherits("QQuickSwitch"))
            expectRingContrastsInBothStates(*snapshot, focused, what);
        if (const QString folder = qEnvironmentVariable("PELKO_SNAPSHOT_DIR"); !folder.isEmpty())
            snapshot->grab().save(QStringLiteral("%1/Walk-%2-%3-%4.png")
                                      .arg(folder, QString::fromLatin1(c.view), QString::fromLatin1(c.snapshotCase))
                                      .arg(reached, 2, 10, QLatin1Char('0')));
    }
    EXPECT_GT(reached, 0) << "Tab reached nothing";
    EXPECT_TRUE(snapshot->ok()) << snapshot->problemText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(PagesAndSheets, KeyboardWalkTest,
    ::testing::Values(WalkCase { "ui.mainWindow", "home" }, WalkCase { "ui.mainWindow", "history" },
        WalkCase { "ui.mainWindow", "dictionary" }, WalkCase { "ui.mainWindow", "knowledge" },
        WalkCase { "ui.mainWindow", "settingsGeneral" }, WalkCase { "ui.mainWindow", "settingsDictation" },
        WalkCase { "ui.mainWindow", "settingsSystem" }, WalkCase { "ui.mainWindow", "settingsFullAccess" },
        WalkCase { "ui.mainWindow", "accountSignedIn" }, WalkCase { "ui.mainWindow", "feedbackForm" },
        WalkCase { "ui.mainWindow", "confirmSignOut" }, WalkCase { "ui.mainWindow", "confirmDelete" },
        WalkCase { "ui.quickFixSettings", "default" }, WalkCase { "ui.dictationSettings", "languagePicker" },
        WalkCase { "ui.dictationSettings", "microphonePicker" }, WalkCase { "dictionary.page", "addSheet" },
        WalkCase { "dictionary.page", "editTerm" }, WalkCase { "dictionary.page", "editRule" },
        WalkCase { "dictionary.page", "importSheet" }, WalkCase { "dictionary.page", "deleteLong" },
        WalkCase { "knowledge.page", "entries" }, WalkCase { "onboarding.flow", "sign-in" },
        WalkCase { "onboarding.flow", "permissions" }, WalkCase { "onboarding.flow", "microphone" },
        WalkCase { "onboarding.flow", "language" }, WalkCase { "onboarding.flow", "shortcut" },
        WalkCase { "onboarding.flow", "shortcut-modal" }, WalkCase { "onboarding.flow", "learn-message" },
        WalkCase { "onboarding.flow", "learn-email" }, WalkCase { "onboarding.microphone", "sheet" },
        WalkCase { "onboarding.allSet", "guest" }, WalkCase { "onboarding.allSet", "sheet" },
        WalkCase { "onboarding.emailForms", "sign-in" }, WalkCase { "onboarding.emailForms", "sign-up" },
        WalkCase { "onboarding.emailForms", "reset-password" }, WalkCase { "onboarding.signIn", "initial" },
        WalkCase { "shell.softwareUpdate", "available" }, WalkCase { "shell.softwareUpdate", "error" }),
    [](const auto &info) {
        std::string name = std::string(info.param.view) + "_" + info.param.snapshotCase;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

} // namespace
