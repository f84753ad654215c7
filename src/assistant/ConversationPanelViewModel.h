#pragma once

#include "assistant/Conversation.h"
#include "assistant/ConversationMessageListModel.h"
#include "assistant/ToolApprovalCardModel.h"
#include "platform/CancellationToken.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

namespace lirwen {

class Clock;
class ConversationAPIClient;
class ConversationStore;
class OneShotSignal;
class Pasteboard;
class UrlOpener;
struct ConversationStreamEvent;

// The conversation panel's model: the shown conversation, the input bar's text, the loading
// flag and the error banner's text. It runs one turn at a time: the user's message, the
// streamed answer, and the user's answer to a tool approval by the card or typed.
class ConversationPanelViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by AppState and passed in as a required property")
    Q_PROPERTY(QString inputMessage READ inputMessage WRITE setInputMessage NOTIFY inputMessageChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(lirwen::Conversation *conversation READ conversation NOTIFY conversationChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)
    Q_PROPERTY(lirwen::ConversationMessageListModel *messages READ messages CONSTANT)
public:
    static const QStringList approveReplyWords;
    static const QStringList denyReplyWords;

    ConversationPanelViewModel(Conversation *conversation, ConversationStore &store,
        const ConversationAPIClient &apiClient, const Clock &clock, Pasteboard &pasteboard, UrlOpener &urlOpener,
        QObject *parent = nullptr);
    ~ConversationPanelViewModel() override;

    QString inputMessage() const { return m_inputMessage; }
    void setInputMessage(const QString &text);
    QString errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString &text);
    bool isLoading() const { return m_isLoading; }
    Conversation *conversation() const { return m_conversation; }
    void setConversation(Conversation *conversation);
    ConversationStore &store() const { return m_store; }
    // The input bar may send: the trimmed input is not empty and no answer is loading.
    bool canSubmit() const;
    ConversationMessageListModel *messages() const { return m_messages; }
    // Copies a message's text to the pasteboard as plain text; nothing for an empty text.
    Q_INVOKABLE void copyText(const QString &text);
    // Opens a link of an answer in the browser: http, https and mailto only.
    Q_INVOKABLE void openLink(const QString &url);
    // Sees every stream event as it arrives, before it is applied (the command-line tool).
    void setStreamEventObserver(std::function<void(const ConversationStreamEvent &)> observer)
    {
        m_streamEventObserver = std::move(observer);
    }
    // Counts started responses; the running one is the last.
    int responseGeneration() const { return m_generation; }

    // Sends the typed text (or answers the pending approval with it) and waits for the answer.
    QCoro::Task<void> sendMessage();
    // Streams an answer into the current conversation; does nothing while one loads.
    QCoro::Task<void> generateResponse();
    // Ends once no answer loads (at once when none does).
    QCoro::Task<void> waitForResponseEnd();

    // The card's Approve: the approval may carry an edited input. Acts only on an approval the
    // current conversation holds as pending, and never while an answer loads.
    void approveToolApproval(const ToolApproval &approval);
    Q_INVOKABLE void denyToolApproval(const QString &approvalId);
    Q_INVOKABLE void stopGenerating();
    Q_INVOKABLE void startNewConversation();
    void showMostRecentConversation();
    bool isThinking(const Message &message) const;
    // The input bar's submit: starts sendMessage() when canSubmit().
    Q_INVOKABLE void submit();
    // Sign-out: stops the answer, empties the texts, forgets every conversation and shows a
    // fresh one.
    void resetForSignOut();

    // The approval card's model by approval id, made on first use; it keeps the card's edited
    // e-mail fields however often the card's view is made again.
    Q_INVOKABLE lirwen::ToolApprovalCardModel *cardModel(const QString &approvalId);
    // The approval as Approve hands it on: an e-mail send carries the card's edited fields.
    ToolApproval editedApproval(const ToolApproval &approval) const;

signals:
    void inputMessageChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void conversationChanged();
    void canSubmitChanged();

private:
    QCoro::Task<void> streamResponse(QPointer<Conversation> conversation, int generation, CancellationToken token);
    void apply(Conversation &conversation, const QUuid &assistantId, const ConversationStreamEvent &event);
    bool handleTypedApprovalReply(const QString &text);
    void requestChangesToPendingApproval(const QString &text);
    QUuid appendAssistantMessage(Conversation &conversation, const QString &content);
    bool holdsPendingApproval(const QString &approvalId) const;
    void continueAfterApprovalAnswer();
    void setLoading(bool loading);
    void pruneCardModels();

    QString m_inputMessage;
    bool m_isLoading = false;
    QString m_errorMessage;
    QPointer<Conversation> m_conversation;
    ConversationStore &m_store;
    const ConversationAPIClient &m_apiClient;
    const Clock &m_clock;
    int m_generation = 0;
    CancellationToken m_responseToken;
    QList<std::shared_ptr<OneShotSignal>> m_endWaits;
    Pasteboard &m_pasteboard;
    UrlOpener &m_urlOpener;
    std::function<void(const ConversationStreamEvent &)> m_streamEventObserver;
    QHash<QString, ToolApprovalCardModel *> m_cardModels;
    ConversationMessageListModel *m_messages = nullptr;
};

} // namespace lirwen
