#pragma once

#include "backend/ToolApproval.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace lirwen {

class ConversationPanelViewModel;

// One approval card: what the approval shows (title, symbol, badge, argument rows or raw
// input) and, for an e-mail send, the editable To, Subject and Body. The texts are set once
// from the approval and then belong to the user.
class ToolApprovalCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the conversation panel's view model for each approval")
    Q_PROPERTY(QString approvalId READ approvalId CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY approvalChanged)
    Q_PROPERTY(QString systemImage READ systemImage NOTIFY approvalChanged)
    Q_PROPERTY(QString status READ status NOTIFY approvalChanged)
    Q_PROPERTY(bool isEmailSend READ isEmailSend NOTIFY approvalChanged)
    Q_PROPERTY(QVariantList arguments READ arguments NOTIFY approvalChanged)
    Q_PROPERTY(QString rawInput READ rawInput NOTIFY approvalChanged)
    Q_PROPERTY(bool isEditable READ isEditable NOTIFY approvalChanged)
    Q_PROPERTY(bool canDecide READ canDecide NOTIFY canDecideChanged)
    Q_PROPERTY(QString recipients READ recipients WRITE setRecipients NOTIFY recipientsChanged)
    Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY subjectChanged)
    Q_PROPERTY(QString bodyText READ bodyText WRITE setBodyText NOTIFY bodyTextChanged)
public:
    ToolApprovalCardModel(ConversationPanelViewModel &viewModel, ToolApproval approval, QObject *parent = nullptr);

    QString approvalId() const { return m_approval.approvalId; }
    const ToolApproval &approval() const { return m_approval; }
    // Follows the approval as the conversation stores it; the edited texts stay.
    void setApproval(const ToolApproval &approval);

    QString title() const;
    QString systemImage() const;
    // "pending", "approved" or "denied".
    QString status() const;
    bool isEmailSend() const;
    // Rows of {label, value}.
    QVariantList arguments() const;
    QString rawInput() const { return m_approval.inputJSONString; }
    // The fields may change: the approval waits for the user.
    bool isEditable() const { return m_approval.status == ToolApprovalStatus::Pending; }
    // Approve and Cancel act: pending, and no answer is loading.
    bool canDecide() const;

    QString recipients() const { return m_recipients; }
    void setRecipients(const QString &text);
    QString subject() const { return m_subject; }
    void setSubject(const QString &text);
    QString bodyText() const { return m_bodyText; }
    void setBodyText(const QString &text);

    // The approval as Approve hands it on.
    ToolApproval editedApproval() const;
    Q_INVOKABLE void approve();
    Q_INVOKABLE void deny();

signals:
    void approvalChanged();
    void canDecideChanged();
    void recipientsChanged();
    void subjectChanged();
    void bodyTextChanged();

private:
    ConversationPanelViewModel &m_viewModel;
    ToolApproval m_approval;
    QString m_recipients;
    QString m_subject;
    QString m_bodyText;
};

} // namespace lirwen
