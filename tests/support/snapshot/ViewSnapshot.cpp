// QTest's mouse helpers name the application through qApp, which is a cast to QApplication
// wherever Qt Widgets is linked; the views are drawn under a QGuiApplication.
#undef QT_WIDGETS_LIB
#include "support/snapshot/ViewSnapshot.h"

#include "kit/PelkoPalette.h"
#include "kit/Theme.h"
#include "kit/ViewSetup.h"

#include <QAnimationDriver>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QSGRendererInterface>
#include <QStyleHints>
#include <QTest>

namespace lirwen::test {

namespace {

// Time for every animation, Timer and FrameAnimation of the process; it moves only when a
// snapshot advances.
// Like Qt's own driver its time counts from its latest start: the animation timer restarts
// its count whenever animations begin again after a pause.
class ManualAnimationDriver final : public QAnimationDriver {
public:
    qint64 elapsed() const override { return m_elapsed - m_startedAt; }
    void step(int ms)
    {
        m_elapsed += ms;
        // Only a running driver ticks, as Qt's own: a tick makes Qt start a stopped driver
        // even with no animation left, and the next animation then began with a first step as
        // long as all the time since.
        if (isRunning())
            advance();
    }

protected:
    void start() override
    {
        m_startedAt = m_elapsed;
        QAnimationDriver::start();
    }

private:
    qint64 m_elapsed = 0;
    qint64 m_startedAt = 0;
};

ManualAnimationDriver &animationDriver()
{
    static ManualAnimationDriver *driver = [] {
        auto *d = new ManualAnimationDriver;
        d->install();
        return d;
    }();
    return *driver;
}

QList<ViewSnapshot *> &liveSnapshots()
{
    static QList<ViewSnapshot *> snapshots;
    return snapshots;
}

QtMessageHandler previousHandler = nullptr;

// Qt's note that a font of the fallback chain lacks a script (native language names in
// scripts the machine has no font for) says nothing about the view.
bool isFontCoverageNote(const QString &message)
{
    return message.trimmed().startsWith(QLatin1String("OpenType support missing for"));
}

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && !liveSnapshots().isEmpty() && !isFontCoverageNote(message))
        liveSnapshots().last()->record(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

QStringList loadFontsOnce(const QStringList &paths)
{
    static QHash<QString, bool> loaded;
    QStringList failed;
    for (const QString &path : paths) {
        if (!loaded.contains(path))
            loaded.insert(path, loadKitFonts({ path }).isEmpty());
        if (!loaded.value(path))
            failed << path;
    }
    return failed;
}

// What still moves or loads in the view, described for a failure; empty when nothing does.
// Objects are reached through the tree of visible items and each item's own non-visual
// children (an animation in a Behavior or a Transition), as delegates have no object parent.
struct Unsettled {
    QStringList finite;
    QStringList endless; // infinite animations and repeating timers: never done
    QStringList loading;
};

QString describeObject(const QObject *object)
{
    const QString text = QString::fromLatin1(object->metaObject()->className());
    for (const QObject *at = object; at;) {
        if (!at->objectName().isEmpty())
            return text + QStringLiteral(" in ") + at->objectName();
        const auto *item = qobject_cast<const QQuickItem *>(at);
        at = at->parent() ? at->parent() : (item ? item->parentItem() : nullptr);
    }
    return text;
}

void collectUnsettled(QObject *object, Unsettled &out)
{
    // What a hidden item runs does not reach the picture.
    if (auto *item = qobject_cast<QQuickItem *>(object); item && !item->isVisible())
        return;
    const bool running = object->property("running").toBool();
    if (running && (object->inherits("QQuickAbstractAnimation") || object->inherits("QQuickTransition"))) {
        // Animation.Infinite is negative.
        const QVariant loops = object->property("loops");
        if (loops.isValid() && loops.toInt() < 0)
            out.endless << describeObject(object);
        else
            out.finite << describeObject(object);
    } else if (running && object->inherits("QQuickFrameAnimation")) {
        out.endless << describeObject(object);
    } else if (running && object->inherits("QQmlTimer")) {
        if (object->property("repeat").toBool())
            out.endless << describeObject(object);
        else
            out.finite << describeObject(object);
    }
    if (object->inherits("QQuickLoader") || object->inherits("QQuickImageBase")) {
        // Loader.Loading and Image.Loading are both 2.
        if (object->property("status").toInt() == 2)
            out.loading << describeObject(object);
    }
    for (QObject *child : object->children()) {
        if (!qobject_cast<QQuickItem *>(child))
            collectUnsettled(child, out);
    }
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems())
            collectUnsettled(child, out);
    }
}

void collectNamed(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (!item->objectName().isEmpty())
        out << item;
    for (QQuickItem *child : item->childItems())
        collectNamed(child, out);
}

} // namespace

