#include "onboarding/LanguageSettingsViewModel.h"

#include "app/SpeechLanguageSettings.h"
#include "platform/LocaleServices.h"

#include <algorithm>

namespace lirwen {

LanguageSettingsViewModel::LanguageSettingsViewModel(
    const SpeechLanguageSettings &settings, const LocaleServices &locales, UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_defaults(defaults)
    , m_ordered(orderedLanguages(locales))
{
    // An unreadable stored list reads as the default selection.
    for (const Language &language : settings.selectedLanguages(defaults))
        m_ticked.insert(language.code());
    m_rows.setLanguages(m_ordered);
}

QList<Language> LanguageSettingsViewModel::orderedLanguages(const LocaleServices &locales)
{
    const std::optional<Language> system
        = Language::lookupCode(locales.currentLanguageCode().value_or(QStringLiteral("en")));
    const std::optional<Language> english = Language::lookupCode(QStringLiteral("en"));
    QList<Language> ordered;
    if (system && system != english)
        ordered.append(*system);
    if (english)
        ordered.append(*english);
    QList<Language> rest;
    for (const Language &language : Language::catalogue()) {
        if (!ordered.contains(language))
            rest.append(language);
    }
    std::stable_sort(rest.begin(), rest.end(), [&](const Language &a, const Language &b) {
        return locales.localizedCaseInsensitiveCompare(a.englishName(), b.englishName()) < 0;
    });
    return ordered + rest;
}

QList<Language> LanguageSettingsViewModel::filteredLanguages(const QList<Language> &ordered, const QString &searchText)
{
    const QString query = searchText.trimmed().toLower();
    if (query.isEmpty())
        return ordered;
    QList<Language> out;
    for (const Language &language : ordered) {
        for (const QString &text :
            { language.displayName(), language.englishName(), language.nativeName(), language.code() }) {
            if (text.toLower().contains(query)) {
                out.append(language);
                break;
            }
        }
    }
    return out;
}

void LanguageSettingsViewModel::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    m_rows.setLanguages(filteredLanguages(m_ordered, m_searchText));
    emit searchTextChanged();
}

QString LanguageSettingsViewModel::emptyText() const
{
    return m_searchText.isEmpty() ? QStringLiteral("No languages available.") : QStringLiteral("No matches.");
}

QList<Language> LanguageSettingsViewModel::tickedLanguages() const
{
    QList<Language> out;
    for (const Language &language : m_ordered) {
        if (m_ticked.contains(language.code()))
            out.append(language);
    }
    return out;
}

void LanguageSettingsViewModel::toggle(const QString &code)
{
    const bool known = std::any_of(
        m_ordered.cbegin(), m_ordered.cend(), [&](const Language &language) { return language.code() == code; });
    if (!known)
        return;
    if (!m_ticked.remove(code))
        m_ticked.insert(code);
    m_rows.tickChanged(code);
    emit ticksChanged();
}

void LanguageSettingsViewModel::toggleRow(int row)
{
    if (row >= 0 && row < m_rows.languages().size())
        toggle(m_rows.languages().at(row).code());
}

void LanguageSettingsViewModel::continueTapped()
{
    if (!canContinue())
        return;
    // Display order, not the set's: the stored list stays the same for the same ticks.
    m_settings.setSelectedLanguages(tickedLanguages(), m_defaults);
    emit nextStepRequested();
}

} // namespace lirwen
