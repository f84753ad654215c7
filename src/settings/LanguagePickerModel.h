#pragma once

#include "app/Language.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

class LocaleServices;
class SpeechLanguageSettings;
class UserDefaults;

// The Dictation page's speech languages: the chosen list (read once, when the page is made),
// the search over the whole table and the ticking, each change stored at once.
class LanguagePickerModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ and passed in")
    Q_PROPERTY(QString summary READ summary NOTIFY enabledLanguagesChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // {code, title, enabled} for each language the search finds.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

public:
    LanguagePickerModel(UserDefaults &defaults, const SpeechLanguageSettings &settings, const LocaleServices &locales,
        QObject *parent = nullptr);

    const QList<Language> &enabledLanguages() const { return m_enabled; }
    QString summary() const { return summary(m_enabled); }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QVariantList rows() const;
    // Ticks or unticks the language of the code; the last one stays.
    Q_INVOKABLE void toggleLanguage(const QString &code);

    static QString summary(const QList<Language> &languages);
    // The languages of `sortedByName` the query finds, by English name in code-point order.
    static QList<Language> filtered(const QList<Language> &sortedByName, const QString &query);

signals:
    void enabledLanguagesChanged();
    void searchTextChanged();
    void rowsChanged();

private:
    UserDefaults &m_defaults;
    const SpeechLanguageSettings &m_settings;
    const LocaleServices &m_locales;
    QList<Language> m_enabled;
    QString m_searchText;
};

} // namespace lirwen