QString appearanceName(Appearance appearance)
{
    return appearance == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
}

std::optional<Appearance> appearanceFromName(const QString &name)
{
    if (name == QLatin1String("light"))
        return Appearance::Light;
    if (name == QLatin1String("dark"))
        return Appearance::Dark;
    return std::nullopt;
}

ViewSnapshot::ViewSnapshot()
    : ViewSnapshot(Options {})
{
}

ViewSnapshot::ViewSnapshot(Options options)
    : m_options(std::move(options))
{
    if (m_options.size.isEmpty())
        m_options.size = QSize(400, 300);
    // Before this snapshot listens: a window made earlier in the process (another fixture's)
    // makes Qt say the graphics choice comes too late, which is no fault of the view.
    static const bool prepared = [] {
        // The GUI-thread loop: a render thread would drive animations with a driver of its own.
        qputenv("QSG_RENDER_LOOP", "basic");
        prepareViewRendering();
        const bool software = QGuiApplication::platformName() == QLatin1String("offscreen");
        QQuickWindow::setGraphicsApi(software ? QSGRendererInterface::Software : QSGRendererInterface::OpenGL);
        animationDriver();
        // The caret blinks on a timer of real time: steady, a field draws the same however
        // long the machine took to get there.
        QGuiApplication::styleHints()->setCursorFlashTime(0);
        return true;
    }();
    Q_UNUSED(prepared);

    if (liveSnapshots().isEmpty())
        previousHandler = qInstallMessageHandler(recordMessage);
    liveSnapshots() << this;

    const QStringList fonts = m_options.fontPaths.isEmpty() ? kitFontPaths() : m_options.fontPaths;
    for (const QString &failed : loadFontsOnce(fonts))
        record(QStringLiteral("Font not loaded: %1").arg(failed));

    m_engine = std::make_unique<QQmlEngine>();
    m_engine->setOutputWarningsToStandardError(false);
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, &m_owner, [this](const QList<QQmlError> &warnings) {
        for (const QQmlError &warning : warnings)
            record(warning.toString());
    });
    prepareViewEngine(*m_engine, m_clock);

    if (!m_options.background.isValid()) {
        if (m_options.appearance == Appearance::Dark) {
            Theme theme(nullptr);
            theme.setDark(true);
            m_options.background = PelkoPalette(&theme).windowBackground();
        } else {
            m_options.background = PelkoPalette(nullptr).appPageBackground();
        }
    }
    m_window = std::make_unique<QQuickWindow>();
    m_window->setColor(m_options.background);
    m_window->resize(m_options.size);
    m_window->setFlag(Qt::FramelessWindowHint);
}

ViewSnapshot::~ViewSnapshot()
{
    delete m_root;
    m_window.reset();
    m_engine.reset();
    liveSnapshots().removeAll(this);
    if (liveSnapshots().isEmpty())
        qInstallMessageHandler(previousHandler);
}

bool ViewSnapshot::load(const QString &module, const QString &type, const QVariantMap &initialProperties)
{
    const QString document = QStringLiteral("import %1\n%2 {}\n").arg(module, type);
    return loadData(document.toUtf8(), initialProperties);
}

bool ViewSnapshot::loadData(const QByteArray &qml, const QVariantMap &initialProperties)
{
    QQmlComponent component(m_engine.get());
    component.setData(qml, QUrl(QStringLiteral("qrc:/snapshot/View.qml")));
    return create(component, initialProperties);
}

void ViewSnapshot::applyAppearance()
{
    Theme::forEngine(m_engine.get())->setDark(m_options.appearance == Appearance::Dark);
}

bool ViewSnapshot::create(QQmlComponent &component, const QVariantMap &initialProperties)
{
    if (component.isError()) {
        for (const QQmlError &error : component.errors())
            record(error.toString());
        return false;
    }
    applyAppearance();
    QObject *object = component.createWithInitialProperties(initialProperties, m_engine->rootContext());
    if (component.isError() || !object) {
        for (const QQmlError &error : component.errors())
            record(error.toString());
        delete object;
        return false;
    }
    m_root = qobject_cast<QQuickItem *>(object);
    if (!m_root) {
        record(QStringLiteral("The view's root is not an Item"));
        delete object;
        return false;
    }
    m_root->setParentItem(m_window->contentItem());
    m_root->setSize(m_options.size);
    m_window->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        if (!QTest::qWaitForWindowExposed(m_window.get(), 10000))
            record(QStringLiteral("The window was not exposed"));
    }
    // The pointer starts outside the view, wherever an earlier view or the platform left it:
    // a hover state is drawn only where a case puts the pointer.
    moveTo(QPointF(-10, -10));
    advance(0);
    return ok();
}

