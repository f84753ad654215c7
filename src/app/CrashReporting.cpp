#include "app/CrashReporting.h"

#include <atomic>

namespace lirwen {

namespace {
std::atomic<CrashReportClient *> g_client { nullptr };
}

void CrashReporting::captureError(const PlatformError &error)
{
    captureError(error, [](CrashReportScope &) {});
}

void CrashReporting::captureError(const PlatformError &error, const std::function<void(CrashReportScope &)> &configure)
{
    CrashReportClient *c = g_client.load(std::memory_order_acquire);
    if (!c)
        return;
    CrashReportScope scope;
    configure(scope);
    c->captureError(error, scope);
}

void CrashReporting::setUser(const std::optional<CrashReportUser> &user)
{
    if (CrashReportClient *c = g_client.load(std::memory_order_acquire))
        c->setUser(user);
}

CrashReportClient *CrashReporting::client()
{
    return g_client.load(std::memory_order_acquire);
}

void CrashReporting::install(CrashReportClient *client)
{
    g_client.store(client, std::memory_order_release);
}

} // namespace lirwen
