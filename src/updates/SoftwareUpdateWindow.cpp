#include "updates/SoftwareUpdateWindow.h"

#include "kit/DialogWindow.h"
#include "updates/SoftwareUpdateWindowModel.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtMath>

namespace lirwen {

SoftwareUpdateWindow::SoftwareUpdateWindow(QQmlEngine &engine, SoftwareUpdateWindowModel &model, QObject *parent)
    : QObject(parent)
    , m_dialog(
          std::make_unique<DialogWindow>(engine, QUrl(QStringLiteral("qrc:/Lirwen/Updates/SoftwareUpdateView.qml")),
              QVariantMap { { QStringLiteral("model"), QVariant::fromValue(&model) } }, QSize(width, height)))
{
    QQuickWindow &window = m_dialog->window();
    window.setTitle(QStringLiteral("Software Update"));
    if (QQuickItem *content = m_dialog->content()) {
        // As high as the state's texts need; the notes of an offer get the full height.
        auto fit = [&window, content] {
            const QSize size(width, qBound(1, qCeil(content->implicitHeight()), height));
            window.resize(size);
            window.setMinimumSize(size);
            window.setMaximumSize(QSize(width, height));
        };
        fit();
        connect(content, &QQuickItem::implicitHeightChanged, this, fit);
        // Escape and Return reach the view's keys with no button focused.
        content->forceActiveFocus();
    }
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
