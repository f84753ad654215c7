#pragma once

#include "platform/RawValue.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace lirwen {

class UserDefaults;

// A one-time "New!" marker on a newly improved page, until the user has visited it once.
enum class FeaturePromotion { DictionaryMay2026 };

template <> struct RawValues<FeaturePromotion> {
    static std::span<const RawValueEntry<FeaturePromotion>> table();
};

namespace FeaturePromotions {
QList<FeaturePromotion> all();
// The promotions running now; any other never shows a badge.
const QSet<FeaturePromotion> &activePromotions();
// "featurePromotion.acknowledged." + the raw value.
QString defaultsKey(FeaturePromotion promotion);
} // namespace FeaturePromotions

// Which promotions the user has acknowledged, per desktop user (the user defaults, not the
// signed-in account). Reads the defaults once, when made. GUI thread.
class FeaturePromotionStore final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application state and passed in")
    Q_PROPERTY(QStringList acknowledgedPromotions READ acknowledgedList NOTIFY acknowledgedPromotionsChanged)

public:
    explicit FeaturePromotionStore(UserDefaults &defaults, QObject *parent = nullptr);

    // The raw values stored as true; any other stored value, another type included, counts as
    // not acknowledged.
    static QSet<QString> loadAcknowledged(const UserDefaults &defaults);

    const QSet<QString> &acknowledgedPromotions() const { return m_acknowledged; }
    QStringList acknowledgedList() const;
    bool isAcknowledged(FeaturePromotion promotion) const;
    // Active and not yet acknowledged: the sidebar's badge shows.
    bool showsBadge(FeaturePromotion promotion) const;

    // Remembers the promotion as seen: one notification, one write of true; nothing when it
    // already was.
    void acknowledge(FeaturePromotion promotion);
    // The callable a page is given to acknowledge its promotion when it is shown.
    std::function<void()> acknowledger(FeaturePromotion promotion);

signals:
    void acknowledgedPromotionsChanged();

private:
    UserDefaults &m_defaults;
    QSet<QString> m_acknowledged;
};

} // namespace lirwen
