#include "insertion/QuickFixPreferences.h"

#include "platform/UnicodeText.h"
#include "platform/UserDefaults.h"

#include <QStringList>

namespace lirwen::QuickFixPreferences {

const QString defaultPrompt = QStringLiteral(
    "You rewrite text so it is correct. Fix spelling, grammar, and punctuation. Keep the original language, meaning, "
    "tone, and formatting, including line breaks and list structure. Do not add explanations, quotes, or a preamble. "
    "Return only the rewritten text.");
const QString markdownRule = QStringLiteral(
    "The text uses Markdown formatting: [label](url) links, **bold**, *italic*, ~~strikethrough~~, `code`, lists, "
    "and quotes. Keep every URL, formatting marker, :emoji: code, and backslash escape exactly where it is. Only fix "
    "the words.");
const QString mentionRule = QStringLiteral(
    "Words starting with @ (like @App/Core/AppInfo) are references to files or people. Keep each one exactly as "
    "written and in the same place in the sentence. Do not put them on their own line.");
const QString languageHintPrefix = QStringLiteral("The user usually writes in ");
const QString languageHintSuffix = QStringLiteral(". Use this to recognize the language of the text and its "
                                                  "misspellings. If the text is clearly in another language, keep "
                                                  "that language.");

namespace {

const QString paragraphSeparator = QStringLiteral("\n\n");

// The ordinary string reading of a stored value: a number reads as its text.
std::optional<QString> storedString(const UserDefaults &defaults, const QString &key)
{
    if (auto text = defaults.stringValue(key))
        return text;
    if (auto number = defaults.integerValue(key))
        return QString::number(*number);
    if (auto number = defaults.doubleValue(key))
        return QString::number(*number);
    return std::nullopt;
}

} // namespace

QString prompt(const UserDefaults &defaults)
{
    if (const auto stored = storedString(defaults, promptKey)) {
        if (QString trimmed = UnicodeText::trimmed(*stored); !trimmed.isEmpty())
            return trimmed;
    }
    return defaultPrompt;
}

void setPrompt(const QString &text, UserDefaults &defaults)
{
    const QString trimmed = UnicodeText::trimmed(text);
    if (trimmed.isEmpty() || trimmed == defaultPrompt) {
        defaults.remove(promptKey);
        return;
    }
    defaults.set(promptKey, text);
}

QString systemPrompt(bool markdown, bool mentions, const UserDefaults &defaults)
{
    QStringList paragraphs { prompt(defaults) };
    if (markdown)
        paragraphs << markdownRule;
    if (mentions)
        paragraphs << mentionRule;
    return paragraphs.join(paragraphSeparator);
}

std::optional<QString> languageHint(const QList<Language> &languages)
{
    if (languages.isEmpty())
        return std::nullopt;
    QStringList names;
    for (const Language &language : languages)
        names << language.englishName();
    QString text = names.takeLast();
    if (!names.isEmpty())
        text = names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + text;
    return languageHintPrefix + text + languageHintSuffix;
}

bool showsSuccessPanel(const UserDefaults &defaults)
{
    if (!defaults.contains(showsSuccessPanelKey))
        return true;
    if (const auto value = defaults.boolValue(showsSuccessPanelKey))
        return *value;
    if (const auto number = defaults.doubleValue(showsSuccessPanelKey))
        return *number != 0;
    if (const auto text = defaults.stringValue(showsSuccessPanelKey)) {
        // The user-defaults reading of a string: "yes"/"true" or a non-zero number.
        const QString word = UnicodeText::trimmed(*text).toLower();
        if (word.startsWith(u'y') || word.startsWith(u't'))
            return true;
        return word.toDouble() != 0;
    }
    return false;
}

} // namespace lirwen::QuickFixPreferences