QQuickItem *ViewSnapshot::item(const QString &name) const
{
    for (QQuickItem *candidate : namedItems()) {
        if (candidate->objectName() == name)
            return candidate;
    }
    return nullptr;
}

QList<QQuickItem *> ViewSnapshot::namedItems() const
{
    QList<QQuickItem *> items;
    if (m_window)
        collectNamed(m_window->contentItem(), items);
    return items;
}

QRectF ViewSnapshot::geometry(const QString &name) const
{
    const QQuickItem *found = item(name);
    if (!found)
        return {};
    return found->mapRectToScene(QRectF(0, 0, found->width(), found->height()));
}

void ViewSnapshot::advance(int ms)
{
    int left = ms;
    do {
        const int step = std::min(left, 16);
        m_clock.advance(std::chrono::milliseconds(step));
        animationDriver().step(step);
        QCoreApplication::processEvents();
        renderFrame();
        left -= step;
    } while (left > 0);
    QCoreApplication::processEvents();
}

void ViewSnapshot::renderFrame()
{
    // The platform asks for a frame on a timer of real time, so without this whether layouts
    // have been polished (and items moved to where they are drawn) when a test reads
    // geometry or puts the pointer down would depend on the machine's speed.
    if (!m_window || !m_window->isVisible())
        return;
    QEvent updateRequest(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(m_window.get(), &updateRequest);
}

bool ViewSnapshot::moveTo(const QString &name)
{
    const QRectF rect = geometry(name);
    if (!item(name))
        return false;
    moveTo(rect.center());
    return true;
}

void ViewSnapshot::moveTo(QPointF point)
{
    m_pointer = point;
    // Qt drops a move to where the pointer already is (also in an earlier window): step aside first.
    QTest::mouseMove(m_window.get(), point.toPoint() + QPoint(1, 1));
    QTest::mouseMove(m_window.get(), point.toPoint());
    QCoreApplication::processEvents();
    renderFrame();
}

void ViewSnapshot::press(QPointF point)
{
    m_pointer = point;
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, point.toPoint());
    QCoreApplication::processEvents();
    renderFrame();
}

void ViewSnapshot::release(QPointF point)
{
    m_pointer = point;
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, point.toPoint());
    QCoreApplication::processEvents();
    renderFrame();
}

void ViewSnapshot::click(QPointF point)
{
    press(point);
    release(point);
}

bool ViewSnapshot::press(const QString &name)
{
    if (!item(name))
        return false;
    press(geometry(name).center());
    return true;
}

bool ViewSnapshot::release(const QString &name)
{
    if (!item(name))
        return false;
    release(geometry(name).center());
    return true;
}

bool ViewSnapshot::click(const QString &name)
{
    if (!item(name))
        return false;
    click(geometry(name).center());
    return true;
}

bool ViewSnapshot::settle(int timeoutMs)
{
    constexpr int frameMs = 16;
    // A view whose picture stays the same this long is still, whatever timer runs behind it.
    constexpr int stillMs = 320;
    // Something that never ends (a spinner, a repeating timer) leaves the rest this long to end.
    constexpr int endlessGraceMs = 2000;
    QImage previous;
    int stillFor = -1; // how long the picture has not changed; -1: it just did
    Unsettled state;
    for (int waited = 0; waited <= timeoutMs; waited += frameMs) {
        state = {};
        if (m_window)
            collectUnsettled(m_window->contentItem(), state);
        if (state.finite.isEmpty() && state.loading.isEmpty()) {
            const QImage image = grab();
            stillFor = !previous.isNull() && image == previous ? (stillFor < 0 ? 0 : stillFor + frameMs) : -1;
            // Qt stops the animation driver once no animation, Behavior or Timer is left.
            if (stillFor >= 0 && !animationDriver().isRunning())
                return true;
            if (stillFor >= stillMs || (!state.endless.isEmpty() && waited >= endlessGraceMs))
                return true;
            previous = image;
        } else {
            previous = {};
            stillFor = -1;
        }
        advance(frameMs);
    }
    QStringList reasons;
    if (!state.finite.isEmpty())
        reasons << QStringLiteral("animations or timers running: ") + state.finite.join(QStringLiteral(", "));
    if (!state.loading.isEmpty())
        reasons << QStringLiteral("still loading: ") + state.loading.join(QStringLiteral(", "));
    if (reasons.isEmpty())
        reasons << QStringLiteral("the picture still changes from frame to frame");
    record(QStringLiteral("The view did not settle within %1 ms: %2")
               .arg(timeoutMs)
               .arg(reasons.join(QStringLiteral("; "))));
    return false;
}

QImage ViewSnapshot::grab()
{
    QImage image = m_window->grabWindow();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace lirwen::test
