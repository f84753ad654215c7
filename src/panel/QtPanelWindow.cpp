#include "panel/QtPanelWindow.h"

#include "kit/ViewSetup.h"
#include "panel/RecordingPanelRootModel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>

namespace lirwen {

QtPanelWindow::QtPanelWindow(QQmlEngine &engine, RecordingPanelRootModel &model)
    : m_window(std::make_unique<QQuickWindow>())
{
    m_window->setFlags(flags);
    m_window->setColor(Qt::transparent);
    m_window->resize(recordingPanelWidth, recordingPanelHeight);
    m_window->setMinimumSize(m_window->size());
    m_window->setMaximumSize(m_window->size());
    m_window->setTitle(QStringLiteral("Pelko recording panel"));
    auto *object = createView(engine, QUrl(QStringLiteral("qrc:/Lirwen/Panel/RecordingPanelRootView.qml")),
        { { QStringLiteral("model"), QVariant::fromValue(&model) } });
    m_content = qobject_cast<QQuickItem *>(object);
    if (m_content)
        m_content->setParentItem(m_window->contentItem());
    else
        delete object;
}

QtPanelWindow::~QtPanelWindow()
{
    delete m_content;
}

QRect QtPanelWindow::frame() const
{
    return QRect(m_window->position(), QSize(recordingPanelWidth, recordingPanelHeight));
}

void QtPanelWindow::moveTo(QPoint origin)
{
    m_window->setPosition(origin);
}

void QtPanelWindow::showAndRaise()
{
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
