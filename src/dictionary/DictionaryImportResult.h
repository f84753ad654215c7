#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace lirwen {

// What an importer found, in file order: term strings and (from, to) pairs.
struct DictionaryImportResult {
    QStringList terms;
    QList<QPair<QString, QString>> replacements;
};

} // namespace lirwen
