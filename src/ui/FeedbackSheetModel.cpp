#include "ui/FeedbackSheetModel.h"

#include "platform/Clock.h"
#include "platform/UnicodeText.h"

namespace lirwen {

using namespace std::chrono_literals;

FeedbackSheetModel::FeedbackSheetModel(Clock &clock, Submit submit, QObject *parent)
    : QObject(parent)
    , m_submit(std::move(submit))
    , m_closeTimer(clock.makeTimer(this))
{
    connect(m_closeTimer.get(), &ClockTimer::timeout, this, [this] {
        setShown(false);
        setSent(false);
    });
}

FeedbackSheetModel::~FeedbackSheetModel() = default;

void FeedbackSheetModel::setReason(const QString &reason)
{
    if (reason != m_reason) {
        m_reason = reason;
        emit reasonChanged();
    }
    setShowsValidation(false);
}

void FeedbackSheetModel::setShareTexts(bool share)
{
    if (share == m_shareTexts)
        return;
    m_shareTexts = share;
    emit shareTextsChanged();
}

void FeedbackSheetModel::open()
{
    m_closeTimer->stop();
    setReason(QString());
    setShareTexts(false);
    setSent(false);
    setShowsValidation(false);
    setShown(true);
}

void FeedbackSheetModel::cancel()
{
    m_closeTimer->stop();
    setShown(false);
}

void FeedbackSheetModel::send()
{
    if (!m_shown || m_sent)
        return;
    const QString trimmed = UnicodeText::trimmed(m_reason);
    if (trimmed.isEmpty()) {
        setShowsValidation(true);
        return;
    }
    if (m_submit)
        m_submit(trimmed, m_shareTexts);
    setSent(true);
    m_closeTimer->start(1500ms, false);
}

void FeedbackSheetModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
}

void FeedbackSheetModel::setSent(bool sent)
{
    if (sent == m_sent)
        return;
    m_sent = sent;
    emit sentChanged();
}

void FeedbackSheetModel::setShowsValidation(bool shows)
{
    if (shows == m_showsValidation)
        return;
    m_showsValidation = shows;
    emit showsValidationChanged();
}

} // namespace lirwen
