#include "dictionary/ThirdPartyDictionaryImporter.h"

#include "app/BuildSettings.h"
#include "dictionary/DictionaryImportBuilder.h"
#include "dictionary/ForeignDatabase.h"
#include "dictionary/ThirdPartyDictionaryImportError.h"
#include "platform/FileReadError.h"
#include "platform/JSONReader.h"
#include "platform/UnicodeText.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <sqlite3.h>

namespace lirwen {

namespace {

const char *const wisprFlowRows = "SELECT phrase, replacement, isSnippet, isDeleted\n"
                                  "FROM Dictionary\n"
                                  "WHERE IFNULL(isDeleted, 0) = 0 AND IFNULL(isSnippet, 0) = 0";

const char *const newestWillowBody = "SELECT r.receiver_data FROM cfurl_cache_receiver_data r\n"
                                     "INNER JOIN cfurl_cache_response c ON r.entry_id = c.entry_id\n"
                                     "WHERE c.request_key LIKE '%/api/v2/users/terms%'\n"
                                     "ORDER BY c.time_stamp DESC\n"
                                     "LIMIT 1";

const QString noWillowTerms
    = QStringLiteral("No cached Willow terms found. Open Willow so your terms can sync, then try again.");

QString columnText(sqlite3_stmt *statement, int column)
{
    const auto *text = sqlite3_column_text(statement, column);
    if (!text)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(text), sqlite3_column_bytes(statement, column));
}

void requireFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        throw ThirdPartyDictionaryImportError::fileNotFound(path);
}

JSONDecodingError typeMismatch(const QString &keyPath)
{
    return JSONDecodingError(JSONDecodingError::Kind::TypeMismatch, keyPath);
}

// An optional array member: none when missing or null; another type fails.
QJsonArray optionalArray(const JSONReader &reader, const QString &key)
{
    const QJsonValue value = reader.json().value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray())
        throw typeMismatch(reader.keyPath(key));
    return value.toArray();
}

struct WillowTerm {
    QString term;
    std::optional<QString> replacement;
};

QList<WillowTerm> strictWillowTerms(const QByteArray &body)
{
    const JSONReader envelope(JSONReader::parse(body));
    const QJsonArray terms = envelope.object(QStringLiteral("data")).array(QStringLiteral("terms"));
    QList<WillowTerm> list;
    for (const QJsonValue &element : terms) {
        const JSONReader term(element, QStringLiteral("data.terms"));
        list.append({ term.string(QStringLiteral("term")), term.optionalString(QStringLiteral("replacement_term")) });
    }
    return list;
}

QList<WillowTerm> lenientWillowTerms(const QByteArray &body)
{
    const QJsonValue root = JSONReader::parse(body); // not JSON: the parser's own error
    const QJsonValue data = root.toObject().value(QStringLiteral("data"));
    const QJsonValue terms = data.toObject().value(QStringLiteral("terms"));
    if (!root.isObject() || !data.isObject() || !terms.isArray())
        throw ThirdPartyDictionaryImportError::jsonDecodeFailed();
    const QJsonArray array = terms.toArray();
    for (const QJsonValue &element : array)
        if (!element.isObject())
            throw ThirdPartyDictionaryImportError::jsonDecodeFailed();
    QList<WillowTerm> list;
    for (const QJsonValue &element : array) {
        const QJsonObject object = element.toObject();
        const QJsonValue term = object.value(QStringLiteral("term"));
        if (object.isEmpty() || !term.isString())
            continue;
        const QJsonValue replacement = object.value(QStringLiteral("replacement_term"));
        list.append({ term.toString(),
            replacement.isString() ? std::optional<QString>(replacement.toString()) : std::nullopt });
    }
    return list;
}

} // namespace

QString ThirdPartyDictionaryImporter::wisprFlowDatabase(const QString &home)
{
    return QDir(home).filePath(QStringLiteral("Library/Application Support/Wispr Flow/flow.sqlite"));
}

QString ThirdPartyDictionaryImporter::willowVoiceCache(const QString &home)
{
    return QDir(home).filePath(
        QStringLiteral("Library/Caches/") + BuildSettings::willowVoiceBundleIdentifier() + QStringLiteral("/Cache.db"));
}

DictionaryImportResult ThirdPartyDictionaryImporter::importWisprFlow(const QString &databasePath)
{
    requireFile(databasePath);
    ForeignDatabase database(databasePath);
    DictionaryImportBuilder builder;
    database.forEachRow(wisprFlowRows, [&builder](sqlite3_stmt *row) {
        const bool hasReplacement = sqlite3_column_type(row, 1) != SQLITE_NULL;
        builder.addPair(columnText(row, 0), hasReplacement ? std::optional(columnText(row, 1)) : std::nullopt);
        return true;
    });
    return builder.take();
}

