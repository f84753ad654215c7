#include "shell/AlertPresenter.h"

#include "kit/DialogWindow.h"

#include <QEventLoop>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtMath>

namespace lirwen {

AlertWindow::AlertWindow(QQmlEngine &engine, const QString &title, const QString &message, const QString &confirmTitle,
    const QString &cancelTitle)
    : m_dialog(std::make_unique<DialogWindow>(engine, QUrl(QStringLiteral("qrc:/Lirwen/Shell/AlertView.qml")),
        QVariantMap { { QStringLiteral("title"), title }, { QStringLiteral("message"), message },
            { QStringLiteral("confirmText"), confirmTitle }, { QStringLiteral("cancelText"), cancelTitle } },
        QSize(width, 160)))
{
    QQuickWindow &window = m_dialog->window();
    window.setTitle(QStringLiteral("Pelko"));
    window.setModality(Qt::ApplicationModal);
    window.setFlag(Qt::WindowStaysOnTopHint);
    if (QQuickItem *content = m_dialog->content()) {
        // The window takes the height its wrapped texts need.
        auto fit = [&window, content] {
            const QSize size(width, qMax(1, qCeil(content->implicitHeight())));
            window.resize(size);
            window.setMinimumSize(size);
            window.setMaximumSize(size);
        };
        fit();
        connect(content, &QQuickItem::implicitHeightChanged, this, fit);
        connect(content, SIGNAL(answered(bool)), this, SLOT(answer(bool)));
    }
    connect(&window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            answer(false);
    });
}

AlertWindow::~AlertWindow() = default;

void AlertWindow::answer(bool confirmed)
{
    if (m_answered)
        return;
    m_answered = true;
    m_confirmed = confirmed;
    m_dialog->window().hide();
    emit answered(confirmed);
}

AlertPresenter::Alert AlertPresenter::signOutAlert()
{
    return { QStringLiteral("Sign out?"),
        QStringLiteral("Your dictation history stays on this device and you'll need to sign in again to see it."),
        QStringLiteral("Sign Out"), QStringLiteral("Cancel"), true };
}

AlertPresenter::AlertPresenter(QQmlEngine &engine, std::function<QWindow *()> mainWindow)
    : m_engine(engine)
    , m_mainWindow(std::move(mainWindow))
{
}

std::unique_ptr<AlertWindow> AlertPresenter::makeWindow(const Alert &alert) const
{
    return std::make_unique<AlertWindow>(
        m_engine, alert.message, alert.informativeText, alert.confirmTitle, alert.cancelTitle);
}

bool AlertPresenter::confirm(const Alert &alert)
{
    const std::unique_ptr<AlertWindow> window = makeWindow(alert);
    if (!window->dialog().content())
        return false;
    QEventLoop loop;
    QObject::connect(window.get(), &AlertWindow::answered, &loop, &QEventLoop::quit);
    window->dialog().present(m_mainWindow ? m_mainWindow() : nullptr);
    if (!window->isAnswered())
        loop.exec();
    return window->isConfirmed();
}

} // namespace lirwen
