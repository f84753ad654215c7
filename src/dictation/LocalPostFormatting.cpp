#include "dictation/LocalPostFormatting.h"

#include "dictation/TargetCategories.h"
#include "platform/LocaleServices.h"
#include "platform/UnicodeText.h"
#include "platform/UserDefaults.h"

namespace lirwen {

LocalPostFormatting::LocalPostFormatting(const UserDefaults &defaults, const LocaleServices &locales)
    : m_defaults(defaults)
    , m_locales(locales)
{
}

bool LocalPostFormatting::isOnUnlessFalse(const QString &key) const
{
    return m_defaults.boolValue(key).value_or(true);
}

bool LocalPostFormatting::isOn(const QString &key) const
{
    return m_defaults.boolValue(key).value_or(false);
}

bool LocalPostFormatting::isFormatListsEnabled() const
{
    return isOnUnlessFalse(formatListsKey);
}

bool LocalPostFormatting::isFormatParagraphsEnabled() const
{
    return isOnUnlessFalse(formatParagraphsKey);
}

QString LocalPostFormatting::applyNoCapsStyle(const QString &text, const AppContext &context, RecordingMode mode) const
{
    if (mode != RecordingMode::Dictation || TargetCategories::isEmailTarget(context))
        return text;
    QString key;
    if (TargetCategories::isWorkMessagingTarget(context))
        key = noCapsWorkMessagesKey;
    else if (TargetCategories::isCasualMessagingTarget(context))
        key = noCapsCasualMessagesKey;
    else
        return text;
    return isOn(key) ? m_locales.lowercased(text) : text;
}

QString LocalPostFormatting::applyQuestionExclamationSpacing(const QString &text, RecordingMode mode) const
{
    if (mode != RecordingMode::Dictation || !isOn(noSpaceBeforeQuestionOrExclamationKey))
        return text;
    return removeSpacesBeforeQuestionAndExclamation(text);
}

QString LocalPostFormatting::removeSpacesBeforeQuestionAndExclamation(const QString &text)
{
    QStringList output;
    const QStringList characters = UnicodeText::graphemeClusters(text);
    output.reserve(characters.size());
    for (const QString &c : characters) {
        if (c == QLatin1String("?") || c == QLatin1String("!")) {
            while (!output.isEmpty() && UnicodeText::isBlank(output.last()))
                output.removeLast();
        }
        output.append(c);
    }
    return output.join(QString());
}

} // namespace lirwen
