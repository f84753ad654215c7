#include "assistant/ConversationPanelViewModel.h"

#include "app/CrashReporting.h"
#include "assistant/ConversationStore.h"
#include "assistant/MarkdownHtml.h"
#include "assistant/ToolApprovalCardModel.h"
#include "backend/ConversationAPIClient.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/OneShotSignal.h"
#include "platform/Pasteboard.h"
#include "platform/UrlOpener.h"

namespace lirwen {

namespace {

const QString approvedReason = QStringLiteral("User approved the action");
const QString deniedReason = QStringLiteral("User denied the action");
const QString changesReason = QStringLiteral("User requested changes before executing");

// Runs one of the model's operations detached: the answer belongs to the panel, the caller
// (the card, the input bar) has returned already.
QCoro::Task<void> runDetached(QPointer<ConversationPanelViewModel> viewModel,
    QCoro::Task<void> (ConversationPanelViewModel::*operation)(), const char *name)
{
    if (!viewModel)
        co_return;
    try {
        co_await (viewModel->*operation)();
    } catch (const std::exception &error) {
        Log::error(name, QStringLiteral("Assistant response failed"), LogCategory::system,
            { { QStringLiteral("error"), QString::fromUtf8(error.what()) } });
    }
}

// Cancels the stream when the response's token is cancelled, for as long as it lives.
class StreamCancellation {
public:
    StreamCancellation(const CancellationToken &token, ConversationEventStream *stream)
        : m_token(token)
        , m_id(token.onCancel([stream] { stream->cancel(); }))
    {
    }
    ~StreamCancellation() { m_token.removeCallback(m_id); }
    StreamCancellation(const StreamCancellation &) = delete;
    StreamCancellation &operator=(const StreamCancellation &) = delete;

private:
    CancellationToken m_token;
    CancellationToken::CallbackId m_id;
};

} // namespace

const QStringList ConversationPanelViewModel::approveReplyWords { QStringLiteral("yes"), QStringLiteral("yep"),
    QStringLiteral("yeah"), QStringLiteral("ok"), QStringLiteral("okay"), QStringLiteral("sure"),
    QStringLiteral("go ahead"), QStringLiteral("do it"), QStringLiteral("please do"), QStringLiteral("approved"),
    QStringLiteral("approve"), QStringLiteral("confirm"), QStringLiteral("confirmed"), QStringLiteral("oui"),
    QStringLiteral("vas-y"), QStringLiteral("d'accord"), QStringLiteral("dac") };

const QStringList ConversationPanelViewModel::denyReplyWords { QStringLiteral("no"), QStringLiteral("nope"),
    QStringLiteral("cancel"), QStringLiteral("deny"), QStringLiteral("denied"), QStringLiteral("do not"),
    QStringLiteral("don't"), QStringLiteral("stop"), QStringLiteral("non"), QStringLiteral("annule") };

ConversationPanelViewModel::ConversationPanelViewModel(Conversation *conversation, ConversationStore &store,
    const ConversationAPIClient &apiClient, const Clock &clock, Pasteboard &pasteboard, UrlOpener &urlOpener,
    QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_apiClient(apiClient)
    , m_clock(clock)
    , m_pasteboard(pasteboard)
    , m_urlOpener(urlOpener)
{
    setConversation(conversation);
    m_messages = new ConversationMessageListModel(*this);
}

void ConversationPanelViewModel::copyText(const QString &text)
{
    if (text.isEmpty())
        return;
    PasteboardItem item;
    item.set(PasteboardType::string, text.toUtf8());
    m_pasteboard.clearContents();
    m_pasteboard.writeItems({ item });
}

void ConversationPanelViewModel::openLink(const QString &url)
{
    if (isOpenableLink(url))
        m_urlOpener.openUrl(QUrl(url));
}

ConversationPanelViewModel::~ConversationPanelViewModel()
{
    m_responseToken.cancel();
}

void ConversationPanelViewModel::setInputMessage(const QString &text)
{
    if (text == m_inputMessage)
        return;
    const bool could = canSubmit();
    m_inputMessage = text;
    emit inputMessageChanged();
    if (canSubmit() != could)
        emit canSubmitChanged();
}

void ConversationPanelViewModel::setErrorMessage(const QString &text)
{
    if (text == m_errorMessage)
        return;
    m_errorMessage = text;
    emit errorMessageChanged();
}

void ConversationPanelViewModel::setConversation(Conversation *conversation)
{
    if (conversation == m_conversation)
        return;
    if (m_conversation)
        disconnect(m_conversation, nullptr, this, nullptr);
    m_conversation = conversation;
    if (m_conversation) {
        connect(m_conversation, &Conversation::messagesChanged, this, [this] {
            for (const Message &message : m_conversation->messages()) {
                if (message.toolApproval) {
                    if (ToolApprovalCardModel *card = m_cardModels.value(message.toolApproval->approvalId))
                        card->setApproval(*message.toolApproval);
                }
            }
        });
    }
    pruneCardModels();
    emit conversationChanged();
}

bool ConversationPanelViewModel::canSubmit() const
{
    return !m_isLoading && !m_inputMessage.trimmed().isEmpty();
}

void ConversationPanelViewModel::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    const bool could = canSubmit();
    m_isLoading = loading;
    emit isLoadingChanged();
    if (canSubmit() != could)
        emit canSubmitChanged();
    if (!loading) {
        const auto waits = std::exchange(m_endWaits, {});
        for (const auto &wait : waits)
            wait->fire();
    }
}

QCoro::Task<void> ConversationPanelViewModel::sendMessage()
{
    if (m_inputMessage.isEmpty())
        co_return;
    const QString text = m_inputMessage;
    setInputMessage(QString());
    setErrorMessage(QString());
    if (m_conversation && m_conversation->pendingToolApproval()) {
        if (handleTypedApprovalReply(text))
            m_conversation->appendUserMessage(text, std::nullopt, m_clock.now(), false);
        else
            requestChangesToPendingApproval(text);
    } else {
        m_conversation->appendUserMessage(text, std::nullopt, m_clock.now());
    }
    co_await generateResponse();
}

void ConversationPanelViewModel::submit()
{
    if (canSubmit())
        runDetached(this, &ConversationPanelViewModel::sendMessage, "sendMessage()");
}

QCoro::Task<void> ConversationPanelViewModel::generateResponse()
{
    if (m_isLoading || !m_conversation)
        co_return;
    setErrorMessage(QString());
    setLoading(true);
    const int generation = ++m_generation;
    m_responseToken = CancellationToken();
    co_await streamResponse(m_conversation, generation, m_responseToken);
}

QCoro::Task<void> ConversationPanelViewModel::waitForResponseEnd()
{
    if (!m_isLoading)
        co_return;
    auto ended = std::make_shared<OneShotSignal>();
    m_endWaits.append(ended);
    co_await qCoro(ended.get(), &OneShotSignal::fired);
}

QCoro::Task<void> ConversationPanelViewModel::streamResponse(
    QPointer<Conversation> conversation, int generation, CancellationToken token)
{
    QPointer<ConversationPanelViewModel> self = this;
    const QUuid conversationId = conversation->id();
    const QList<AIModelMessage> history = conversation->sdkMessages();
    try {
        std::unique_ptr<ConversationEventStream> stream
            = co_await m_apiClient.streamConversation(conversationId, history);
        token.throwIfCancelled();
        if (!self || !conversation)
            throw CancellationError();
        const StreamCancellation cancellation(token, stream.get());
        // Every event goes to the conversation this answer started for, even when the panel
        // switched to another one meanwhile.
        const QUuid assistantId = appendAssistantMessage(*conversation, QString());
        while (true) {
            std::optional<ConversationStreamEvent> event = co_await stream->next();
            if (!event)
                break;
            token.throwIfCancelled();
            if (!self)
                co_return;
            if (m_streamEventObserver)
                m_streamEventObserver(*event);
            if (conversation)
                apply(*conversation, assistantId, *event);
        }
    } catch (const CancellationError &) {
        // Stopped by the user or a switch of conversation: silent.
    } catch (const std::exception &error) {
        if (self && !token.isCancelled() && generation == m_generation) {
            const PlatformError platformError = ComponentError::platformErrorOf(error);
            CrashReporting::captureError(platformError);
            const auto *component = dynamic_cast<const ComponentError *>(&error);
            setErrorMessage(component ? component->message() : QString::fromUtf8(error.what()));
        }
    }
    // A stopped response that ends after a newer one began leaves the newer one's state alone.
    if (self && generation == m_generation)
        setLoading(false);
}

void ConversationPanelViewModel::apply(
    Conversation &conversation, const QUuid &assistantId, const ConversationStreamEvent &event)
{
    using Kind = ConversationStreamEvent::Kind;
    const auto changeAssistantMessage = [&](const std::function<void(Message &)> &change) {
        QList<Message> messages = conversation.messages();
        for (Message &message : messages) {
            if (message.id == assistantId) {
                change(message);
                conversation.setMessages(std::move(messages));
                conversation.setUpdatedAt(m_clock.now());
                return;
            }
        }
    };
    switch (event.kind) {
    case Kind::MessageDelta:
        changeAssistantMessage([&](Message &message) { message.content += event.text; });
        break;
    case Kind::ToolApprovalRequested:
        changeAssistantMessage([&](Message &message) { message.toolApproval = event.approval; });
        break;
    case Kind::ResponseMessages:
        if (!event.messages.isEmpty()) {
            conversation.setSdkMessages(conversation.sdkMessages() + event.messages);
            conversation.setUpdatedAt(m_clock.now());
        }
        break;
    case Kind::ToolFailed:
    case Kind::Error:
        setErrorMessage(event.text);
        break;
    case Kind::MessageCompleted:
        break;
    }
}

bool ConversationPanelViewModel::handleTypedApprovalReply(const QString &text)
{
    const std::optional<ToolApproval> pending = m_conversation->pendingToolApproval();
    if (!pending)
        return false;
    const QString reply = text.trimmed().toLower();
    if (approveReplyWords.contains(reply)) {
        // The same edited input the card's Approve would send.
        ToolApproval approved = editedApproval(*pending);
        approved.status = ToolApprovalStatus::Approved;
        m_conversation->updateToolApproval(approved, m_clock.now());
        m_conversation->appendToolApprovalResponse(pending->approvalId, true, approvedReason, m_clock.now());
        return true;
    }
    if (denyReplyWords.contains(reply)) {
        m_conversation->updateToolApprovalStatus(pending->approvalId, ToolApprovalStatus::Denied, m_clock.now());
        m_conversation->appendToolApprovalResponse(pending->approvalId, false, deniedReason, m_clock.now());
        return true;
    }
    return false;
}

void ConversationPanelViewModel::requestChangesToPendingApproval(const QString &text)
{
    const std::optional<ToolApproval> pending = m_conversation->pendingToolApproval();
    if (!pending)
        return;
    m_conversation->updateToolApprovalStatus(pending->approvalId, ToolApprovalStatus::Denied, m_clock.now());
    const QString trimmed = text.trimmed();
    const QString reason = trimmed.isEmpty() ? changesReason : changesReason + QStringLiteral(": ") + trimmed;
    m_conversation->appendToolApprovalResponse(pending->approvalId, false, reason, m_clock.now());
    m_conversation->appendUserMessage(text, std::nullopt, m_clock.now());
}

QUuid ConversationPanelViewModel::appendAssistantMessage(Conversation &conversation, const QString &content)
{
    const QDateTime now = m_clock.now();
    const QUuid id = QUuid::createUuid();
    QList<Message> messages = conversation.messages();
    messages.append({ id, content, Role::Assistant, std::nullopt, now, std::nullopt });
    conversation.setMessages(std::move(messages));
    conversation.setUpdatedAt(now);
    return id;
}

bool ConversationPanelViewModel::holdsPendingApproval(const QString &approvalId) const
{
    if (!m_conversation)
        return false;
    for (const Message &message : m_conversation->messages()) {
        if (message.toolApproval && message.toolApproval->approvalId == approvalId)
            return message.toolApproval->status == ToolApprovalStatus::Pending;
    }
    return false;
}

void ConversationPanelViewModel::approveToolApproval(const ToolApproval &approval)
{
    if (m_isLoading || !holdsPendingApproval(approval.approvalId))
        return;
    ToolApproval approved = approval;
    approved.status = ToolApprovalStatus::Approved;
    m_conversation->updateToolApproval(approved, m_clock.now());
    m_conversation->appendToolApprovalResponse(approval.approvalId, true, approvedReason, m_clock.now());
    continueAfterApprovalAnswer();
}

void ConversationPanelViewModel::denyToolApproval(const QString &approvalId)
{
    if (m_isLoading || !holdsPendingApproval(approvalId))
        return;
    m_conversation->updateToolApprovalStatus(approvalId, ToolApprovalStatus::Denied, m_clock.now());
    m_conversation->appendToolApprovalResponse(approvalId, false, deniedReason, m_clock.now());
    continueAfterApprovalAnswer();
}

void ConversationPanelViewModel::continueAfterApprovalAnswer()
{
    runDetached(this, &ConversationPanelViewModel::generateResponse, "generateResponse()");
}

void ConversationPanelViewModel::stopGenerating()
{
    m_responseToken.cancel();
    setLoading(false);
}

void ConversationPanelViewModel::startNewConversation()
{
    stopGenerating();
    setInputMessage(QString());
    setErrorMessage(QString());
    setConversation(m_store.createConversation());
}

void ConversationPanelViewModel::showMostRecentConversation()
{
    Conversation *recent = m_store.mostRecentConversation();
    if (!recent)
        recent = m_store.createConversation();
    if (m_conversation && recent->id() == m_conversation->id())
        return;
    stopGenerating();
    setInputMessage(QString());
    setErrorMessage(QString());
    setConversation(recent);
}

bool ConversationPanelViewModel::isThinking(const Message &message) const
{
    return m_isLoading && message.role == Role::Assistant && message.content.isEmpty() && !message.toolApproval
        && m_conversation && !m_conversation->messages().isEmpty()
        && m_conversation->messages().constLast().id == message.id;
}

void ConversationPanelViewModel::resetForSignOut()
{
    stopGenerating();
    setInputMessage(QString());
    setErrorMessage(QString());
    setConversation(nullptr);
    m_store.removeAll();
    setConversation(m_store.createConversation());
}

ToolApprovalCardModel *ConversationPanelViewModel::cardModel(const QString &approvalId)
{
    if (ToolApprovalCardModel *card = m_cardModels.value(approvalId))
        return card;
    if (!m_conversation)
        return nullptr;
    for (const Message &message : m_conversation->messages()) {
        if (message.toolApproval && message.toolApproval->approvalId == approvalId) {
            auto *card = new ToolApprovalCardModel(*this, *message.toolApproval, this);
            m_cardModels.insert(approvalId, card);
            return card;
        }
    }
    return nullptr;
}

ToolApproval ConversationPanelViewModel::editedApproval(const ToolApproval &approval) const
{
    const ToolApprovalCardModel *card = m_cardModels.value(approval.approvalId);
    if (!card || card->approval() != approval)
        return approval;
    return card->editedApproval();
}

void ConversationPanelViewModel::pruneCardModels()
{
    // Cards of conversations no longer shown go; the next showing makes them anew.
    for (auto it = m_cardModels.begin(); it != m_cardModels.end();) {
        (*it)->deleteLater();
        it = m_cardModels.erase(it);
    }
}

} // namespace lirwen
