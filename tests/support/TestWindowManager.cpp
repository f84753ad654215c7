#include "support/TestWindowManager.h"

#include "support/TestDesktop.h"

#include <QDeadlineTimer>
#include <memory>

namespace lirwen::test {

namespace {

bool windowManagerRuns()
{
    return TestDesktop::run(
        QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") })
        .contains("window id");
}

} // namespace

bool ensureWindowManager()
{
    if (TestDesktop::display().isEmpty())
        return false;
    if (windowManagerRuns())
        return true;
    static std::unique_ptr<DesktopProgram> openbox;
    if (!openbox)
        openbox = std::make_unique<DesktopProgram>(QStringLiteral("openbox"), QStringList {});
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (windowManagerRuns())
            return true;
        TestDesktop::settle(100);
    }
    return false;
}

} // namespace lirwen::test
