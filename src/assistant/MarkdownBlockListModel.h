#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

// The rendered blocks of one assistant answer, one row each: a new delta changes the last
// block or adds one, and only those rows' views lay out again. A row's plain text is what a
// screen reader reads of it.
class MarkdownBlockListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the conversation panel's message list")
public:
    enum RoleName { HtmlRole = Qt::UserRole + 1, PlainTextRole };

    using QAbstractListModel::QAbstractListModel;

    const QStringList &blocks() const { return m_blocks; }
    // Changes, removes and adds only the rows that differ.
    void setBlocks(const QStringList &blocks);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QStringList m_blocks;
};

} // namespace lirwen
