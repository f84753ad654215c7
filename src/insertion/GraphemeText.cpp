#include "insertion/GraphemeText.h"

#include <QTextBoundaryFinder>

namespace lirwen {

GraphemeText::GraphemeText(const QString &text)
    : m_clusters(clusters(text))
{
    m_canonical.reserve(m_clusters.size());
    for (const QString &c : std::as_const(m_clusters))
        m_canonical << c.normalized(QString::NormalizationForm_C);
}

QStringList GraphemeText::clusters(const QString &text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start)
            out << text.mid(start, end - start);
        start = end;
    }
    return out;
}

bool GraphemeText::startsWithAt(qsizetype position, const GraphemeText &prefix) const
{
    if (prefix.size() == 0 || position < 0 || position + prefix.size() > size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (m_canonical.at(position + i) != prefix.m_canonical.at(i))
            return false;
    return true;
}

bool GraphemeText::contains(const QString &text, const QString &part)
{
    return text.normalized(QString::NormalizationForm_C).contains(part.normalized(QString::NormalizationForm_C));
}

QList<GraphemeText::Piece> GraphemeText::splitAtTokens(const QString &text, const QStringList &sortedTokens)
{
    QList<Piece> pieces;
    const GraphemeText clusters(text);
    QList<GraphemeText> tokens;
    for (const QString &t : sortedTokens)
        tokens << GraphemeText(t);
    QString buffer;
    qsizetype i = 0;
    while (i < clusters.size()) {
        qsizetype matched = -1;
        for (qsizetype t = 0; t < tokens.size() && matched < 0; ++t)
            if (clusters.startsWithAt(i, tokens[t]))
                matched = t;
        if (matched < 0) {
            buffer += clusters.at(i++);
            continue;
        }
        if (!buffer.isEmpty())
            pieces.append({ std::exchange(buffer, QString()), false });
        pieces.append({ sortedTokens[matched], true });
        i += tokens[matched].size();
    }
    if (!buffer.isEmpty())
        pieces.append({ buffer, false });
    return pieces;
}

} // namespace lirwen
