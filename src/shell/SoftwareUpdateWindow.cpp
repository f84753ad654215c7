#include "shell/SoftwareUpdateWindow.h"

#include "kit/ViewSetup.h"
#include "shell/SoftwareUpdateWindowModel.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace lirwen {

SoftwareUpdateWindow::SoftwareUpdateWindow(QQmlEngine &engine, SoftwareUpdateWindowModel &model, QObject *parent)
    : QObject(parent)
    , m_window(std::make_unique<QQuickWindow>())
{
    m_window->setTitle(QStringLiteral("Software Update"));
    m_window->resize(width, height);
    m_window->setMinimumSize(QSize(width, height));
    QObject *object = createView(engine, QUrl(QStringLiteral("qrc:/Lirwen/Shell/SoftwareUpdateView.qml")),
        { { QStringLiteral("model"), QVariant::fromValue(&model) } });
    m_content = qobject_cast<QQuickItem *>(object);
    if (m_content) {
        m_content->setParentItem(m_window->contentItem());
        m_content->setSize(m_window->size());
        connect(m_window.get(), &QWindow::widthChanged, m_content, [this](int w) { m_content->setWidth(w); });
        connect(m_window.get(), &QWindow::heightChanged, m_content, [this](int h) { m_content->setHeight(h); });
    } else {
        delete object;
    }
    connect(&model, &SoftwareUpdateWindowModel::closeRequested, m_window.get(), &QWindow::hide);
}

SoftwareUpdateWindow::~SoftwareUpdateWindow()
{
    delete m_content;
}

void SoftwareUpdateWindow::show()
{
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

bool SoftwareUpdateWindow::isVisible() const
{
    return m_window->isVisible();
}

} // namespace lirwen
