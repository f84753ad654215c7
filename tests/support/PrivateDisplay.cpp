#include "support/PrivateDisplay.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>

namespace lirwen::test {

PrivateDisplay::PrivateDisplay(const QString &windowManager, const QStringList &windowManagerArguments)
    : m_display(QStringLiteral(":%1").arg(500 + (QCoreApplication::applicationPid() % 400)))
{
    m_server = std::make_unique<DesktopProgram>(QStringLiteral("Xvfb"),
        QStringList { m_display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24"),
            QStringLiteral("-nolisten"), QStringLiteral("tcp") });
    if (!m_server->started()
        || !waitUntil(
            [&] {
                return !TestDesktop::run(QStringLiteral("xdpyinfo"), { QStringLiteral("-display"), m_display }, 3000)
                            .isEmpty();
            },
            20000))
        return;
    m_windowManager = std::make_unique<DesktopProgram>(windowManager, windowManagerArguments, m_display);
    m_ready = m_windowManager->started()
        && waitUntil(
            [&] {
                return TestDesktop::run(QStringLiteral("xprop"),
                    { QStringLiteral("-display"), m_display, QStringLiteral("-root"),
                        QStringLiteral("_NET_SUPPORTING_WM_CHECK") },
                    3000)
                    .contains("window id");
            },
            20000);
}

PrivateDisplay::~PrivateDisplay()
{
    m_windowManager.reset(); // before its server
    m_server.reset();
}

} // namespace lirwen::test
