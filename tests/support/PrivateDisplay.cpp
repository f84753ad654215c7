#include "support/PrivateDisplay.h"

#include "support/TestEnvironment.h"

namespace lirwen::test {

PrivateDisplay::PrivateDisplay(const QString &windowManager, const QStringList &windowManagerArguments)
{
    // The server takes the first free display number and writes it once it accepts clients:
    // tests side by side never pick the same one. Without -noreset it resets when its last
    // client leaves and refuses connections meanwhile.
    m_server = std::make_unique<DesktopProgram>(QStringLiteral("Xvfb"),
        QStringList { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
            QStringLiteral("-noreset") });
    QProcess &server = m_server->process();
    if (!m_server->started() || !waitUntil([&] { return server.canReadLine(); }, 20000))
        return;
    m_display = QStringLiteral(":") + QString::fromLatin1(server.readLine()).trimmed();
    if (windowManager.isEmpty()) {
        m_ready = true;
        return;
    }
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
