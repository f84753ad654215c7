#include "insertion/QuickFixDiff.h"

#include "platform/UnicodeText.h"

#include <QHash>
#include <optional>
#include <utility>
#include <vector>

namespace lirwen {

namespace {

enum class TokenClass { Word, Space, Other };

TokenClass classOf(QStringView character)
{
    if (UnicodeText::isWhitespace(character))
        return TokenClass::Space;
    if (UnicodeText::isRegexWordCharacter(character))
        return TokenClass::Word;
    return TokenClass::Other;
}

// Myers' difference in linear space (the middle snake, then each half), over token numbers.
class EditScript {
public:
    EditScript(const std::vector<int> &a, const std::vector<int> &b)
        : m_a(a)
        , m_b(b)
        , removed(a.size(), false)
        , inserted(b.size(), false)
    {
        diff(0, int(a.size()), 0, int(b.size()));
    }

private:
    const std::vector<int> &m_a;
    const std::vector<int> &m_b;

public:
    std::vector<bool> removed;
    std::vector<bool> inserted;

private:
    void diff(int aLo, int aHi, int bLo, int bHi)
    {
        while (aLo < aHi && bLo < bHi && m_a[aLo] == m_b[bLo]) {
            ++aLo;
            ++bLo;
        }
        while (aLo < aHi && bLo < bHi && m_a[aHi - 1] == m_b[bHi - 1]) {
            --aHi;
            --bHi;
        }
        if (aLo == aHi) {
            for (int j = bLo; j < bHi; ++j)
                inserted[j] = true;
            return;
        }
        if (bLo == bHi) {
            for (int i = aLo; i < aHi; ++i)
                removed[i] = true;
            return;
        }
        const auto split = middle(aLo, aHi, bLo, bHi);
        if (!split) {
            for (int i = aLo; i < aHi; ++i)
                removed[i] = true;
            for (int j = bLo; j < bHi; ++j)
                inserted[j] = true;
            return;
        }
        diff(aLo, aLo + split->first, bLo, bLo + split->second);
        diff(aLo + split->first, aHi, bLo + split->second, bHi);
    }

