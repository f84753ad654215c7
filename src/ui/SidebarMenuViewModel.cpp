#include "ui/SidebarMenuViewModel.h"

#include "account/AuthenticationManager.h"
#include "app/ProductAnalytics.h"
#include "kit/SidebarItem.h"
#include "ui/FeaturePromotion.h"
#include "ui/FeedbackSheetModel.h"

namespace lirwen {

SidebarMenuViewModel::SidebarMenuViewModel(
    AuthenticationManager &auth, FeaturePromotionStore &promotions, FeedbackSheetModel &feedbackSheet, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_promotions(promotions)
    , m_feedbackSheet(feedbackSheet)
    , m_knowledge(auth.hasFeatureFlag(FeatureFlag::Knowledge))
{
    connect(&auth, &AuthenticationManager::currentUserChanged, this, [this] {
        const bool knowledge = m_auth.hasFeatureFlag(FeatureFlag::Knowledge);
        if (knowledge == m_knowledge)
            return;
        m_knowledge = knowledge;
        emit visibleItemsChanged();
    });
    connect(&promotions, &FeaturePromotionStore::acknowledgedPromotionsChanged, this,
        &SidebarMenuViewModel::badgedItemsChanged);
}

QStringList SidebarMenuViewModel::visibleItems() const
{
    QStringList out;
    for (SidebarItem item : SidebarItems::all())
        if (item != SidebarItem::Knowledge || m_auth.hasFeatureFlag(FeatureFlag::Knowledge))
            out << SidebarItems::rawValue(item);
    return out;
}

QStringList SidebarMenuViewModel::badgedItems() const
{
    QStringList out;
    for (SidebarItem item : SidebarItems::all())
        if (!badge(SidebarItems::rawValue(item)).isEmpty())
            out << SidebarItems::rawValue(item);
    return out;
}

QString SidebarMenuViewModel::badge(const QString &item) const
{
    if (SidebarItems::fromRawValue(item) != SidebarItem::Dictionary)
        return {};
    return m_promotions.showsBadge(FeaturePromotion::DictionaryMay2026) ? QStringLiteral("New!") : QString();
}

QString SidebarMenuViewModel::title(const QString &item)
{
    const auto named = SidebarItems::fromRawValue(item);
    return named ? SidebarItems::title(*named) : QString();
}

QString SidebarMenuViewModel::iconSystemName(const QString &item)
{
    const auto named = SidebarItems::fromRawValue(item);
    return named ? SidebarItems::iconSystemName(*named) : QString();
}

void SidebarMenuViewModel::openFeedback()
{
    ProductAnalytics::capture(QStringLiteral("feedback_button_clicked"));
    m_feedbackSheet.open();
}

} // namespace lirwen
