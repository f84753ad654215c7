#pragma once

#include "platform/ActivationPolicy.h"

#include <QList>
#include <QPointer>
#include <QWindow>

namespace lirwen::test {

// A scripted desktop: the policy it holds, whether it refuses changes, whether the application
// is active and which window is key; records every change and activation.
class FakeActivationPolicy final : public ActivationPolicy {
public:
    Policy policy = Policy::Regular;
    bool refuses = false;
    bool active = false;
    QPointer<QWindow> key;

    QList<Policy> changes; // every accepted change
    int refusedChanges = 0;
    QList<QPointer<QWindow>> activations; // the window of each activation (null: none given)

    Policy activationPolicy() const override { return policy; }
    bool setActivationPolicy(Policy wanted) override
    {
        if (refuses) {
            ++refusedChanges;
            return false;
        }
        policy = wanted;
        changes.append(wanted);
        return true;
    }
    bool isActive() const override { return active; }
    QWindow *keyWindow() const override { return key; }
    void activate(QWindow *window) override { activations.append(window); }
};

} // namespace lirwen::test
