#pragma once

#include "shortcuts/ModifierKey.h"
#include "shortcuts/ShortcutViewModel.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <set>

namespace lirwen {

class ShortcutEventMonitor;
class ShortcutViews;

// The shortcut test step: the dictation shortcut's caps, lit while their keys are held. The
// global shortcuts may not run yet, so while the step shows it watches the keys itself through
// the event monitor's key-state observer, and lets the tap go on leaving unless the
// coordinator uses it. Keys are not followed while the shortcut-change modal is open.
class ShortcutSetupViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the onboarding flow with the event monitor and the shortcut views")
    Q_PROPERTY(bool isShortcutChangePresented READ isShortcutChangePresented WRITE setShortcutChangePresented NOTIFY
            shortcutChangePresentedChanged)
    Q_PROPERTY(lirwen::ShortcutViewModel *shortcutView READ shortcutView CONSTANT)
    // The dictation default's key: Right Alt, or Right Ctrl where Right Alt is AltGr.
    Q_PROPERTY(QVariantMap recommendedCap READ recommendedCap NOTIFY layoutChanged)
    Q_PROPERTY(QStringList recommendationWords READ recommendationWords CONSTANT)
    // One line when the dictation shortcut holds Right Alt and the layout makes it AltGr.
    Q_PROPERTY(QString altGrNotice READ altGrNotice NOTIFY altGrNoticeChanged)
public:
    ShortcutSetupViewModel(ShortcutEventMonitor &monitor, ShortcutViews &views, QObject *parent = nullptr);
    // Clears the observer as leaving does, so no key reaches a dead step.
    ~ShortcutSetupViewModel() override;

    bool isShortcutChangePresented() const { return m_changePresented; }
    void setShortcutChangePresented(bool presented);
    ShortcutViewModel *shortcutView() const { return m_shortcutView; }
    QVariantMap recommendedCap() const;
    // "key at the bottom right of the keyboard.", a word an item, so lines break between words.
    QStringList recommendationWords() const;
    QString altGrNotice() const { return m_altGrNotice; }
    const ModifierSet &pressedModifiers() const { return m_pressedModifiers; }
    const std::set<qint64> &pressedKeys() const { return m_pressedKeys; }

    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    Q_INVOKABLE void changeShortcutTapped() { setShortcutChangePresented(true); }
    Q_INVOKABLE void yesTapped() { emit nextStepRequested(); }
    // A recorder is taking keys: Escape is its, not the modal's.
    Q_INVOKABLE bool isRecorderListening() const;

signals:
    void shortcutChangePresentedChanged();
    void nextStepRequested();
    void layoutChanged();
    void altGrNoticeChanged();

private:
    void setPressed(const ModifierSet &modifiers, const std::set<qint64> &keys);
    void updateAltGrNotice();

    ShortcutEventMonitor &m_monitor;
    ShortcutViews &m_views;
    ShortcutViewModel *m_shortcutView;
    bool m_changePresented = false;
    bool m_observing = false;
    ModifierSet m_pressedModifiers;
    std::set<qint64> m_pressedKeys;
    QString m_altGrNotice;
};

} // namespace lirwen
