#include "ui/FeedbackSheetViewModel.h"

#include "app/ProductAnalytics.h"
#include "platform/Clock.h"
#include "platform/UnicodeText.h"

namespace lirwen {

FeedbackSheetViewModel::FeedbackSheetViewModel(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_closeTimer(clock.makeTimer(this))
{
    connect(m_closeTimer.get(), &ClockTimer::timeout, this, &FeedbackSheetViewModel::dismiss);
}

FeedbackSheetViewModel::~FeedbackSheetViewModel() = default;

void FeedbackSheetViewModel::setFeedbackMessage(const QString &message)
{
    if (message != m_message) {
        m_message = message;
        emit feedbackMessageChanged();
    }
    setShowValidation(false);
}

void FeedbackSheetViewModel::open()
{
    m_closeTimer->stop();
    setFeedbackMessage(QString());
    setSent(false);
    setShowValidation(false);
    setShown(true);
}

void FeedbackSheetViewModel::dismiss()
{
    m_closeTimer->stop();
    setShown(false);
}

void FeedbackSheetViewModel::submitFeedback()
{
    if (!m_shown || m_sent)
        return;
    const QString message = UnicodeText::trimmed(m_message);
    if (message.isEmpty()) {
        setShowValidation(true);
        return;
    }
    ProductAnalytics::captureWithUserEmail(
        QStringLiteral("feedback_submitted"), QVariantMap { { QStringLiteral("message"), message } });
    setSent(true);
    m_closeTimer->start(closeDelay, false);
}

void FeedbackSheetViewModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
}

void FeedbackSheetViewModel::setShowValidation(bool shows)
{
    if (shows == m_showValidation)
        return;
    m_showValidation = shows;
    emit showMessageValidationChanged();
}

void FeedbackSheetViewModel::setSent(bool sent)
{
    if (sent == m_sent)
        return;
    m_sent = sent;
    emit feedbackSentChanged();
}

} // namespace lirwen
