#pragma once

#include "dictation/AppContext.h"
#include "dictation/RecordingSessionResult.h"
#include "history/DictationItem.h"
#include "insertion/PasteEngine.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace lirwen {

class AppDisplayNameProvider;
class NotificationCenter;
class PanelSession;
class Pasteboard;

// The processing-failed card's two actions: process the failed dictation's recording again
// and insert the answer, or open the history in the main window, brought forward. A retry
// belongs to the session it started in: when Escape, or a new recording, has moved the session
// on by the time the answer comes, the history entry is still replaced but nothing is typed
// and no state is overwritten. GUI thread only.
class ProcessingFailedPanelViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the panel's root model for each failed dictation")

public:
    // What the retry needs beyond the session. The recording is looked for in the recordings
    // folder only (empty: none is found).
    struct Services {
        Pasteboard &pasteboard;
        QString recordingsFolder;
        const AppDisplayNameProvider &appNames;
        // Brings the main window forward with the focus; empty where there is none.
        std::function<void()> showMainWindow;
    };

    static constexpr double dismissAfter = 6; // seconds
    static inline const QString retryStage = QStringLiteral("retry_failed_recording");

    ProcessingFailedPanelViewModel(DictationItem item, PanelSession &session, NotificationCenter &notifications,
        Services services, QObject *parent = nullptr);

    const DictationItem &item() const { return m_item; }

    // Returns at once; the processing goes on in a task of its own that outlives the card.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void openHistory();
    Q_INVOKABLE void dismiss();

    // The text offered on the pasteboard after a failed paste: the outcome's text without
    // its blanks at both ends, or without its joining seam when the backend asked to delete.
    static QString fallbackText(const PasteOutcome &outcome, const RecordingSessionResult &result);
    static AppContext insertionContext(
        const DictationItem &failed, const RecordingSessionResult &result, const AppDisplayNameProvider &appNames);

private:
    static QCoro::Task<void> runRetry(DictationItem item, QString audioFilePath, QPointer<PanelSession> session,
        Services services, quint64 generation);

    DictationItem m_item;
    PanelSession &m_session;
    NotificationCenter &m_notifications;
    Services m_services;
};

} // namespace lirwen
