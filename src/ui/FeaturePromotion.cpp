#include "ui/FeaturePromotion.h"

#include "platform/UserDefaults.h"

#include <QPointer>
#include <algorithm>

namespace lirwen {

std::span<const RawValueEntry<FeaturePromotion>> RawValues<FeaturePromotion>::table()
{
    static constexpr RawValueEntry<FeaturePromotion> entries[] = {
        { FeaturePromotion::DictionaryMay2026, "promo.dictionary.2026-05" },
    };
    return entries;
}

namespace FeaturePromotions {

QList<FeaturePromotion> all()
{
    QList<FeaturePromotion> out;
    for (const auto &entry : RawValues<FeaturePromotion>::table())
        out << entry.value;
    return out;
}

const QSet<FeaturePromotion> &activePromotions()
{
    static const QSet<FeaturePromotion> active { FeaturePromotion::DictionaryMay2026 };
    return active;
}

QString defaultsKey(FeaturePromotion promotion)
{
    return QStringLiteral("featurePromotion.acknowledged.") + rawValue(promotion);
}

} // namespace FeaturePromotions

FeaturePromotionStore::FeaturePromotionStore(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_acknowledged(loadAcknowledged(defaults))
{
}

QSet<QString> FeaturePromotionStore::loadAcknowledged(const UserDefaults &defaults)
{
    QSet<QString> out;
    for (FeaturePromotion promotion : FeaturePromotions::all())
        if (defaults.boolValue(FeaturePromotions::defaultsKey(promotion)).value_or(false))
            out.insert(rawValue(promotion));
    return out;
}

QStringList FeaturePromotionStore::acknowledgedList() const
{
    QStringList out(m_acknowledged.begin(), m_acknowledged.end());
    std::sort(out.begin(), out.end());
    return out;
}

bool FeaturePromotionStore::isAcknowledged(FeaturePromotion promotion) const
{
    return m_acknowledged.contains(rawValue(promotion));
}

bool FeaturePromotionStore::showsBadge(FeaturePromotion promotion) const
{
    return FeaturePromotions::activePromotions().contains(promotion) && !isAcknowledged(promotion);
}

void FeaturePromotionStore::acknowledge(FeaturePromotion promotion)
{
    const QString raw = rawValue(promotion);
    if (m_acknowledged.contains(raw))
        return;
    m_acknowledged.insert(raw);
    emit acknowledgedPromotionsChanged();
    m_defaults.set(FeaturePromotions::defaultsKey(promotion), true);
}

std::function<void()> FeaturePromotionStore::acknowledger(FeaturePromotion promotion)
{
    return [store = QPointer(this), promotion] {
        if (store)
            store->acknowledge(promotion);
    };
}

} // namespace lirwen
