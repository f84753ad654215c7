#include "ui/HomePageModel.h"

#include "history/DictationHistory.h"
#include "platform/NotificationCenter.h"
#include "shortcuts/ShortcutName.h"
#include "shortcuts/ShortcutStore.h"
#include "ui/CountText.h"
#include "ui/HistoryStatsModel.h"
#include "ui/IconCache.h"

namespace lirwen {

HomePageModel::HomePageModel(
    const DictationRowServices &services, ShortcutStore *shortcuts, NotificationCenter &notifications, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_shortcuts(shortcuts)
    , m_notifications(notifications)
{
    connect(&services.history, &DictationHistory::homeSummaryChanged, this, &HomePageModel::summaryChanged);
    connect(&notifications, &NotificationCenter::posted, this, [this](const QString &name, const QVariantMap &info) {
        if (name == QLatin1String("shortcutDidChange")
            && info.value(QStringLiteral("shortcutName")).toString() == ShortcutName::dictation().rawValue)
            emit shortcutChanged();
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

int HomePageModel::recentCount() const
{
    return int(m_services.history.homeSummary().recentItems.size());
}

QStringList HomePageModel::shortcutLabels() const
{
    std::optional<Shortcut> shortcut;
    if (m_shortcuts)
        shortcut = m_shortcuts->load(ShortcutName::dictation());
    if (!shortcut)
        shortcut = ShortcutName::dictation().defaultShortcut;
    QStringList labels;
    if (!shortcut)
        return labels;
    for (ModifierKey modifier : shortcut->orderedModifiers())
        labels << ModifierKeys::displayName(modifier);
    if (shortcut->key)
        labels << Key::displayName(shortcut->key->rawValue);
    return labels;
}

QStringList HomePageModel::hintWords() const
{
    return QStringLiteral("to speak. Double-tap to go hands-free. Press Esc to cancel.")
        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QObject *HomePageModel::iconCache() const
{
    return m_services.icons;
}

DictationRowState *HomePageModel::makeRecentRow(int index, QObject *parent)
{
    const QList<DictationItem> &recent = m_services.history.homeSummary().recentItems;
    if (index < 0 || index >= recent.size())
        return nullptr;
    return new DictationRowState(recent.at(index), m_services, parent);
}

void HomePageModel::viewAll()
{
    m_notifications.post(
        QStringLiteral("selectSidebarItem"), { { QStringLiteral("sidebarItem"), QStringLiteral("history") } });
}

} // namespace lirwen
