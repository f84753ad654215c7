#include "insertion/LastQuickFixMenuEntry.h"

#include "insertion/QuickFixService.h"

namespace lirwen {

QuickFixServiceMenuEntry::QuickFixServiceMenuEntry(QuickFixService &service, QObject *parent)
    : LastQuickFixMenuEntry(parent)
    , m_service(service)
{
    connect(&service, &QuickFixService::lastFixChanged, this, &LastQuickFixMenuEntry::enabledChanged);
}

bool QuickFixServiceMenuEntry::isEnabled() const
{
    return m_service.lastFix().has_value();
}

void QuickFixServiceMenuEntry::trigger()
{
    m_service.showLastQuickFix(true);
}

} // namespace lirwen
