#pragma once

#include "insertion/QuickFixStatusDisplay.h"

#include <QStringList>
#include <optional>

namespace lirwen::test {

// Keeps every call of the quick-fix service on its status panel as one line of text.
class RecordingQuickFixStatusDisplay final : public QuickFixStatusDisplay {
public:
    QStringList calls;
    bool cancellable = false;
    std::function<void()> onCancel;
    std::function<void()> successTap;
    std::optional<QuickFixDiff> shownChanges;

    void setCancelHandler(std::function<void()> handler) override { onCancel = std::move(handler); }
    void setCancellable(bool value) override { cancellable = value; }
    void showMessage(const QString &message, bool isBusy) override
    {
        calls << (isBusy ? QStringLiteral("busy ") : QStringLiteral("message ")) + message;
    }
    void showSuccess(std::function<void()> onTap) override
    {
        successTap = std::move(onTap);
        calls << (successTap ? QStringLiteral("success tappable") : QStringLiteral("success"));
    }
    void showChanges(const QuickFixDiff &diff) override
    {
        shownChanges = diff;
        calls << QStringLiteral("changes");
    }
    void hide(std::chrono::milliseconds after) override { calls << QStringLiteral("hide %1").arg(after.count()); }
    void hide() override { calls << QStringLiteral("hide"); }
    // Escape as the panel routes it.
    void pressEscape()
    {
        if (cancellable && onCancel)
            onCancel();
        else
            hide();
    }
};

} // namespace lirwen::test
