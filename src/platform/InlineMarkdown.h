#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace lirwen {

// One run of inline Markdown text with its presentation.
struct InlineMarkdownRun {
    QString text;
    bool emphasis = false;
    bool strong = false;
    bool code = false;
    bool strikethrough = false;
    std::optional<QString> link;

    bool sameStyle(const InlineMarkdownRun &o) const
    {
        return emphasis == o.emphasis && strong == o.strong && code == o.code && strikethrough == o.strikethrough
            && link == o.link;
    }
    friend bool operator==(const InlineMarkdownRun &, const InlineMarkdownRun &) = default;
};

// Inline-only Markdown that keeps whitespace as written: emphasis and strong emphasis with
// "*" and "_", strikethrough with "~~" (or "~"), code spans, inline links and autolinks,
// backslash escapes and character references, after CommonMark's rules for delimiter runs.
// No block syntax: a leading "#" or "-" is text. Adjacent runs of one style are merged.
class InlineMarkdown {
public:
    static std::optional<QList<InlineMarkdownRun>> parse(const QString &markdown);
};

} // namespace lirwen
