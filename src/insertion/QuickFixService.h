#pragma once

#include "app/CrashReporting.h"
#include "backend/InferenceKeyService.h"
#include "backend/OpenRouterClient.h"
#include "backend/OpenRouterKeyAPI.h"
#include "insertion/PasteTargetSnapshot.h"
#include "insertion/QuickFixCapture.h"
#include "insertion/QuickFixDiff.h"
#include "platform/CancellationToken.h"
#include "platform/Clock.h"
#include "platform/OneShotSignal.h"
#include "platform/RawValue.h"
#include "platform/Setting.h"

#include <QObject>
#include <QUuid>
#include <QVariantMap>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace lirwen {

class AccessibilityClient;
class AccountSessionProviding;
class InferenceKeyCache;
class QuickFixStatusDisplay;
class QuickFixTextAccess;
class SpeechLanguageSettings;
class UserDefaults;
class Workspace;

// The result of one quick fix as analytics reports it.
enum class QuickFixOutcome { SignedOut, NotEditable, NoText, Cancelled, RewriteFailed, InsertFailed, Succeeded };

template <> struct RawValues<QuickFixOutcome> {
    static std::span<const RawValueEntry<QuickFixOutcome>> table();
};

// Reported when a rewrite could not be put back.
class QuickFixInsertError : public ComponentError {
public:
    QuickFixInsertError();
};

// Quick fix: captures the selected text (or the whole field) of the focused application, has
// the chat service rewrite it, pastes the answer back, keeps the word diff as the last fix and
// keeps the user informed through the status display. One instance, made by the application
// state; GUI thread.
class QuickFixService final : public QObject {
    Q_OBJECT
public:
    static inline const QString model = QStringLiteral("openai/gpt-oss-120b");
    static inline const QStringList providers { QStringLiteral("Groq") };
    // Opens the changes card by itself after a fix that changed something.
    static inline const Setting<bool> showsChangesSetting { QStringLiteral("quickFix.showsChanges"), false };
    static constexpr std::chrono::milliseconds shortNotice { 1000 };
    static constexpr std::chrono::milliseconds successNoticeWithChanges { 3000 };

    // A chat client for one request.
    using ChatClientMaker = std::function<OpenRouterClient()>;

    struct Collaborators {
        AccountSessionProviding &account;
        InferenceKeyCache &keyCache;
        OpenRouterKeyAPI keyAPI;
        ChatClientMaker makeChatClient;
        Clock &clock;
        QuickFixStatusDisplay &status;
        QuickFixTextAccess &text;
        Workspace &workspace;
        AccessibilityClient &accessibility;
        UserDefaults &defaults;
        const SpeechLanguageSettings &languages;
    };

    explicit QuickFixService(Collaborators collaborators, QObject *parent = nullptr);
    ~QuickFixService() override;

    void startQuickFix();
    void showLastQuickFix(bool fromMenuBar);
    const std::optional<QuickFixDiff> &lastFix() const { return m_lastFix; }
    bool isRunning() const { return m_runID.has_value(); }

    // The code analytics gives a failed rewrite.
    static QString analyticsErrorCode(const std::exception &error);
    // The error as the crash report carries it: a failed transfer gives its URL error.
    static PlatformError reportedError(const std::exception &error);
    static void configureCrashScope(
        CrashReportScope &scope, const QString &stage, const PlatformError &platformError, const std::exception &error);
    // Split at every white-space or line-break character; empty pieces do not count.
    static qsizetype wordCount(const QString &text);

signals:
    void lastFixChanged();
    void runningChanged();

private:
    struct AttemptState {
        bool keyRefreshed = false;
        int chatCalls = 0;
        std::optional<Duration> rewriteStart;
    };

    QCoro::Task<void> perform(QUuid runID, CancellationToken token);
    QCoro::Task<QString> chat(
        QString key, QList<OpenRouterMessage> messages, std::shared_ptr<AttemptState> attempt, CancellationToken token);
    QList<OpenRouterMessage> messages(const QuickFixCapture &capture) const;
    QCoro::Task<void> waitForClipboard();
    void takeClipboard();
    void releaseClipboard();
    void cancelRun();
    void finishRun();
    void hideForRun(const QUuid &runID);
    void showNotice(const QString &message);
    void presentResult(const QuickFixDiff &diff);
    void showChanges(const QuickFixDiff &diff, const QString &trigger);
    void failRewrite(const std::exception &error);
    std::optional<QString> inferenceKeyAccount() const;

    struct Finished {
        QuickFixOutcome outcome;
        Duration start;
        const std::optional<PasteTargetSnapshot> &snapshot;
        const QuickFixCapture *capture = nullptr;
        const QString *output = nullptr;
        std::optional<qint64> rewriteTimeMs;
        std::optional<bool> keyRefreshed;
        const std::exception *error = nullptr;
    };
    void trackFinished(const Finished &finished) const;

    Collaborators m_c;
    InferenceKeyService m_keys;
    std::optional<QuickFixDiff> m_lastFix;
    std::optional<QUuid> m_runID;
    CancellationToken m_runToken;
    // Fired when the run that uses the clipboard (its capture or its paste) is done with it.
    std::shared_ptr<OneShotSignal> m_clipboardInUse;
};

} // namespace lirwen
