// Feeds arbitrary text to the dictionary's CSV import. What it accepts, written back as CSV
// (every field quoted), imports as the same terms and rules.
#include "dictionary/DictionaryCSV.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString quoted(const QString &field)
{
    QString out = field;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const lirwen::DictionaryImportResult first = lirwen::parseDictionaryCSV(text);
    QString written;
    for (const QString &term : first.terms)
        written += quoted(term) + QLatin1Char('\n');
    for (const auto &[from, to] : first.replacements)
        written += quoted(from) + QLatin1Char(',') + quoted(to) + QLatin1Char('\n');
    const lirwen::DictionaryImportResult again = lirwen::parseDictionaryCSV(written);
    if (again.terms != first.terms || again.replacements != first.replacements)
        std::abort();
    return 0;
}
