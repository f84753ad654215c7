#pragma once

#include <QString>
#include <QStringList>

namespace lirwen {

// A text as user-perceived characters (grapheme clusters), compared by canonical equivalence.
class GraphemeText {
public:
    explicit GraphemeText(const QString &text);

    qsizetype size() const { return m_clusters.size(); }
    const QString &at(qsizetype i) const { return m_clusters.at(i); }
    // Whether the clusters from `position` on begin with every cluster of `prefix`.
    bool startsWithAt(qsizetype position, const GraphemeText &prefix) const;

    static QStringList clusters(const QString &text);
    static qsizetype count(const QString &text) { return clusters(text).size(); }
    static bool contains(const QString &text, const QString &part);

    // The text cut into runs of plain text and whole tokens. At each character the tokens are
    // tried in the given order (longest first, so a token never takes a longer one's place).
    struct Piece {
        QString text;
        bool isToken;
    };
    static QList<Piece> splitAtTokens(const QString &text, const QStringList &sortedTokens);

private:
    QStringList m_clusters; // as written
    QStringList m_canonical; // each cluster in NFC, for comparing
};

} // namespace lirwen
