#include "kit/DialogWindow.h"

#include "kit/ViewSetup.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <algorithm>

namespace lirwen {

DialogWindow::DialogWindow(QQmlEngine &engine, const QUrl &view, const QVariantMap &properties, QSize size)
    : m_window(std::make_unique<QQuickWindow>())
{
    // A title and a close button only: the window manager offers no minimise or maximise.
    m_window->setFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_window->resize(size);
    QObject *object = createView(engine, view, properties);
    m_content = qobject_cast<QQuickItem *>(object);
    if (!m_content) {
        delete object;
        return;
    }
    m_content->setParentItem(m_window->contentItem());
    m_content->setSize(m_window->size());
    QObject::connect(m_window.get(), &QWindow::widthChanged, m_content, [this](int w) { m_content->setWidth(w); });
    QObject::connect(m_window.get(), &QWindow::heightChanged, m_content, [this](int h) { m_content->setHeight(h); });
}

DialogWindow::~DialogWindow()
{
    delete m_content;
}

void DialogWindow::present(QWindow *mainWindow)
{
    const bool overMain = mainWindow && mainWindow->isVisible();
    m_window->setTransientParent(overMain ? mainWindow : nullptr);
    QScreen *screen = overMain ? mainWindow->screen() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        m_window->setScreen(screen);
        const QRect placed = placement(m_window->size(),
            overMain ? std::optional<QRect>(mainWindow->frameGeometry()) : std::nullopt, screen->availableGeometry());
        m_window->setPosition(placed.topLeft());
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

QRect DialogWindow::placement(QSize size, std::optional<QRect> over, QRect workArea)
{
    const QRect around = over ? *over : workArea;
    QRect placed(
        QPoint(around.x() + (around.width() - size.width()) / 2, around.y() + (around.height() - size.height()) / 2),
        size);
    if (workArea.isEmpty())
        return placed;
    placed.moveLeft(
        std::clamp(placed.left(), workArea.left(), std::max(workArea.left(), workArea.right() + 1 - size.width())));
    placed.moveTop(
        std::clamp(placed.top(), workArea.top(), std::max(workArea.top(), workArea.bottom() + 1 - size.height())));
    return placed;
}

} // namespace lirwen
