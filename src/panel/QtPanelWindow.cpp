#include "panel/QtPanelWindow.h"

#include "kit/ViewSetup.h"
#include "panel/QuickFixStatusPanel.h"
#include "panel/RecordingPanelRootModel.h"
#include "platform/FloatingWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>

namespace lirwen {

namespace {

void collectSurfaces(const QQuickItem *item, QList<PanelSurface> &surfaces)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (item->objectName().endsWith(QLatin1String("Background"))) {
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        surfaces.append({ rect, item->property("radius").toDouble() });
    }
    for (const QQuickItem *child : item->childItems())
        collectSurfaces(child, surfaces);
}

// The region in the window's native pixels, which the X shapes take: under a scale factor the
// logical outline would cut the drawn window to its unscaled size.
QRegion nativeRegion(const QRegion &region, qreal ratio)
{
    if (qFuzzyCompare(ratio, 1.0))
        return region;
    QRegion scaled;
    for (const QRect &rect : region) {
        const QRectF native(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio);
        scaled += native.toAlignedRect();
    }
    return scaled;
}

} // namespace

QtPanelWindow::QtPanelWindow(QQmlEngine &engine, RecordingPanelRootModel &model, CompositorCheck hasCompositor)
    : QtPanelWindow(engine, QUrl(QStringLiteral("qrc:/Lirwen/Panel/RecordingPanelRootView.qml")),
        { { QStringLiteral("model"), QVariant::fromValue(&model) } }, QSize(recordingPanelWidth, recordingPanelHeight),
        QStringLiteral("Pelko recording panel"), std::move(hasCompositor))
{
}

QtPanelWindow::QtPanelWindow(QQmlEngine &engine, const QUrl &view, const QVariantMap &properties, QSize size,
    const QString &title, CompositorCheck hasCompositor)
    : m_window(std::make_unique<QQuickWindow>())
    , m_engine(engine)
    , m_view(view)
    , m_properties(properties)
    , m_hasCompositor(hasCompositor ? std::move(hasCompositor) : &FloatingWindow::hasCompositingManager)
{
    m_window->setFlags(flags);
    // An ARGB visual, so that a compositing manager started later draws it transparent too.
    QSurfaceFormat format = m_window->format();
    format.setAlphaBufferSize(8);
    m_window->setFormat(format);
    m_window->setColor(Qt::transparent);
    resize(size);
    m_window->setTitle(title);
    // Every frame the content may have moved or changed its surfaces; a change only is sent.
    QObject::connect(m_window.get(), &QQuickWindow::afterAnimating, m_window.get(), [this] { updateShape(); });
}

bool QtPanelWindow::loadContent()
{
    if (m_content || m_viewFailed)
        return m_content != nullptr;
    QObject *object = createView(m_engine, m_view, m_properties);
    m_content = qobject_cast<QQuickItem *>(object);
    if (!m_content) {
        delete object;
        m_viewFailed = true;
        return false;
    }
    m_content->setParentItem(m_window->contentItem());
    m_content->setSize(m_window->size());
    return true;
}

QList<PanelSurface> QtPanelWindow::surfaces() const
{
    QList<PanelSurface> list;
    if (m_content)
        collectSurfaces(m_content, list);
    return list;
}

void QtPanelWindow::updateShape()
{
    const QRegion shape = panelShapeRegion(surfaces());
    if (m_shapeApplied && shape == m_shape)
        return;
    m_shape = shape;
    m_shapeApplied = true;
    const QRegion native = nativeRegion(shape, m_window->devicePixelRatio());
    FloatingWindow::setInputShape(*m_window, native);
    FloatingWindow::setBoundingShape(*m_window, m_bounded ? std::optional(native) : std::nullopt);
}

QtPanelWindow::~QtPanelWindow()
{
    delete m_content;
}

QRect QtPanelWindow::frame() const
{
    return QRect(m_window->position(), m_window->size());
}

void QtPanelWindow::resize(QSize size)
{
    m_window->setMinimumSize(size);
    m_window->setMaximumSize(size);
    m_window->resize(size);
    if (m_content)
        m_content->setSize(size);
}

void QtPanelWindow::moveTo(QPoint origin)
{
    m_window->setPosition(origin);
}

void QtPanelWindow::showAndRaise()
{
    loadContent();
    // A compositing manager may have come or gone since the last show.
    const bool bounded = !m_hasCompositor();
    if (bounded != m_bounded || !m_shapeApplied) {
        m_bounded = bounded;
        m_shapeApplied = false;
        updateShape();
    }
    // show() maps it; an override-redirect window takes no focus, and nothing here asks for it.
    m_window->show();
    m_window->raise();
}

void QtPanelWindow::hide()
{
    m_window->hide();
}

bool QtPanelWindow::isShown() const
{
    return m_window->isVisible();
}

std::unique_ptr<QtPanelWindow> makeQuickFixStatusWindow(QQmlEngine &engine, QuickFixStatusPanel &panel)
{
    return std::make_unique<QtPanelWindow>(engine, QUrl(QStringLiteral("qrc:/Lirwen/Panel/QuickFixStatusRootView.qml")),
        QVariantMap { { QStringLiteral("model"), QVariant::fromValue(&panel.model()) },
            { QStringLiteral("panel"), QVariant::fromValue(static_cast<QObject *>(&panel)) } },
        QSize(QuickFixStatusPanel::width, QuickFixStatusPanel::pillHeight), QStringLiteral("Pelko quick fix"));
}

QList<PanelScreens::Screen> QtPanelScreens::screens() const
{
    QList<Screen> list;
    for (const QScreen *screen : QGuiApplication::screens())
        list.append({ screen->geometry(), screen->availableGeometry() });
    return list;
}

std::optional<QPoint> QtPanelScreens::pointer() const
{
    if (QGuiApplication::screens().isEmpty())
        return std::nullopt;
    return QCursor::pos();
}

std::optional<PanelScreens::Screen> QtPanelScreens::mainScreen() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return Screen { screen->geometry(), screen->availableGeometry() };
}

} // namespace lirwen
