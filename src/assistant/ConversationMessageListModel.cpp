#include "assistant/ConversationMessageListModel.h"

#include "assistant/ConversationPanelViewModel.h"
#include "assistant/MarkdownHtml.h"

namespace lirwen {

ConversationMessageListModel::ConversationMessageListModel(ConversationPanelViewModel &viewModel)
    : QAbstractListModel(&viewModel)
    , m_viewModel(viewModel)
{
    connect(
        &m_viewModel, &ConversationPanelViewModel::conversationChanged, this, &ConversationMessageListModel::follow);
    connect(&m_viewModel, &ConversationPanelViewModel::isLoadingChanged, this, [this] {
        // An answer that ended is rendered whole once.
        if (!m_viewModel.isLoading())
            renderAppendedRowsWhole();
        updateThinking();
    });
    follow();
}

ConversationMessageListModel::Row ConversationMessageListModel::rowOf(const Message &message, const Row *previous)
{
    Row row { message, {}, false };
    if (message.role != Role::Assistant)
        return row;
    if (message.content.isEmpty()) {
        row.pieces = {};
    } else if (previous && previous->message.content.size() >= appendRenderingLength
        && message.content.startsWith(previous->message.content)) {
        row.pieces = appendMarkdown(previous->pieces, message.content);
        row.appended = true;
    } else {
        row.pieces = markdownToHtmlPieces(message.content);
    }
    MarkdownBlockListModel *&model = m_blocks[message.id];
    if (!model)
        model = new MarkdownBlockListModel(this);
    model->setBlocks(row.pieces.html);
    return row;
}

void ConversationMessageListModel::renderAppendedRowsWhole()
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (!m_rows[i].appended)
            continue;
        m_rows[i] = rowOf(m_rows[i].message);
        emit dataChanged(index(int(i)), index(int(i)), { BlocksRole });
    }
}

void ConversationMessageListModel::follow()
{
    if (m_followed)
        disconnect(m_followed, nullptr, this, nullptr);
    Conversation *conversation = m_viewModel.conversation();
    m_followed = conversation;
    beginResetModel();
    m_rows.clear();
    const QHash<QUuid, MarkdownBlockListModel *> oldBlocks = std::exchange(m_blocks, {});
    if (conversation) {
        for (const Message &message : conversation->messages())
            m_rows.append(rowOf(message));
        connect(conversation, &Conversation::messagesChanged, this, &ConversationMessageListModel::update);
    }
    endResetModel();
    for (MarkdownBlockListModel *model : oldBlocks)
        model->deleteLater();
    m_lastThinking = !m_rows.isEmpty() && m_viewModel.isThinking(m_rows.constLast().message);
}

void ConversationMessageListModel::update()
{
    Conversation *conversation = m_viewModel.conversation();
    if (!conversation)
        return;
    const QList<Message> &messages = conversation->messages();
    bool samePrefix = messages.size() >= m_rows.size();
    for (qsizetype i = 0; samePrefix && i < m_rows.size(); ++i)
        samePrefix = messages[i].id == m_rows[i].message.id;
    if (!samePrefix) {
        follow();
        return;
    }
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (messages[i] == m_rows[i].message)
            continue;
        const bool contentChanged = messages[i].content != m_rows[i].message.content;
        if (contentChanged)
            m_rows[i] = rowOf(messages[i], &m_rows[i]);
        else
            m_rows[i].message = messages[i];
        emit dataChanged(index(int(i)), index(int(i)));
    }
    if (messages.size() > m_rows.size()) {
        const int first = int(m_rows.size());
        beginInsertRows(QModelIndex(), first, int(messages.size()) - 1);
        for (qsizetype i = first; i < messages.size(); ++i)
            m_rows.append(rowOf(messages[i]));
        endInsertRows();
        // The row that was last may have stopped thinking.
        if (first > 0)
            emit dataChanged(index(first - 1), index(first - 1), { IsThinkingRole });
    }
    updateThinking();
}

void ConversationMessageListModel::updateThinking()
{
    const bool thinking = !m_rows.isEmpty() && m_viewModel.isThinking(m_rows.constLast().message);
    if (thinking == m_lastThinking)
        return;
    m_lastThinking = thinking;
    const QModelIndex last = index(int(m_rows.size()) - 1);
    emit dataChanged(last, last, { IsThinkingRole });
}

int ConversationMessageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ConversationMessageListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case MessageIdRole:
        return row.message.id.toString(QUuid::WithoutBraces);
    case IsAssistantRole:
        return row.message.role == Role::Assistant;
    case ContentRole:
        return row.message.content;
    case ContextTextRole:
        return row.message.contextText.value_or(QString());
    case ApprovalIdRole:
        return row.message.toolApproval ? row.message.toolApproval->approvalId : QString();
    case IsThinkingRole:
        return index.row() == m_rows.size() - 1 && m_viewModel.isThinking(row.message);
    case BlocksRole:
        return QVariant::fromValue<QObject *>(m_blocks.value(row.message.id));
    default:
        return {};
    }
}

QHash<int, QByteArray> ConversationMessageListModel::roleNames() const
{
    return { { MessageIdRole, "messageId" }, { IsAssistantRole, "isAssistant" }, { ContentRole, "content" },
        { ContextTextRole, "contextText" }, { ApprovalIdRole, "approvalId" }, { IsThinkingRole, "isThinking" },
        { BlocksRole, "blocks" } };
}

} // namespace lirwen
