#pragma once

#include <QList>
#include <QString>

namespace lirwen::test {

// One line of the Unicode break test data (GraphemeBreakTest.txt, WordBreakTest.txt): code
// points in hexadecimal with "÷" (a boundary) or "×" (none) between them, then an optional
// "#" comment.
struct BreakTestLine {
    QString text;
    QList<qsizetype> boundaries;
};

inline BreakTestLine parseBreakTestLine(const QString &line)
{
    BreakTestLine parsed;
    for (const QString &token : line.section(u'#', 0, 0).simplified().split(u' ', Qt::SkipEmptyParts)) {
        if (token == QStringLiteral("÷")) {
            parsed.boundaries.append(parsed.text.size());
        } else if (token != QStringLiteral("×")) {
            const char32_t codePoint = token.toUInt(nullptr, 16);
            parsed.text += QString::fromUcs4(&codePoint, 1);
        }
    }
    return parsed;
}

} // namespace lirwen::test
