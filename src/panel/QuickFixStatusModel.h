#pragma once

#include "insertion/QuickFixDiff.h"
#include "panel/RecordingCapsule.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace lirwen {

// What the quick-fix status panel shows: the pill's message, busy and dismissing flags, the
// "Show changes" hint of a tappable success, or the changes card of a diff (a new changesID for
// each, so the card starts afresh). Properties notify only on a real change. GUI thread only.
class QuickFixStatusModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the quick-fix status panel")
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
    Q_PROPERTY(bool isDismissing READ isDismissing NOTIFY isDismissingChanged)
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY changesChanged)
    Q_PROPERTY(QString changesText READ changesText NOTIFY changesChanged)
    Q_PROPERTY(QString changesID READ changesID NOTIFY changesIDChanged)
    Q_PROPERTY(bool isTappable READ isTappable NOTIFY isTappableChanged)
    // Whether the change being made animates (the spring morph of a pill already on screen).
    Q_PROPERTY(bool animatesChange READ animatesChange NOTIFY animatesChangeChanged)
    // The pill's fade once a dismissal has run 25 ms: the capsule's.
    Q_PROPERTY(double dismissOpacity READ dismissOpacity NOTIFY dismissOpacityChanged)

public:
    static inline const QString quickFixed = QStringLiteral("Quick fixed");

    explicit QuickFixStatusModel(Clock &clock, QObject *parent = nullptr);

    QString message() const { return m_message; }
    bool isBusy() const { return m_isBusy; }
    bool isDismissing() const { return m_isDismissing; }
    const std::optional<QuickFixDiff> &changes() const { return m_changes; }
    bool hasChanges() const { return m_changes.has_value(); }
    QString changesText() const { return m_changesText; }
    QString changesID() const { return m_changesID; }
    bool isTappable() const { return m_isTappable; }
    bool animatesChange() const { return m_animatesChange; }
    bool hasTapAction() const { return bool(m_onTap); }
    double dismissOpacity() const { return m_fade.dismissOpacity(); }

    void setBusy(bool value);
    void setDismissing(bool value);
    void setAnimatesChange(bool value);

    void showMessage(const QString &message);
    void showSuccess(std::function<void()> onTap);
    void showChanges(const QuickFixDiff &diff);

    // The pill's tap: the action set at that moment, if any.
    Q_INVOKABLE void tap();

    // The diff as rich text: one span per segment, its text escaped (a typed "<b>" shows as
    // typed), unchanged dimmed, removed red and struck through, inserted green.
    static QString changesRichText(const QuickFixDiff &diff);

signals:
    void messageChanged();
    void isBusyChanged();
    void isDismissingChanged();
    void changesChanged();
    void changesIDChanged();
    void isTappableChanged();
    void animatesChangeChanged();
    void dismissOpacityChanged();

private:
    void setMessage(const QString &value);
    void setChanges(std::optional<QuickFixDiff> value);
    void setOnTap(std::function<void()> onTap);

    QString m_message;
    bool m_isBusy = false;
    bool m_isDismissing = false;
    std::optional<QuickFixDiff> m_changes;
    QString m_changesText;
    QString m_changesID;
    std::function<void()> m_onTap;
    bool m_isTappable = false;
    bool m_animatesChange = false;
    CapsuleDismissFade m_fade;
};

} // namespace lirwen
