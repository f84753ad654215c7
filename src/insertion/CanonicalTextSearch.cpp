#include "insertion/CanonicalTextSearch.h"

#include "platform/UnicodeText.h"

namespace lirwen {

std::optional<CanonicalTextSearch::Match> CanonicalTextSearch::find(
    QStringView text, QStringView needle, qsizetype from, qsizetype to)
{
    from = std::max<qsizetype>(from, 0);
    to = std::min(to, text.size());
    if (needle.isEmpty() || to - from <= 0)
        return std::nullopt;
    const QStringView window = text.sliced(from, to - from);
    if (UnicodeText::isSimpleLatin(needle) && UnicodeText::isSimpleLatin(window)) {
        const qsizetype at = window.indexOf(needle);
        if (at < 0)
            return std::nullopt;
        return Match { from + at, needle.size() };
    }
    // Equivalent forms may differ in length: try each start, then each character boundary
    // that could end an equivalent text.
    const QList<qsizetype> boundaries = UnicodeText::graphemeBoundaries(window);
    const QString wanted = UnicodeText::nfc(needle);
    for (qsizetype s = 0; s + 1 < boundaries.size(); ++s) {
        for (qsizetype e = s + 1; e < boundaries.size(); ++e) {
            const qsizetype length = boundaries.at(e) - boundaries.at(s);
            // A decomposed form is at most a few times longer than its composed one.
            if (length > needle.size() * 4 + 4)
                break;
            if (UnicodeText::nfc(window.sliced(boundaries.at(s), length)) == wanted)
                return Match { from + boundaries.at(s), length };
        }
    }
    return std::nullopt;
}

bool CanonicalTextSearch::endsWith(QStringView text, QStringView suffix)
{
    if (text.endsWith(suffix))
        return true;
    if (UnicodeText::isSimpleLatin(text) && UnicodeText::isSimpleLatin(suffix))
        return false;
    return UnicodeText::nfc(text).endsWith(UnicodeText::nfc(suffix));
}

} // namespace lirwen
