#pragma once

#include "insertion/LexicalClipboard.h"
#include "insertion/SlackTexty.h"
#include "platform/AccessibilityElement.h"
#include "platform/RawValue.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace lirwen {

// The form in which quick fix read the text, and in which the rewrite goes back.
struct QuickFixTextFormat {
    enum class Kind { SlackMarkdown, Lexical, Plain };

    Kind kind = Kind::Plain;
    std::optional<SlackTexty::Document> slack; // with SlackMarkdown
    std::optional<LexicalClipboard::Document> lexical; // with Lexical

    static QuickFixTextFormat plain() { return {}; }
    static QuickFixTextFormat slackMarkdown(SlackTexty::Document document)
    {
        return { Kind::SlackMarkdown, std::move(document), std::nullopt };
    }
    static QuickFixTextFormat lexicalDocument(LexicalClipboard::Document document)
    {
        return { Kind::Lexical, std::nullopt, std::move(document) };
    }
};

template <> struct RawValues<QuickFixTextFormat::Kind> {
    static std::span<const RawValueEntry<QuickFixTextFormat::Kind>> table();
};

// What quick fix captured for one run. Offsets are UTF-16 code units.
struct QuickFixCapture {
    AccessibilityElement element;
    QString text;
    QuickFixTextFormat format;
    qint64 replacementLocation = 0;
    qint64 replacementLength = 0;
    bool hadExistingSelection = false;
    // The frontmost process at the capture; the paste goes nowhere else.
    std::optional<qint32> processIdentifier;
};

} // namespace lirwen
