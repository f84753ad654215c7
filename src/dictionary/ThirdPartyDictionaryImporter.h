#pragma once

#include "dictionary/DictionaryImportResult.h"

#include <QString>
#include <optional>

namespace lirwen {

// Reads the dictionaries of Wispr Flow, Willow Voice and Superwhisper from where those
// applications keep them, only reading them, and gives an import result. Places are relative
// to the home folder the caller gives, so stores copied from another machine import too.
// Failures throw ThirdPartyDictionaryImportError, FileReadError (the system's text) or
// JSONDecodingError (the JSON parser's own text).
class ThirdPartyDictionaryImporter {
public:
    ThirdPartyDictionaryImporter() = delete;

    static QString wisprFlowDatabase(const QString &home);
    static QString willowVoiceCache(const QString &home);

    static DictionaryImportResult importWisprFlow(const QString &databasePath);
    static DictionaryImportResult importWillowVoice(const QString &cachePath);

    // Where the folder chooser starts: the first existing Superwhisper folder, else Documents.
    static QString defaultSuperwhisperFolder(const QString &home);
    // The settings file in the chosen folder or below it, in the order the places are tried.
    static std::optional<QString> findSuperwhisperSettings(const QString &folder);
    static DictionaryImportResult importSuperwhisper(const QString &settingsPath);

    // The Willow cache body as terms: strictly, else leniently element by element.
    static DictionaryImportResult decodeWillowTerms(const QByteArray &body);
    static DictionaryImportResult decodeSuperwhisperSettings(const QByteArray &bytes);
};

} // namespace lirwen
