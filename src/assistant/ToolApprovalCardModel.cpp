#include "assistant/ToolApprovalCardModel.h"

#include "assistant/ConversationPanelViewModel.h"
#include "assistant/ToolApprovalDisplay.h"

#include <QVariantMap>

namespace lirwen {

ToolApprovalCardModel::ToolApprovalCardModel(
    ConversationPanelViewModel &viewModel, ToolApproval approval, QObject *parent)
    : QObject(parent)
    , m_viewModel(viewModel)
    , m_approval(std::move(approval))
{
    if (const std::optional<EmailFields> fields = emailFields(m_approval)) {
        m_recipients = fields->recipients;
        m_subject = fields->subject;
        m_bodyText = fields->body;
    }
    connect(
        &m_viewModel, &ConversationPanelViewModel::isLoadingChanged, this, &ToolApprovalCardModel::canDecideChanged);
}

void ToolApprovalCardModel::setApproval(const ToolApproval &approval)
{
    if (approval == m_approval)
        return;
    const bool wasDecidable = canDecide();
    m_approval = approval;
    emit approvalChanged();
    if (canDecide() != wasDecidable)
        emit canDecideChanged();
}

QString ToolApprovalCardModel::title() const
{
    return ToolApprovalDisplay::fromApproval(m_approval).title;
}

QString ToolApprovalCardModel::systemImage() const
{
    return ToolApprovalDisplay::fromApproval(m_approval).systemImage;
}

QString ToolApprovalCardModel::status() const
{
    return rawValue(m_approval.status);
}

bool ToolApprovalCardModel::isEmailSend() const
{
    return emailFields(m_approval).has_value();
}

QVariantList ToolApprovalCardModel::arguments() const
{
    QVariantList rows;
    for (const ToolApprovalArgument &argument : ToolApprovalDisplay::fromApproval(m_approval).arguments)
        rows.append(
            QVariantMap { { QStringLiteral("label"), argument.label }, { QStringLiteral("value"), argument.value } });
    return rows;
}

bool ToolApprovalCardModel::canDecide() const
{
    return isEditable() && !m_viewModel.isLoading();
}

void ToolApprovalCardModel::setRecipients(const QString &text)
{
    if (text == m_recipients || !isEditable())
        return;
    m_recipients = text;
    emit recipientsChanged();
}

void ToolApprovalCardModel::setSubject(const QString &text)
{
    if (text == m_subject || !isEditable())
        return;
    m_subject = text;
    emit subjectChanged();
}

void ToolApprovalCardModel::setBodyText(const QString &text)
{
    if (text == m_bodyText || !isEditable())
        return;
    m_bodyText = text;
    emit bodyTextChanged();
}

ToolApproval ToolApprovalCardModel::editedApproval() const
{
    if (!isEmailSend())
        return m_approval;
    ToolApproval edited = m_approval;
    edited.inputJSONString = editedEmailInputJSON(m_approval.inputJSONString, m_recipients, m_subject, m_bodyText);
    return edited;
}

void ToolApprovalCardModel::approve()
{
    if (canDecide())
        m_viewModel.approveToolApproval(editedApproval());
}

void ToolApprovalCardModel::deny()
{
    if (canDecide())
        m_viewModel.denyToolApproval(m_approval.approvalId);
}

} // namespace lirwen
