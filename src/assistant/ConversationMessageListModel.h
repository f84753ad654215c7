#pragma once

#include "assistant/MarkdownBlockListModel.h"
#include "assistant/MarkdownHtml.h"
#include "assistant/Message.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

class ConversationPanelViewModel;

// The rows of the conversation panel's list: the shown conversation's messages, an assistant's
// text rendered as Markdown once per change of its content, and the thinking flag. A streamed
// delta changes one row; only a switch of conversation resets the list.
class ConversationMessageListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the conversation panel's view model")
public:
    enum RoleName {
        MessageIdRole = Qt::UserRole + 1,
        IsAssistantRole,
        ContentRole,
        ContextTextRole,
        ApprovalIdRole,
        IsThinkingRole,
        BlocksRole,
    };

    explicit ConversationMessageListModel(ConversationPanelViewModel &viewModel);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row {
        Message message;
        MarkdownPieces pieces;
        // Rendered from an earlier piece on, while the answer streamed; rendered whole at its end.
        bool appended = false;
    };
    // A long answer that only grew is rendered from its last piece on.
    static constexpr qsizetype appendRenderingLength = 20'000;
    Row rowOf(const Message &message, const Row *previous = nullptr);
    void renderAppendedRowsWhole();
    void follow();
    void update();
    void updateThinking();

    ConversationPanelViewModel &m_viewModel;
    QPointer<QObject> m_followed;
    QList<Row> m_rows;
    // The rendered blocks of each assistant answer, by message.
    QHash<QUuid, MarkdownBlockListModel *> m_blocks;
    bool m_lastThinking = false;
};

} // namespace lirwen
