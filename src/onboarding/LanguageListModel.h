#pragma once

#include "app/Language.h"

#include <QAbstractListModel>
#include <QSet>

namespace lirwen {

// The rows of the language step's list: a search resets them, a tick changes one row only,
// so the list keeps its place.
class LanguageListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { CodeRole = Qt::UserRole + 1, LabelRole, TickedRole };

    explicit LanguageListModel(const QSet<QString> &ticked, QObject *parent = nullptr);

    void setLanguages(QList<Language> languages);
    const QList<Language> &languages() const { return m_languages; }
    void tickChanged(const QString &code);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const QSet<QString> &m_ticked;
    QList<Language> m_languages;
};

} // namespace lirwen
