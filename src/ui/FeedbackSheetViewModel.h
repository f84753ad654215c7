#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace lirwen {

class Clock;
class ClockTimer;

// The main window's feedback sheet: a short message sent as "feedback_submitted", then a
// thank-you that closes the sheet 1.5 s later. GUI thread.
class FeedbackSheetViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sidebar and passed in")
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
    Q_PROPERTY(QString feedbackMessage READ feedbackMessage WRITE setFeedbackMessage NOTIFY feedbackMessageChanged)
    Q_PROPERTY(bool showMessageValidation READ showMessageValidation NOTIFY showMessageValidationChanged)
    Q_PROPERTY(bool feedbackSent READ feedbackSent NOTIFY feedbackSentChanged)

public:
    static constexpr std::chrono::milliseconds closeDelay { 1500 };

    explicit FeedbackSheetViewModel(Clock &clock, QObject *parent = nullptr);
    ~FeedbackSheetViewModel() override;

    bool isShown() const { return m_shown; }
    QString feedbackMessage() const { return m_message; }
    // Every edit hides the hint.
    void setFeedbackMessage(const QString &message);
    bool showMessageValidation() const { return m_showValidation; }
    bool feedbackSent() const { return m_sent; }

    // Presents the sheet in its default state.
    Q_INVOKABLE void open();
    // "Cancel", Escape, or the delayed close: nothing is sent.
    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void submitFeedback();

signals:
    void shownChanged();
    void feedbackMessageChanged();
    void showMessageValidationChanged();
    void feedbackSentChanged();

private:
    void setShown(bool shown);
    void setShowValidation(bool shows);
    void setSent(bool sent);

    // Belongs to one showing: stopped whenever the sheet closes or opens, so an older close
    // never shuts a sheet opened afterwards.
    std::unique_ptr<ClockTimer> m_closeTimer;
    bool m_shown = false;
    QString m_message;
    bool m_showValidation = false;
    bool m_sent = false;
};

} // namespace lirwen
