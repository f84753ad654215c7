#include "dictation/LocalPostFormatting.h"

#include "dictation/TargetCategories.h"
#include "platform/LocaleServices.h"
#include "platform/UnicodeText.h"

namespace lirwen {

LocalPostFormatting::LocalPostFormatting(const UserDefaults &defaults, const LocaleServices &locales)
    : m_defaults(defaults)
    , m_locales(locales)
{
}

bool LocalPostFormatting::isFormatListsEnabled() const
{
    return formatListsSetting.read(m_defaults);
}

bool LocalPostFormatting::isFormatParagraphsEnabled() const
{
    return formatParagraphsSetting.read(m_defaults);
}

QString LocalPostFormatting::applyNoCapsStyle(const QString &text, const AppContext &context, RecordingMode mode) const
{
    if (mode != RecordingMode::Dictation || TargetCategories::isEmailTarget(context))
        return text;
    const Setting<bool> *noCaps = nullptr;
    if (TargetCategories::isWorkMessagingTarget(context))
        noCaps = &noCapsWorkMessagesSetting;
    else if (TargetCategories::isCasualMessagingTarget(context))
        noCaps = &noCapsCasualMessagesSetting;
    else
        return text;
    return noCaps->read(m_defaults) ? m_locales.lowercased(text) : text;
}

QString LocalPostFormatting::applyQuestionExclamationSpacing(const QString &text, RecordingMode mode) const
{
    if (mode != RecordingMode::Dictation || !noSpaceBeforeQuestionOrExclamationSetting.read(m_defaults))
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
