#pragma once

#include "shortcuts/ShortcutViewModel.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace lirwen {

class DictationHistory;
class GlobalShortcutControl;
class ShortcutViews;
class SystemUserName;
class UserDefaults;

// The practice screen of the three learn steps: the real global shortcuts run while it shows,
// a dictation finishing (the history growing) on a demo step marks that step tried, and the
// e-mail demo flag tells the session controller to format as for an e-mail. Leaving before
// onboarding is complete turns the shortcuts off again and resets the session.
class LearnViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the onboarding flow with the session controller and the history")
    Q_PROPERTY(QString onboardingStep READ onboardingStep WRITE setOnboardingStep NOTIFY onboardingStepChanged)
    Q_PROPERTY(int stepIndex READ stepIndex NOTIFY onboardingStepChanged)
    Q_PROPERTY(QString focusedField READ focusedField WRITE setFocusedField NOTIFY focusedFieldChanged)
    Q_PROPERTY(QString messageText READ messageText WRITE setMessageText NOTIFY messageTextChanged)
    Q_PROPERTY(QString emailBodyText READ emailBodyText WRITE setEmailBodyText NOTIFY emailBodyTextChanged)
    Q_PROPERTY(bool currentTried READ currentTried NOTIFY triedChanged)
    Q_PROPERTY(bool tooltipVisible READ tooltipVisible NOTIFY triedChanged)
    Q_PROPERTY(bool showsEmailCard READ showsEmailCard NOTIFY onboardingStepChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY onboardingStepChanged)
    // Every step's heading, for a left column as wide on each step.
    Q_PROPERTY(QStringList headings READ headings CONSTANT)
    Q_PROPERTY(QString leadText READ leadText NOTIFY onboardingStepChanged)
    Q_PROPERTY(QStringList tailWords READ tailWords NOTIFY onboardingStepChanged)
    Q_PROPERTY(QString firstName READ firstName CONSTANT)
    Q_PROPERTY(QString emailPlaceholder READ emailPlaceholder CONSTANT)
    Q_PROPERTY(lirwen::ShortcutViewModel *shortcutView READ shortcutView CONSTANT)
public:
    static inline const QString learnMessage = QStringLiteral("learnMessage");
    static inline const QString learnEmail = QStringLiteral("learnEmail");
    static inline const QString learnList = QStringLiteral("learnList");

    struct Services {
        GlobalShortcutControl &shortcuts;
        DictationHistory &history;
        UserDefaults &defaults;
        const SystemUserName &userName;
        ShortcutViews &shortcutViews;
        std::function<void()> resetLeavingOnboarding;
        std::function<void(bool)> setEmailDemoActive;
    };

    LearnViewModel(Services services, QString onboardingStep, QObject *parent = nullptr);

    // The first word of the trimmed full name; "there" when nothing is left.
    static QString firstName(const QString &fullUserName);

    QString onboardingStep() const { return m_step; }
    void setOnboardingStep(const QString &step);
    // learnMessage 0, learnEmail 1, learnList 2, for the tabs' "reached".
    int stepIndex() const;
    QString focusedField() const { return m_focusedField; }
    void setFocusedField(const QString &field);
    QString messageText() const { return m_messageText; }
    void setMessageText(const QString &text);
    QString emailBodyText() const { return m_emailBodyText; }
    void setEmailBodyText(const QString &text);
    bool currentTried() const { return m_tried.contains(m_step); }
    bool tooltipVisible() const;
    bool isTried(const QString &step) const { return m_tried.contains(step); }
    bool showsEmailCard() const { return m_step == learnEmail; }
    QString heading() const;
    static QStringList headings();
    QString leadText() const;
    QStringList tailWords() const;
    QString firstName() const { return m_firstName; }
    QString emailPlaceholder() const;
    // Names the stored dictation shortcut; read each time the box is drawn.
    Q_INVOKABLE QString composePlaceholder() const;
    ShortcutViewModel *shortcutView() const { return m_shortcutView; }

    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    // "Continue" (only once tried) and "Skip".
    Q_INVOKABLE void continueTapped();
    Q_INVOKABLE void skipTapped() { emit nextStepRequested(); }

signals:
    void onboardingStepChanged();
    void focusedFieldChanged();
    void messageTextChanged();
    void emailBodyTextChanged();
    void triedChanged();
    void nextStepRequested();

private:
    void historyCountChanged();

    Services m_services;
    QString m_step;
    QString m_focusedField;
    QString m_messageText;
    QString m_emailBodyText;
    QString m_firstName;
    std::optional<qsizetype> m_baseline;
    QSet<QString> m_tried;
    ShortcutViewModel *m_shortcutView;
    bool m_shown = false;
};

} // namespace lirwen
