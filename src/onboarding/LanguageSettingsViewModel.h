#pragma once

#include "app/Language.h"
#include "onboarding/LanguageListModel.h"

#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

class LocaleServices;
class SpeechLanguageSettings;
class UserDefaults;

// The language step: the speech languages, the system's first and English next, the rest by
// English name; a search that narrows them; ticks that "Continue" stores as the selection.
class LanguageSettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the onboarding flow with the speech-language settings")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // code, label and ticked of the languages the search leaves, in display order.
    Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY searchTextChanged)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY ticksChanged)
public:
    LanguageSettingsViewModel(const SpeechLanguageSettings &settings, const LocaleServices &locales,
        UserDefaults &defaults, QObject *parent = nullptr);

    // Every catalogue language once: the system language (unless English), English, then the
    // rest ascending by English name in the locale's case-insensitive order.
    static QList<Language> orderedLanguages(const LocaleServices &locales);
    // The languages whose label, English name, native name or code holds the trimmed,
    // lower-cased query; all of them for an empty one.
    static QList<Language> filteredLanguages(const QList<Language> &ordered, const QString &searchText);

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    LanguageListModel *rows() { return &m_rows; }
    const QList<Language> &shownLanguages() const { return m_rows.languages(); }
    bool isTicked(const QString &code) const { return m_ticked.contains(code); }
    QString emptyText() const;
    bool canContinue() const { return !m_ticked.isEmpty(); }
    // The ticked languages in display order.
    QList<Language> tickedLanguages() const;

    Q_INVOKABLE void toggle(const QString &code);
    // The row at this position of the list.
    Q_INVOKABLE void toggleRow(int row);
    // Stores the ticks and moves the flow on; nothing without a tick.
    Q_INVOKABLE void continueTapped();

signals:
    void searchTextChanged();
    void ticksChanged();
    void nextStepRequested();

private:
    const SpeechLanguageSettings &m_settings;
    UserDefaults &m_defaults;
    QList<Language> m_ordered;
    QSet<QString> m_ticked; // codes: unique in the catalogue
    QString m_searchText;
    LanguageListModel m_rows { m_ticked };
};

} // namespace lirwen
