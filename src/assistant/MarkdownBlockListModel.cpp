#include "assistant/MarkdownBlockListModel.h"

#include <QTextDocumentFragment>

namespace lirwen {

void MarkdownBlockListModel::setBlocks(const QStringList &blocks)
{
    const qsizetype common = std::min(blocks.size(), m_blocks.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (blocks[i] != m_blocks[i]) {
            m_blocks[i] = blocks[i];
            emit dataChanged(index(int(i)), index(int(i)));
        }
    }
    if (m_blocks.size() > blocks.size()) {
        beginRemoveRows(QModelIndex(), int(blocks.size()), int(m_blocks.size()) - 1);
        m_blocks.resize(blocks.size());
        endRemoveRows();
    } else if (blocks.size() > m_blocks.size()) {
        beginInsertRows(QModelIndex(), int(m_blocks.size()), int(blocks.size()) - 1);
        m_blocks.append(blocks.mid(m_blocks.size()));
        endInsertRows();
    }
}

int MarkdownBlockListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_blocks.size());
}

QVariant MarkdownBlockListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_blocks.size())
        return {};
    if (role == HtmlRole)
        return m_blocks[index.row()];
    if (role == PlainTextRole)
        return QTextDocumentFragment::fromHtml(m_blocks[index.row()]).toPlainText();
    return {};
}

QHash<int, QByteArray> MarkdownBlockListModel::roleNames() const
{
    return { { HtmlRole, "html" }, { PlainTextRole, "plainText" } };
}

} // namespace lirwen
