#include "panel/QuickFixStatusModel.h"

#include "platform/UuidText.h"

#include <QUuid>

namespace lirwen {

QuickFixStatusModel::QuickFixStatusModel(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_changesID(UuidText::of(QUuid::createUuid()))
    , m_fade(clock)
{
    connect(&m_fade, &CapsuleDismissFade::dismissOpacityChanged, this, &QuickFixStatusModel::dismissOpacityChanged);
}

void QuickFixStatusModel::setMessage(const QString &value)
{
    if (value == m_message)
        return;
    m_message = value;
    emit messageChanged();
}

void QuickFixStatusModel::setBusy(bool value)
{
    if (value == m_isBusy)
        return;
    m_isBusy = value;
    emit isBusyChanged();
}

void QuickFixStatusModel::setDismissing(bool value)
{
    if (value == m_isDismissing)
        return;
    m_isDismissing = value;
    m_fade.phaseChanged(value ? std::optional(RecordingCapsulePhase::Dismissing) : std::nullopt);
    emit isDismissingChanged();
}

void QuickFixStatusModel::setAnimatesChange(bool value)
{
    if (value == m_animatesChange)
        return;
    m_animatesChange = value;
    emit animatesChangeChanged();
}

void QuickFixStatusModel::setChanges(std::optional<QuickFixDiff> value)
{
    if (value == m_changes)
        return;
    m_changes = std::move(value);
    m_changesText = m_changes ? changesRichText(*m_changes) : QString();
    emit changesChanged();
}

void QuickFixStatusModel::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
    const bool tappable = bool(m_onTap);
    if (tappable == m_isTappable)
        return;
    m_isTappable = tappable;
    emit isTappableChanged();
}

void QuickFixStatusModel::showMessage(const QString &message)
{
    setMessage(message);
    setChanges(std::nullopt);
    setOnTap({});
}

void QuickFixStatusModel::showSuccess(std::function<void()> onTap)
{
    setMessage(quickFixed);
    setChanges(std::nullopt);
    setOnTap(std::move(onTap));
}

void QuickFixStatusModel::showChanges(const QuickFixDiff &diff)
{
    setMessage(quickFixed);
    setChanges(diff);
    m_changesID = UuidText::of(QUuid::createUuid());
    emit changesIDChanged();
    setOnTap({});
}

void QuickFixStatusModel::tap()
{
    // A copy: the action may replace what the model shows.
    if (const auto onTap = m_onTap)
        onTap();
}

QString QuickFixStatusModel::changesRichText(const QuickFixDiff &diff)
{
    QString html = QStringLiteral("<div style=\"white-space:pre-wrap\">");
    for (const QuickFixDiff::Segment &segment : diff.segments()) {
        QString text = segment.text.toHtmlEscaped();
        text.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
        switch (segment.kind) {
        case QuickFixDiff::Kind::Unchanged:
            html += QStringLiteral("<span style=\"color:rgba(255,255,255,0.72)\">%1</span>").arg(text);
            break;
        case QuickFixDiff::Kind::Removed:
            html += QStringLiteral("<span style=\"color:#ff7878;text-decoration:line-through\">%1</span>").arg(text);
            break;
        case QuickFixDiff::Kind::Inserted:
            html += QStringLiteral("<span style=\"color:#73de8c\">%1</span>").arg(text);
            break;
        }
    }
    return html + QStringLiteral("</div>");
}

} // namespace lirwen