DictionaryImportResult ThirdPartyDictionaryImporter::importWillowVoice(const QString &cachePath)
{
    requireFile(cachePath);
    QByteArray body;
    {
        ForeignDatabase database(cachePath);
        database.forEachRow(newestWillowBody, [&body](sqlite3_stmt *row) {
            if (sqlite3_column_type(row, 0) == SQLITE_BLOB) {
                const void *bytes = sqlite3_column_blob(row, 0);
                const int size = sqlite3_column_bytes(row, 0);
                if (bytes && size > 0)
                    body = QByteArray(static_cast<const char *>(bytes), size);
            } else if (const auto *text = sqlite3_column_text(row, 0)) {
                body = QByteArray(reinterpret_cast<const char *>(text), sqlite3_column_bytes(row, 0));
            }
            return false; // the newest only
        });
    }
    if (body.isEmpty())
        throw ThirdPartyDictionaryImportError::emptyOrInvalidPayload(noWillowTerms);
    return decodeWillowTerms(body);
}

DictionaryImportResult ThirdPartyDictionaryImporter::decodeWillowTerms(const QByteArray &body)
{
    QList<WillowTerm> terms;
    try {
        terms = strictWillowTerms(body);
    } catch (const JSONDecodingError &) {
        terms = lenientWillowTerms(body);
    }
    DictionaryImportBuilder builder;
    for (const WillowTerm &term : std::as_const(terms))
        builder.addPair(term.term, term.replacement);
    return builder.take();
}

QString ThirdPartyDictionaryImporter::defaultSuperwhisperFolder(const QString &home)
{
    const QDir dir(home);
    const QStringList places { QStringLiteral("Documents/superwhisper"), QStringLiteral("Documents/Superwhisper"),
        QStringLiteral("Library/Application Support/") + BuildSettings::superwhisperBundleIdentifier(),
        QStringLiteral("Library/Application Support/superwhisper") };
    for (const QString &place : places)
        if (QFileInfo::exists(dir.filePath(place)))
            return dir.filePath(place);
    return dir.filePath(QStringLiteral("Documents"));
}

std::optional<QString> ThirdPartyDictionaryImporter::findSuperwhisperSettings(const QString &folder)
{
    const QDir dir(folder);
    for (const char *place : { "superwhisper/settings/settings.json", "Superwhisper/settings/settings.json",
             "settings/settings.json", "settings.json" }) {
        const QString path = dir.filePath(QLatin1String(place));
        if (QFileInfo::exists(path))
            return path;
    }
    return std::nullopt;
}

DictionaryImportResult ThirdPartyDictionaryImporter::importSuperwhisper(const QString &settingsPath)
{
    requireFile(settingsPath);
    return decodeSuperwhisperSettings(FileReadError::readWholeFile(settingsPath));
}

DictionaryImportResult ThirdPartyDictionaryImporter::decodeSuperwhisperSettings(const QByteArray &bytes)
{
    const JSONReader settings(JSONReader::parse(bytes));
    const QJsonArray vocabulary = optionalArray(settings, QStringLiteral("vocabulary"));
    const QJsonArray replacements = optionalArray(settings, QStringLiteral("replacements"));

    // Decoded whole before anything is taken, so a bad element fails the file.
    QStringList words;
    for (const QJsonValue &word : vocabulary) {
        if (!word.isString())
            throw typeMismatch(QStringLiteral("vocabulary"));
        words << word.toString();
    }
    QList<QPair<QString, QString>> pairs;
    for (const QJsonValue &element : replacements) {
        const JSONReader replacement(element, QStringLiteral("replacements"));
        pairs.append({ replacement.string(QStringLiteral("original")), replacement.string(QStringLiteral("with")) });
    }

    DictionaryImportResult result;
    QSet<QString> termsSeen;
    for (const QString &word : std::as_const(words)) {
        const QString term = UnicodeText::trimmed(word);
        if (term.isEmpty() || termsSeen.contains(UnicodeText::lowercasedKey(term)))
            continue;
        termsSeen.insert(UnicodeText::lowercasedKey(term));
        result.terms << term;
    }
    QSet<QString> originalsSeen;
    for (const auto &[original, with] : std::as_const(pairs)) {
        const QString from = UnicodeText::trimmed(original);
        if (from.isEmpty() || originalsSeen.contains(UnicodeText::lowercasedKey(from)))
            continue;
        originalsSeen.insert(UnicodeText::lowercasedKey(from));
        result.replacements.append({ from, UnicodeText::trimmed(with) });
    }
    return result;
}

} // namespace lirwen
