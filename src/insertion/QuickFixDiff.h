#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace lirwen {

// The word diff of one quick fix: what the rewrite kept, removed and inserted, in the order of
// the rewritten text. A plain value; building it is pure.
class QuickFixDiff {
public:
    enum class Kind { Unchanged, Removed, Inserted };

    struct Segment {
        Kind kind;
        QString text;
        bool operator==(const Segment &) const = default;
    };

    // Used only while building: an unchanged run, or a change with its removed and inserted
    // text (at least one of them not empty).
    struct Block {
        bool changed = false;
        QString text; // unchanged text
        QString removed;
        QString inserted;
        bool operator==(const Block &) const = default;
    };

    QuickFixDiff() = default;
    QuickFixDiff(const QString &input, const QString &output);

    const QList<Segment> &segments() const { return m_segments; }
    // A removed or inserted segment holds more than white space.
    bool hasChanges() const;

    bool operator==(const QuickFixDiff &) const = default;

    // Runs of word characters, runs of white space, and every other character alone; over
    // user-perceived characters, so the tokens joined give back the text.
    static QStringList tokens(const QString &text);
    static QList<Block> blocks(const QStringList &from, const QStringList &to);
    static QList<Block> mergingWhitespaceGaps(const QList<Block> &blocks);
    static QList<Segment> segments(const QList<Block> &blocks);

private:
    QList<Segment> m_segments;
};

} // namespace lirwen
