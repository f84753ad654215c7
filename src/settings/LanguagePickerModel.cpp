#include "settings/LanguagePickerModel.h"

#include "app/SpeechLanguageSettings.h"
#include "platform/LocaleServices.h"

#include <QVariantMap>
#include <algorithm>

namespace lirwen {

LanguagePickerModel::LanguagePickerModel(
    UserDefaults &defaults, const SpeechLanguageSettings &settings, const LocaleServices &locales, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_settings(settings)
    , m_locales(locales)
    , m_enabled(settings.selectedLanguages(defaults))
{
}

void LanguagePickerModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
    emit rowsChanged();
}

QVariantList LanguagePickerModel::rows() const
{
    QVariantList rows;
    for (const Language &language : filtered(Language::all(), m_searchText)) {
        rows << QVariantMap { { QStringLiteral("code"), language.code() },
            { QStringLiteral("title"), language.displayName() },
            { QStringLiteral("enabled"), m_enabled.contains(language) } };
    }
    return rows;
}

void LanguagePickerModel::toggleLanguage(const QString &code)
{
    const auto &all = Language::all();
    const auto found = std::find_if(all.cbegin(), all.cend(), [&](const Language &l) { return l.code() == code; });
    if (found == all.cend())
        return;
    const Language &language = *found;
    if (m_enabled.contains(language)) {
        if (m_enabled.size() < 2)
            return;
        m_enabled.removeAll(language);
    } else {
        m_enabled.append(language);
        std::stable_sort(m_enabled.begin(), m_enabled.end(), [this](const Language &a, const Language &b) {
            return m_locales.localizedCaseInsensitiveCompare(a.englishName(), b.englishName()) < 0;
        });
    }
    m_settings.setSelectedLanguages(m_enabled, m_defaults);
    emit enabledLanguagesChanged();
    emit rowsChanged();
}

QString LanguagePickerModel::summary(const QList<Language> &languages)
{
    switch (languages.size()) {
    case 0:
        return QStringLiteral("No languages");
    case 1:
        return languages.first().englishName();
    case 2:
        return languages.at(0).englishName() + QStringLiteral(", ") + languages.at(1).englishName();
    default:
        return QStringLiteral("%1 and %2 more").arg(languages.first().englishName()).arg(languages.size() - 1);
    }
}

QList<Language> LanguagePickerModel::filtered(const QList<Language> &sortedByName, const QString &query)
{
    const QString q = query.trimmed().toLower();
    QList<Language> found;
    for (const Language &language : sortedByName) {
        if (q.isEmpty() || language.displayName().toLower().contains(q) || language.englishName().toLower().contains(q)
            || language.nativeName().toLower().contains(q) || language.code().toLower().contains(q))
            found.append(language);
    }
    // Code points of the composed forms, case significant, as the ordinary string comparison.
    const auto key
        = [](const Language &l) { return l.englishName().normalized(QString::NormalizationForm_C).toUcs4(); };
    std::stable_sort(found.begin(), found.end(), [&](const Language &a, const Language &b) { return key(a) < key(b); });
    return found;
}

} // namespace lirwen
