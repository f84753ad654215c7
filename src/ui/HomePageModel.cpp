#include "ui/HomePageModel.h"

#include "history/DictationHistory.h"
#include "kit/IconCache.h"
#include "platform/NotificationCenter.h"
#include "shortcuts/ShortcutName.h"
#include "shortcuts/ShortcutStore.h"
#include "shortcuts/ShortcutViewModel.h"
#include "ui/CountText.h"
#include "ui/HistoryStatsModel.h"

namespace lirwen {

HomePageModel::HomePageModel(const DictationRowServices &services, ShortcutStore &shortcuts,
    NotificationCenter &notifications, const KeyboardLayout &layout, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_notifications(notifications)
    , m_shortcut(new ShortcutViewModel(ShortcutName::dictation(), shortcuts, notifications, layout, this))
    , m_recent(new DictationItemListModel(services, this))
{
    m_recent->resetRows(services.history.homeSummary().recentItems);
    connect(&services.history, &DictationHistory::homeSummaryChanged, this, [this] {
        m_recent->setRows(m_services.history.homeSummary().recentItems);
        emit summaryChanged();
    });
}

QString HomePageModel::totalWordsText() const
{
    return compactCountText(m_services.history.homeSummary().totalWords);
}

QString HomePageModel::totalDictationsText() const
{
    return compactCountText(m_services.history.homeSummary().totalDictations);
}

QString HomePageModel::streakText() const
{
    return QString::number(m_services.history.homeSummary().currentStreak);
}

QVariantList HomePageModel::topApps() const
{
    QVariantList rows;
    for (const TopSourceRow &row : m_services.history.homeSummary().topApps)
        rows << HistoryStatsModel::rowProperties(row, compactCountText(row.wordCount) + QStringLiteral(" words"));
    return rows;
}

QStringList HomePageModel::hintWords() const
{
    return QStringLiteral("to speak. Double-tap to go hands-free. Press Esc to cancel.")
        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QObject *HomePageModel::iconCache() const
{
    return &m_services.icons;
}

void HomePageModel::viewAll()
{
    m_notifications.post(
        QStringLiteral("selectSidebarItem"), { { QStringLiteral("sidebarItem"), QStringLiteral("history") } });
}

} // namespace lirwen
