#include "support/FakeDesktopBackends.h"

#include "support/FakeNetworkPathMonitor.h"

namespace lirwen::test {

FakeDesktopBackends::FakeDesktopBackends(
    const Clock &clock, NotificationCenter &center, QStringList applicationDataDirs)
    : postedKeys(clock)
    , devices(center)
    , desktopApplications(std::move(applicationDataDirs))
{
}

std::unique_ptr<CaptureUnit> FakeDesktopBackends::makeCaptureUnit()
{
    return std::make_unique<FakeCaptureUnit>(capture);
}

std::unique_ptr<NetworkPathMonitor> FakeDesktopBackends::makeNetworkMonitor()
{
    return std::make_unique<FakeNetworkPathMonitor>();
}

} // namespace lirwen::test
