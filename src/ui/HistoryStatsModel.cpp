#include "ui/HistoryStatsModel.h"

#include "history/DictationHistory.h"
#include "kit/IconCache.h"
#include "ui/CountText.h"

namespace lirwen {

namespace {

// A period without a published snapshot reads as one with no dictations.
DictationStatsSnapshot snapshotOf(const DictationHistory &history, StatsPeriod period)
{
    return history.statsSnapshots().value(period, DictationStatsSnapshot {});
}

} // namespace

HistoryStatsModel::HistoryStatsModel(DictationHistory &history, IconCache &icons, QObject *parent)
    : QObject(parent)
    , m_history(history)
    , m_icons(icons)
{
    connect(&history, &DictationHistory::statsSnapshotsChanged, this, &HistoryStatsModel::changed);
}

QObject *HistoryStatsModel::iconCache() const
{
    return &m_icons;
}

QString HistoryStatsModel::periodName() const
{
    return rawValue(m_period);
}

void HistoryStatsModel::setPeriodName(const QString &name)
{
    const std::optional<StatsPeriod> period = fromRawValue<StatsPeriod>(name);
    if (!period || *period == m_period)
        return;
    m_period = *period;
    emit changed();
}

QStringList HistoryStatsModel::periods() const
{
    QStringList names;
    for (StatsPeriod period : allStatsPeriods)
        names << rawValue(period);
    return names;
}

void HistoryStatsModel::setShowAllTopApps(bool show)
{
    if (show == m_showAll)
        return;
    m_showAll = show;
    emit changed();
}

QString HistoryStatsModel::dictationsText() const
{
    return QString::number(snapshotOf(m_history, m_period).filteredItems.size());
}

QString HistoryStatsModel::totalWordsText() const
{
    return QString::number(snapshotOf(m_history, m_period).totalWords);
}

QString HistoryStatsModel::averageSpeedText() const
{
    return oneDecimalText(snapshotOf(m_history, m_period).averageWPM) + QStringLiteral(" WPM");
}

QList<TopSourceRow> HistoryStatsModel::shownTopSources() const
{
    const QList<TopSourceRow> all = snapshotOf(m_history, m_period).topSources;
    return m_showAll ? all : all.mid(0, collapsedPreviewCount);
}

QVariantMap HistoryStatsModel::rowProperties(const TopSourceRow &row, const QString &wordsText)
{
    return { { QStringLiteral("name"), row.name },
        { QStringLiteral("browserName"), row.browserName.value_or(QString()) },
        { QStringLiteral("wordsText"), wordsText }, { QStringLiteral("appBundleId"), row.source.appBundleId },
        { QStringLiteral("host"), row.source.host },
        { QStringLiteral("isWebsite"), row.source.kind == DictationSource::Kind::Website } };
}

QVariantList HistoryStatsModel::shownRows() const
{
    QVariantList rows;
    for (const TopSourceRow &row : shownTopSources())
        rows << rowProperties(row, QString::number(row.wordCount) + QStringLiteral(" words"));
    return rows;
}

bool HistoryStatsModel::hasTopSources() const
{
    return !snapshotOf(m_history, m_period).topSources.isEmpty();
}

bool HistoryStatsModel::showsExpandBar() const
{
    return snapshotOf(m_history, m_period).topSources.size() > compactTopAppsCount;
}

} // namespace lirwen
