#pragma once

#include "history/StatsPeriod.h"
#include "history/TopSourceRow.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

class DictationHistory;
class IconCache;

// The statistics tab's choice of period and expansion over the history's snapshots.
class HistoryStatsModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ and passed in")
    Q_PROPERTY(QString period READ periodName WRITE setPeriodName NOTIFY changed)
    Q_PROPERTY(QStringList periods READ periods CONSTANT)
    Q_PROPERTY(bool showAllTopApps READ showAllTopApps WRITE setShowAllTopApps NOTIFY changed)
    Q_PROPERTY(QString dictationsText READ dictationsText NOTIFY changed)
    Q_PROPERTY(QString totalWordsText READ totalWordsText NOTIFY changed)
    Q_PROPERTY(QString averageSpeedText READ averageSpeedText NOTIFY changed)
    Q_PROPERTY(QVariantList shownRows READ shownRows NOTIFY changed)
    Q_PROPERTY(bool hasTopSources READ hasTopSources NOTIFY changed)
    Q_PROPERTY(bool showsExpandBar READ showsExpandBar NOTIFY changed)
    Q_PROPERTY(QObject *iconCache READ iconCache CONSTANT)
public:
    static constexpr int compactTopAppsCount = 5;
    static constexpr int collapsedPreviewCount = 6;

    HistoryStatsModel(DictationHistory &history, IconCache &icons, QObject *parent = nullptr);
    QObject *iconCache() const;

    StatsPeriod period() const { return m_period; }
    QString periodName() const;
    void setPeriodName(const QString &name);
    QStringList periods() const;
    bool showAllTopApps() const { return m_showAll; }
    void setShowAllTopApps(bool show);
    QString dictationsText() const;
    QString totalWordsText() const;
    QString averageSpeedText() const;
    QList<TopSourceRow> shownTopSources() const;
    // Each: {"name", "browserName", "wordsText", "appBundleId", "host", "isWebsite"}.
    QVariantList shownRows() const;
    bool hasTopSources() const;
    bool showsExpandBar() const;

    static QVariantMap rowProperties(const TopSourceRow &row, const QString &wordsText);

signals:
    void changed();

private:
    DictationHistory &m_history;
    StatsPeriod m_period = StatsPeriod::ThirtyDays;
    bool m_showAll = false;
    IconCache &m_icons;
};

} // namespace lirwen
