#pragma once

#include "account/FeatureFlagProviding.h"

#include <QObject>
#include <QPointer>
#include <set>
#include <vector>

namespace lirwen::test {

// Grants exactly the flags it holds; set() tells the observers.
class FixedFeatureFlags final : public FeatureFlagProviding {
public:
    FixedFeatureFlags() = default;
    FixedFeatureFlags(std::initializer_list<FeatureFlag> granted)
        : flags(granted)
    {
    }
    bool hasFeatureFlag(FeatureFlag flag) const override { return flags.contains(flag); }
    void observeFeatureFlags(QObject *context, std::function<void()> changed) const override
    {
        m_observers.push_back({ context, std::move(changed) });
    }
    void set(std::set<FeatureFlag> granted)
    {
        flags = std::move(granted);
        const auto observers = m_observers;
        for (const Observer &observer : observers)
            if (observer.context)
                observer.changed();
    }

    std::set<FeatureFlag> flags;

private:
    struct Observer {
        QPointer<QObject> context;
        std::function<void()> changed;
    };
    mutable std::vector<Observer> m_observers;
};

} // namespace lirwen::test
