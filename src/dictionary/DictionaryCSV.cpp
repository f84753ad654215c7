#include "dictionary/DictionaryCSV.h"

#include "dictionary/DictionaryFileImportError.h"
#include "dictionary/DictionaryImportBuilder.h"
#include "platform/FileReadError.h"
#include "platform/UnicodeText.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringDecoder>

namespace lirwen {

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

// Strict UTF-8 of text: no malformed sequence and no NUL byte (UTF-16 text of ASCII letters
// is valid UTF-8 byte by byte, but every other byte is a NUL).
std::optional<QString> decodeText(QByteArrayView bytes)
{
    if (bytes.contains('\0'))
        return std::nullopt;
    // Without this the first term would keep an invisible U+FEFF and match nothing.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

DictionaryImportResult readDictionaryCSV(const QString &path)
{
    if (!QFileInfo::exists(path))
        throw DictionaryFileImportError::fileNotFound(path);
    if (!isCSVFile(path))
        throw DictionaryFileImportError::notCSV();
    const QByteArray bytes = FileReadError::readWholeFile(path);
    const std::optional<QString> text = decodeText(bytes);
    if (!text)
        throw DictionaryFileImportError::unreadableEncoding();
    return parseDictionaryCSV(*text);
}

bool isCSVFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        return true;
    if (suffix.isEmpty())
        return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return type.isValid() && type.inherits(QStringLiteral("text/csv"));
}

DictionaryImportResult parseDictionaryCSV(const QString &text)
{
    DictionaryImportBuilder builder;
    qsizetype start = 0;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i <= length; ++i) {
        if (i < length && !isLineBreak(text.at(i)))
            continue;
        const QString line = UnicodeText::trimmed(QStringView(text).sliced(start, i - start));
        start = i + 1;
        if (line.isEmpty())
            continue;
        const QStringList fields = splitCSVFields(line);
        if (fields.size() > 2)
            continue;
        const QString first = UnicodeText::trimmed(fields.at(0));
        if (first.isEmpty())
            continue;
        builder.addPair(first, fields.size() == 2 ? std::optional<QString>(fields.at(1)) : std::nullopt);
    }
    return builder.take();
}

QStringList splitCSVFields(const QString &line)
{
    QStringList fields;
    QString field;
    bool inQuotes = false;
    const qsizetype length = line.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = line.at(i);
        if (inQuotes) {
            if (c == u'"') {
                if (i + 1 < length && line.at(i + 1) == u'"') {
                    field.append(u'"');
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field.append(c);
            }
        } else if (c == u'"') {
            inQuotes = true;
        } else if (c == u',') {
            fields.append(field);
            field.clear();
        } else {
            field.append(c);
        }
    }
    fields.append(field);
    return fields;
}

} // namespace lirwen
