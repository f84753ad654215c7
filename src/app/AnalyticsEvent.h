#pragma once

#include <QString>

namespace lirwen {

// The names of the usage-analytics events the program sends, in one place so that senders
// and dashboards agree on the spelling.
struct AnalyticsEvent {
    static inline const QString appLaunched = QStringLiteral("app_launched");
    static inline const QString authSessionRestored = QStringLiteral("auth_session_restored");
    static inline const QString authSignInCompleted = QStringLiteral("auth_sign_in_completed");
    static inline const QString authSignOutCompleted = QStringLiteral("auth_sign_out_completed");
    static inline const QString authTokenRefreshed = QStringLiteral("auth_token_refreshed");
    static inline const QString authSignInStarted = QStringLiteral("auth_sign_in_started");
    static inline const QString authOAuthCallbackCompleted = QStringLiteral("auth_oauth_callback_completed");
    static inline const QString guestStarted = QStringLiteral("guest_started");
    static inline const QString guestConverted = QStringLiteral("guest_converted");
    static inline const QString authSignUpStarted = QStringLiteral("auth_sign_up_started");
    static inline const QString authSignUpCompleted = QStringLiteral("auth_sign_up_completed");
    static inline const QString authAccountDeleted = QStringLiteral("auth_account_deleted");
    static inline const QString transcriptionCompleted = QStringLiteral("transcription_completed");
    static inline const QString recordingTooShort = QStringLiteral("recording_too_short");
    static inline const QString quickFixFinished = QStringLiteral("quick_fix_finished");
    static inline const QString quickFixChangesShown = QStringLiteral("quick_fix_changes_shown");
    static inline const QString dictationRetryCompleted = QStringLiteral("dictation_retry_completed");
    static inline const QString dictationOriginalOpened = QStringLiteral("dictation_original_opened");
    static inline const QString dictationFeedbackSubmitted = QStringLiteral("dictation_feedback_submitted");
    static inline const QString feedbackButtonClicked = QStringLiteral("feedback_button_clicked");
    static inline const QString feedbackSubmitted = QStringLiteral("feedback_submitted");
    static inline const QString onboardingAuthChoice = QStringLiteral("onboarding_auth_choice");
};

} // namespace lirwen
