#include "onboarding/LanguageListModel.h"

namespace lirwen {

LanguageListModel::LanguageListModel(const QSet<QString> &ticked, QObject *parent)
    : QAbstractListModel(parent)
    , m_ticked(ticked)
{
}

void LanguageListModel::setLanguages(QList<Language> languages)
{
    beginResetModel();
    m_languages = std::move(languages);
    endResetModel();
}

void LanguageListModel::tickChanged(const QString &code)
{
    for (qsizetype row = 0; row < m_languages.size(); ++row) {
        if (m_languages.at(row).code() == code) {
            const QModelIndex at = index(int(row));
            emit dataChanged(at, at, { TickedRole });
        }
    }
}

int LanguageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_languages.size());
}

QVariant LanguageListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Language &language = m_languages.at(index.row());
    switch (role) {
    case CodeRole:
        return language.code();
    case LabelRole:
        return language.displayName();
    case TickedRole:
        return m_ticked.contains(language.code());
    default:
        return {};
    }
}

QHash<int, QByteArray> LanguageListModel::roleNames() const
{
    return { { CodeRole, "code" }, { LabelRole, "label" }, { TickedRole, "ticked" } };
}

} // namespace lirwen
