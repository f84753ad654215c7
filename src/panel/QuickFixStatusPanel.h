#pragma once

#include "insertion/QuickFixStatusDisplay.h"
#include "panel/QuickFixStatusModel.h"
#include "panel/RecordingPanelManager.h"

#include <QObject>
#include <functional>
#include <memory>

namespace lirwen {

class Clock;
class ClockTimer;

// The quick-fix status panel: the status pill or the changes card at the bottom centre of the
// screen under the pointer, in a window that never takes focus. The quick-fix service drives
// it; it decides nothing of what is said. One pending delayed step at a time (a delayed hide
// or the end of a dismissal); Escape is claimed while a run can be cancelled or the changes
// card is up. GUI thread only.
class QuickFixStatusPanel final : public QObject, public QuickFixStatusDisplay {
    Q_OBJECT
public:
    static constexpr int width = 400;
    static constexpr int pillHeight = 240;
    static constexpr int changesHeight = 440;
    static constexpr std::chrono::milliseconds dismissal { 50 }; // the dismissal spring's two 25 ms steps
    static constexpr std::chrono::milliseconds hoverLeaveDelay { 1000 };

    // Makes the window on the first show, hosting the root view on this panel and its model.
    using WindowMaker = std::function<std::unique_ptr<PanelWindow>(QuickFixStatusPanel &panel)>;

    struct Platform {
        WindowMaker makeWindow;
        const PanelScreens &screens;
        const FocusedWindowInspector &inspector;
        PanelEscapeMonitor &escapeMonitor;
        Clock &clock;
    };

    explicit QuickFixStatusPanel(Platform platform, QObject *parent = nullptr);
    ~QuickFixStatusPanel() override;

    QuickFixStatusModel &model() { return m_model; }
    bool isCancellable() const { return m_isCancellable; }
    bool isShowingChanges() const { return m_isShowingChanges; }
    bool isHidePending() const;
    PanelWindow *window() const { return m_window.get(); }

    // configure gets the model, once, inside this call.
    void show(bool isBusy, const std::function<void(QuickFixStatusModel &)> &configure);

    // --- QuickFixStatusDisplay
    void setCancelHandler(std::function<void()> onCancel) override { m_onCancel = std::move(onCancel); }
    void setCancellable(bool cancellable) override;
    void showMessage(const QString &message, bool isBusy) override;
    void showSuccess(std::function<void()> onTap) override;
    void showChanges(const QuickFixDiff &diff) override;
    void hide(std::chrono::milliseconds after) override;
    void hide() override;

    // --- from the views and the Escape monitor
    Q_INVOKABLE void dismiss() { hide(); }
    Q_INVOKABLE void pillHoverChanged(bool hovering);
    void handleEscape();

private:
    enum class Pending { None, Hide, FinishDismissal };
    void schedule(Pending step, std::chrono::milliseconds after);
    void cancelPending();
    void finishDismissal();
    void updateEscapeMonitor();

    Platform m_platform;
    QuickFixStatusModel m_model;
    std::unique_ptr<PanelWindow> m_window;
    std::unique_ptr<ClockTimer> m_timer;
    Pending m_pending = Pending::None;
    bool m_isCancellable = false;
    bool m_isShowingChanges = false;
    std::function<void()> m_onCancel;
};

} // namespace lirwen
