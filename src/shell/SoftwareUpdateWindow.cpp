#include "shell/SoftwareUpdateWindow.h"

#include "shell/DialogWindow.h"
#include "shell/SoftwareUpdateWindowModel.h"

#include <QQuickWindow>

namespace lirwen {

SoftwareUpdateWindow::SoftwareUpdateWindow(QQmlEngine &engine, SoftwareUpdateWindowModel &model, QObject *parent)
    : QObject(parent)
    , m_dialog(std::make_unique<DialogWindow>(engine, QUrl(QStringLiteral("qrc:/Lirwen/Shell/SoftwareUpdateView.qml")),
          QVariantMap { { QStringLiteral("model"), QVariant::fromValue(&model) } }, QSize(width, height)))
{
    QQuickWindow &window = m_dialog->window();
    window.setTitle(QStringLiteral("Software Update"));
    window.setMinimumSize(QSize(width, height));
    connect(&model, &SoftwareUpdateWindowModel::closeRequested, &window, &QWindow::hide);
}

SoftwareUpdateWindow::~SoftwareUpdateWindow() = default;

void SoftwareUpdateWindow::show(QWindow *mainWindow)
{
    m_dialog->present(mainWindow);
}

bool SoftwareUpdateWindow::isVisible() const
{
    return m_dialog->window().isVisible();
}

} // namespace lirwen
