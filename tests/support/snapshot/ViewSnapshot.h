#pragma once

#include "support/ManualClock.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace lirwen::test {

enum class Appearance { Light, Dark };
QString appearanceName(Appearance appearance);
std::optional<Appearance> appearanceFromName(const QString &name);

// One view in an offscreen window of a fixed size and appearance: software-rendered on the
// offscreen platform (OpenGL on a real X server), with time standing still until advance()
// moves the animation driver and the ManualClock behind FrameClock together. Any QML error
// or warning, or a font that fails to load, is a problem: ok() turns false and problems()
// holds the messages.
class ViewSnapshot {
public:
    struct Options {
        QSize size; // empty: 400 × 300, or the view's size in SnapshotCatalog::open
        Appearance appearance = Appearance::Light;
        // Invalid means the appearance's page colour.
        QColor background;
        QStringList fontPaths; // empty: the kit's fonts
    };

    explicit ViewSnapshot(Options options);
    ViewSnapshot();
    ~ViewSnapshot();
    ViewSnapshot(const ViewSnapshot &) = delete;
    ViewSnapshot &operator=(const ViewSnapshot &) = delete;

    // The type `type` of the QML module `module` ("Lirwen.Kit"), with its view models.
    bool load(const QString &module, const QString &type, const QVariantMap &initialProperties = {});
    // A QML document of its own (tests).
    bool loadData(const QByteArray &qml, const QVariantMap &initialProperties = {});

    bool ok() const { return m_problems.isEmpty(); }
    QStringList problems() const { return m_problems; }
    QString problemText() const { return m_problems.join(QLatin1Char('\n')); }

    // Fakes a case builds live as long as the snapshot when given this parent.
    QObject *owner() { return &m_owner; }
    ManualClock &clock() { return m_clock; }
    QQmlEngine &engine() { return *m_engine; }
    QQuickWindow *window() { return m_window.get(); }
    QQuickItem *root() { return m_root; }
    const Options &options() const { return m_options; }

    // The item with this objectName, or null; its rectangle in window coordinates.
    QQuickItem *item(const QString &name) const;
    QRectF geometry(const QString &name) const;
    // Every named item, in tree order.
    QList<QQuickItem *> namedItems() const;

    // Moves time on in frames of at most 16 ms, running what falls due and rendering each frame.
    void advance(int ms);
    // Pointer input at the centre of the named item (false when there is none), or at a point;
    // a frame follows each event, as it would on screen, so geometry is what is drawn.
    bool moveTo(const QString &name);
    void moveTo(QPointF point);
    bool hover(const QString &name) { return moveTo(name); }
    bool press(const QString &name);
    bool release(const QString &name);
    bool click(const QString &name);
    void press(QPointF point);
    void release(QPointF point);
    void click(QPointF point);

    // Moves time on frame by frame until the view is still: no finite animation or transition
    // running, no loader or image loading, and two frames in a row drawn alike (what is left
    // of a layout shows as a change). A view that never stops (a spinner) is settled once the
    // rest is. False, with the reason recorded as a problem, when it is not within timeoutMs.
    bool settle(int timeoutMs = 10000);

    QImage grab();

    // Called for each message while this snapshot exists.
    void record(const QString &problem) { m_problems << problem; }

private:
    bool create(QQmlComponent &component, const QVariantMap &initialProperties);
    void applyAppearance();
    void renderFrame();

    Options m_options;
    ManualClock m_clock;
    QObject m_owner;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QPointer<QQuickItem> m_root;
    QPointF m_pointer;
    QStringList m_problems;
};

} // namespace lirwen::test
