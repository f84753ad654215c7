// Feeds arbitrary JSON to the readers of the records the program stores: dictionary terms and
// rules, knowledge, todos, history items, shortcuts and the keychain's session. The first byte
// picks the reader. The quick reader of a stored history entry must give nothing or what the
// full reader gives; a compact record, once written, reads back to the same bytes.
#include "account/AuthSession.h"
#include "account/AuthUser.h"
#include "assistant/TodoItem.h"
#include "dictionary/KnowledgeEntry.h"
#include "dictionary/ReplacementRule.h"
#include "dictionary/VocabularyTerm.h"
#include "history/CompactDictationRecord.h"
#include "history/DictationItem.h"
#include "history/StoredDictationDecoder.h"
#include "shortcuts/Shortcut.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

template <typename Read> void each(const QJsonValue &json, Read read)
{
    const QJsonArray array = json.isArray() ? json.toArray() : QJsonArray { json };
    for (const QJsonValue &element : array) {
        try {
            read(element);
        } catch (...) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonValue json = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    switch (data[0] % 10) {
    case 0:
        each(json, [](const QJsonValue &v) { lirwen::VocabularyTerm::fromJson(v).toJson(); });
        break;
    case 1:
        each(json, [](const QJsonValue &v) { lirwen::ReplacementRule::fromJson(v).toJson(); });
        break;
    case 2:
        each(json, [](const QJsonValue &v) { lirwen::KnowledgeEntry::fromJson(v).toJson(); });
        break;
    case 3:
        each(json, [](const QJsonValue &v) { lirwen::TodoItem::fromJson(v).toJson(); });
        break;
    case 4:
        each(json, [&now](const QJsonValue &v) { lirwen::DictationItem::fromJson(v, now).toJson(); });
        break;
    case 5:
        try {
            lirwen::Shortcut::fromJson(bytes).toJson();
        } catch (...) {
        }
        break;
    case 6:
        if (const auto session = lirwen::AuthSession::fromJson(json.toObject(), now))
            session->toJson();
        break;
    case 7:
        lirwen::AuthUser::fromJson(json.toObject());
        break;
    case 8:
        if (const auto quick = lirwen::StoredDictationDecoder::decode(bytes, now)) {
            // A record with an identifier reads the same; one without gets a new one each time.
            lirwen::DictationItem full = lirwen::DictationItem::fromJson(document.object(), now);
            if (!document.object().contains(QStringLiteral("id"))
                || document.object().value(QStringLiteral("id")).isNull())
                full.id = quick->id;
            if (!(full == *quick))
                std::abort();
        }
        break;
    case 9:
        // What a record becomes once written reads back to the very same bytes (a first read
        // may normalise, e.g. an address's escapes).
        if (const auto item = lirwen::CompactDictationRecord::decode(bytes)) {
            const QByteArray written = lirwen::CompactDictationRecord::encode(*item);
            const auto again = lirwen::CompactDictationRecord::decode(written);
            if (!again || lirwen::CompactDictationRecord::encode(*again) != written)
                std::abort();
        }
        break;
    }
    return 0;
}