    // A point on a shortest edit script of the two ranges, relative to their starts, that
    // splits it into two smaller problems.
    std::optional<std::pair<int, int>> middle(int aLo, int aHi, int bLo, int bHi)
    {
        const int n = aHi - aLo;
        const int m = bHi - bLo;
        const int maxD = (n + m + 1) / 2;
        const int offset = maxD;
        const int length = 2 * maxD + 2;
        std::vector<int> forward(length, -1);
        std::vector<int> backward(length, -1);
        forward[offset + 1] = 0;
        backward[offset + 1] = 0;
        const int delta = n - m;
        const bool front = (delta % 2) != 0;
        int k1start = 0, k1end = 0, k2start = 0, k2end = 0;
        for (int d = 0; d < maxD; ++d) {
            for (int k1 = -d + k1start; k1 <= d - k1end; k1 += 2) {
                const int k1Offset = offset + k1;
                int x1 = (k1 == -d || (k1 != d && forward[k1Offset - 1] < forward[k1Offset + 1]))
                    ? forward[k1Offset + 1]
                    : forward[k1Offset - 1] + 1;
                int y1 = x1 - k1;
                while (x1 < n && y1 < m && m_a[aLo + x1] == m_b[bLo + y1]) {
                    ++x1;
                    ++y1;
                }
                forward[k1Offset] = x1;
                if (x1 > n) {
                    k1end += 2;
                } else if (y1 > m) {
                    k1start += 2;
                } else if (front) {
                    const int k2Offset = offset + delta - k1;
                    if (k2Offset >= 0 && k2Offset < length && backward[k2Offset] != -1 && x1 >= n - backward[k2Offset])
                        return std::pair { x1, y1 };
                }
            }
            for (int k2 = -d + k2start; k2 <= d - k2end; k2 += 2) {
                const int k2Offset = offset + k2;
                int x2 = (k2 == -d || (k2 != d && backward[k2Offset - 1] < backward[k2Offset + 1]))
                    ? backward[k2Offset + 1]
                    : backward[k2Offset - 1] + 1;
                int y2 = x2 - k2;
                while (x2 < n && y2 < m && m_a[aHi - 1 - x2] == m_b[bHi - 1 - y2]) {
                    ++x2;
                    ++y2;
                }
                backward[k2Offset] = x2;
                if (x2 > n) {
                    k2end += 2;
                } else if (y2 > m) {
                    k2start += 2;
                } else if (!front) {
                    const int k1Offset = offset + delta - k2;
                    if (k1Offset >= 0 && k1Offset < length && forward[k1Offset] != -1) {
                        const int x1 = forward[k1Offset];
                        const int y1 = offset + x1 - k1Offset;
                        if (x1 >= n - x2)
                            return std::pair { x1, y1 };
                    }
                }
            }
        }
        return std::nullopt;
    }
};

void appendUnchanged(const QString &token, QList<QuickFixDiff::Block> &blocks)
{
    if (!blocks.isEmpty() && !blocks.back().changed) {
        blocks.back().text += token;
        return;
    }
    blocks.append({ .changed = false, .text = token, .removed = {}, .inserted = {} });
}

void appendChange(const QString &removed, const QString &inserted, QList<QuickFixDiff::Block> &blocks)
{
    if (!blocks.isEmpty() && blocks.back().changed) {
        blocks.back().removed += removed;
        blocks.back().inserted += inserted;
        return;
    }
    blocks.append({ .changed = true, .text = {}, .removed = removed, .inserted = inserted });
}

bool isWhitespaceOnly(const QString &text)
{
    return !text.isEmpty() && UnicodeText::trimmed(text).isEmpty();
}

QString join(const QString &a, const QString &gap, const QString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + gap + b;
}

} // namespace

QuickFixDiff::QuickFixDiff(const QString &input, const QString &output)
    : m_segments(segments(mergingWhitespaceGaps(blocks(tokens(input), tokens(output)))))
{
}

bool QuickFixDiff::hasChanges() const
{
    for (const Segment &segment : m_segments) {
        if (segment.kind != Kind::Unchanged && !UnicodeText::trimmed(segment.text).isEmpty())
            return true;
    }
    return false;
}

QStringList QuickFixDiff::tokens(const QString &text)
{
    QStringList tokens;
    qsizetype tokenStart = 0;
    std::optional<TokenClass> runClass;
    auto visit = [&](qsizetype start, qsizetype end) {
        const TokenClass c = classOf(QStringView(text).sliced(start, end - start));
        if (runClass && (*runClass != c || c == TokenClass::Other)) {
            tokens.append(text.sliced(tokenStart, start - tokenStart));
            tokenStart = start;
        }
        runClass = c;
    };
    if (UnicodeText::isSimpleLatin(text)) {
        // One code unit a character; a CR LF pair is white space either way.
        for (qsizetype i = 0; i < text.size(); ++i)
            visit(i, i + 1);
    } else {
        const QList<qsizetype> boundaries = UnicodeText::graphemeBoundaries(text);
        for (qsizetype i = 0; i + 1 < boundaries.size(); ++i)
            visit(boundaries[i], boundaries[i + 1]);
    }
    if (tokenStart < text.size())
        tokens.append(text.sliced(tokenStart));
    return tokens;
}

QList<QuickFixDiff::Block> QuickFixDiff::blocks(const QStringList &from, const QStringList &to)
{
    // Tokens become numbers, equal for canonically equivalent texts.
    QHash<QString, int> numbers;
    auto numbered = [&numbers](const QStringList &tokens) {
        std::vector<int> result;
        result.reserve(size_t(tokens.size()));
        for (const QString &token : tokens) {
            const QString key = UnicodeText::isSimpleLatin(token) ? token : UnicodeText::nfc(token);
            auto found = numbers.constFind(key);
            if (found == numbers.constEnd())
                found = numbers.insert(key, int(numbers.size()));
            result.push_back(found.value());
        }
        return result;
    };
    const std::vector<int> a = numbered(from);
    const std::vector<int> b = numbered(to);
    const EditScript script(a, b);

    QList<Block> blocks;
    size_t o = 0;
    for (size_t n = 0;; ++n) {
        while (o < a.size() && script.removed[o]) {
            appendChange(from[qsizetype(o)], {}, blocks);
            ++o;
        }
        if (n >= b.size())
            break;
        if (script.inserted[n]) {
            appendChange({}, to[qsizetype(n)], blocks);
        } else {
            appendUnchanged(to[qsizetype(n)], blocks);
            ++o;
        }
    }
    return blocks;
}

QList<QuickFixDiff::Block> QuickFixDiff::mergingWhitespaceGaps(const QList<Block> &blocks)
{
    QList<Block> merged;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        if (!blocks[i].changed) {
            merged.append(blocks[i]);
            continue;
        }
        Block change = blocks[i];
        while (i + 2 < blocks.size() && !blocks[i + 1].changed && isWhitespaceOnly(blocks[i + 1].text)
            && blocks[i + 2].changed) {
            const QString &gap = blocks[i + 1].text;
            change.removed = join(change.removed, gap, blocks[i + 2].removed);
            change.inserted = join(change.inserted, gap, blocks[i + 2].inserted);
            i += 2;
        }
        merged.append(change);
    }
    return merged;
}

QList<QuickFixDiff::Segment> QuickFixDiff::segments(const QList<Block> &blocks)
{
    QList<Segment> segments;
    for (const Block &block : blocks) {
        if (!block.changed) {
            segments.append({ Kind::Unchanged, block.text });
            continue;
        }
        if (!block.removed.isEmpty())
            segments.append({ Kind::Removed, block.removed });
        if (!block.inserted.isEmpty())
            segments.append({ Kind::Inserted, block.inserted });
    }
    return segments;
}

} // namespace lirwen
