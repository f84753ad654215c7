#pragma once

#include "dictionary/DictionaryImportResult.h"

#include <QString>
#include <QStringList>

namespace lirwen {

// The CSV import: one term per line, or "original,replacement" for a replacement rule.

// Checks, reads and parses the file. Throws DictionaryFileImportError, or FileReadError with
// the system's text when the file cannot be read.
DictionaryImportResult readDictionaryCSV(const QString &path);

// True for the extension "csv" in any case, else for a file whose type by name is a kind of
// comma-separated text.
bool isCSVFile(const QString &path);

// Never fails: malformed lines are skipped.
DictionaryImportResult parseDictionaryCSV(const QString &text);

// The fields of one line: commas outside double quotes separate, two double quotes inside
// quotes stand for one. Always at least one field.
QStringList splitCSVFields(const QString &line);

} // namespace lirwen
