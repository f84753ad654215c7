#include "history/DictationHistoryStore.h"

#include "app/CrashReporting.h"
#include "history/CompactDictationRecord.h"
#include "history/DictationHistoryStorage.h"
#include "history/DictationItemCodingError.h"
#include "history/InParts.h"
#include "history/SharedTexts.h"
#include "history/UserDefaultsHistoryStorage.h"
#include "platform/Clock.h"
#include "platform/JSONReader.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace lirwen {

namespace {

const QString &logCategory = LogCategory::system;
const QString errorDomain = QStringLiteral("lirwen.DictationHistory");

enum ErrorCode : qint64 { DecodeFailed = 1, EncodeFailed = 2, WriteFailed = 3, GuestMoveFailed = 4 };

// The history's log lines carry the facade's name, as every part of the history logs as one.
LogSite historySite(const char *function)
{
    LogSite site(function);
    site.file = "DictationHistory";
    return site;
}

bool isProcessing(const DictationItem &item)
{
    return item.processingStatus == DictationProcessingStatus::Processing;
}

void reportFailure(const char *function, const QString &message, ErrorCode code, const QString &description)
{
    Log::error(historySite(function), message, logCategory, { { QStringLiteral("error"), description } });
    CrashReporting::captureError(PlatformError { errorDomain, code, description, nullptr, {} });
}

const QString userKeySource = QStringLiteral("user key");
const QString unscopedKeySource = QStringLiteral("unscoped key");
const QString legacyKeySource = QStringLiteral("legacy key");
const QString guestKeySource = QStringLiteral("guest key");
const QString accountKeySource = QStringLiteral("account key");

// The entries of a list; throws DictationItemCodingError.
QList<DictationHistoryStorage::Entry> entriesOf(const DictationItemList &items)
{
    QList<DictationHistoryStorage::Entry> entries;
    entries.reserve(items.size());
    for (const DictationItem &item : items)
        entries.append({ item.id, DictationHistoryStore::encodeRecord(item) });
    return entries;
}

} // namespace

DictationHistoryStore::DictationHistoryStore(Services services)
    : m_services(services)
    , m_queue(QStringLiteral("DictationHistoryStore"))
{
}

DictationHistoryStore::~DictationHistoryStore()
{
    // Run by the queue as it stops, before anything else goes.
    m_queue.post([this] { saveUnsaved(true); });
}

QString DictationHistoryStore::historyKey(const QUuid &userID)
{
    return QStringLiteral("dictation.history.") + userID.toString(QUuid::WithoutBraces).toLower();
}

// MARK: awaited entry points
//
// Each closure is bound to a local before it is awaited: g++ 12 destroys a closure that is
// written inside a co_await expression twice, which frees its captures twice.

QCoro::Task<DictationHistoryProjection> DictationHistoryStore::setUser(std::optional<QUuid> userID, bool isGuest)
{
    auto work = [this, userID, isGuest] { return isolatedSetUser(userID, isGuest); };
    co_return co_await m_queue.run(std::move(work));
}

QCoro::Task<DictationHistoryProjection> DictationHistoryStore::loadHistory()
{
    auto work = [this] { return isolatedLoadHistory(); };
    co_return co_await m_queue.run(std::move(work));
}

QCoro::Task<DictationHistoryProjection> DictationHistoryStore::markInterruptedItemsFailed()
{
    auto work = [this] { return isolatedMarkInterruptedItemsFailed(); };
    co_return co_await m_queue.run(std::move(work));
}

QCoro::Task<DictationHistoryProjection> DictationHistoryStore::replaceItem(QUuid id, DictationItem item)
{
    auto work = [this, id, item = std::move(item)] { return isolatedReplaceItem(id, item); };
    co_return co_await m_queue.run(std::move(work));
}

QCoro::Task<DictationHistoryProjection> DictationHistoryStore::adoptGuestHistory(QUuid guestID, QUuid accountID)
{
    auto work = [this, guestID, accountID] { return isolatedAdoptGuestHistory(guestID, accountID); };
    co_return co_await m_queue.run(std::move(work));
}

QCoro::Task<DictationHistoryProjection> DictationHistoryStore::addItem(DictationItem item)
{
    auto work = [this, item = std::move(item)] {
        changeItems({ Change::InsertFirst, item.id, DictationItemList { item } });
        saveChange(Change::InsertFirst, item.id, &item);
        return isolatedMakeProjection(isProcessing(item) ? VisibleChange::None : VisibleChange::AddedFirst);
    };
    co_return co_await m_queue.run(std::move(work));
}

QCoro::Task<DictationHistoryProjection> DictationHistoryStore::removeItem(QUuid id)
{
    auto work = [this, id] {
        changeItems({ Change::RemoveAll, id, {} });
        saveChange(Change::RemoveAll, id, nullptr);
        return isolatedMakeProjection();
    };
    co_return co_await m_queue.run(std::move(work));
}

QCoro::Task<DictationHistoryProjection> DictationHistoryStore::clearAll()
{
    auto work = [this] {
        m_items.clear();
        dropSpareItems();
        saveHistory(m_items);
        return isolatedMakeProjection();
    };
    co_return co_await m_queue.run(std::move(work));
}

QCoro::Task<DictationHistoryProjection> DictationHistoryStore::makeProjection()
{
    auto work = [this] { return isolatedMakeProjection(); };
    co_return co_await m_queue.run(std::move(work));
}

// MARK: on the store's thread

DictationHistoryProjection DictationHistoryStore::isolatedSetUser(std::optional<QUuid> userID, bool isGuest)
{
    m_userID = userID;
    m_canAdoptUnscopedHistory = !isGuest;
    if (!userID)
        return isolatedLoadHistory();
    const bool firstLoad = !m_loadedUserIDs.contains(*userID);
    m_loadedUserIDs.insert(*userID);
    loadCurrentUser();
    if (firstLoad)
        return isolatedMarkInterruptedItemsFailed();
    return isolatedMakeProjection();
}

DictationHistoryProjection DictationHistoryStore::isolatedLoadHistory()
{
    loadCurrentUser();
    return isolatedMakeProjection();
}

void DictationHistoryStore::loadCurrentUser()
{
    // What is stored is what was read; a rewrite on the way that fails says otherwise.
    m_storedMatchesItems = true;
    m_items = m_userID ? loadItems(historyKey(*m_userID)).items : DictationItemList();
    dropSpareItems();
}

DictationHistoryStore::Loaded DictationHistoryStore::loadItems(const QString &key)
{
    Loaded loaded;
    DecodedItems own = readUserKey(key, userKeySource);
    loaded.items = std::move(own.items);
    // Once a copy of the unreadable data is kept, the readable entries are stored alone, so
    // the next load does not keep another copy. Entries an earlier version wrote are written
    // again as records, once: the write replaces the list in one transaction, so one that
    // fails leaves it as it was, to be written at the next change or load.
    const bool rewriteOwn = (!own.complete || own.earlierForms > 0) && !m_protectedKeys.contains(key);
    if (!m_canAdoptUnscopedHistory) {
        if (rewriteOwn)
            saveHistory(loaded.items);
        return loaded;
    }

    std::optional<QByteArray> unscoped = m_services.standardDefaults.dataValue(unscopedLegacyKey);
    bool unscopedComplete = true;
    if (unscoped) {
        DecodedItems decoded = decodeItems(*unscoped, unscopedKeySource);
        loaded.items.append(decoded.items);
        unscopedComplete = decoded.complete;
        loaded.legacyFound = true;
    }
    std::optional<QByteArray> group;
    bool groupComplete = true;
    if (m_services.groupDefaults) {
        group = m_services.groupDefaults->dataValue(groupLegacyKey);
        if (group) {
            DecodedItems decoded = decodeItems(*group, legacyKeySource);
            loaded.items.append(decoded.items);
            groupComplete = decoded.complete;
            loaded.legacyFound = true;
        }
    }
    if (!loaded.legacyFound) {
        if (rewriteOwn)
            saveHistory(loaded.items);
        return loaded;
    }

    QSet<QUuid> seen;
    loaded.items = uniqueByID(loaded.items, seen);
    sortNewestFirst(loaded.items);
    // The legacy keys go only once their entries are safely under the user's key.
    if (saveHistory(loaded.items))
        removeLegacyKeys(unscoped, unscopedComplete, group, groupComplete);
    return loaded;
}

void DictationHistoryStore::removeLegacyKeys(const std::optional<QByteArray> &unscoped, bool unscopedComplete,
    const std::optional<QByteArray> &group, bool groupComplete)
{
    auto removeKey = [](UserDefaults &defaults, const QString &key, const QByteArray &data, bool complete) {
        if (!complete) {
            // What could not be read stays beside the key instead of going with it.
            UserDefaultsHistoryStorage aside(defaults);
            aside.keepAside(key, data);
        }
        defaults.remove(key);
    };
    if (unscoped)
        removeKey(m_services.standardDefaults, unscopedLegacyKey, *unscoped, unscopedComplete);
    if (group && m_services.groupDefaults)
        removeKey(*m_services.groupDefaults, groupLegacyKey, *group, groupComplete);
}

DictationHistoryStore::DecodedItems DictationHistoryStore::readUserKey(
    const QString &key, const QString &source, bool again)
{
    // Whether the key must be left alone is decided by this read, whatever an earlier one found.
    m_protectedKeys.remove(key);
    // The batches read so far are decoded by helpers while the rest is read.
    const QDateTime now = m_services.clock.now();
    CommonTexts texts;
    InTurn<DecodedPart> parts;
    qsizetype count = 0;
    const DictationHistoryStorage::Read read
        = m_services.histories.readInBatches(key, [&](DictationHistoryStorage::RecordBatch batch) {
              const qsizetype first = count;
              count += batch.size();
              parts.add([batch = std::move(batch), first, &now, &texts] {
                  return decodePart(
                      batch.size(), [&batch](qsizetype i) { return batch.at(i); }, first, now, texts);
              });
          });
    std::vector<DecodedPart> decodedParts = parts.finish();
    const QString failure = QStringLiteral("Failed to decode dictation history (") + source + QLatin1Char(')');
    for (const QString &kept : read.keptAside)
        reportFailure("decodeItems(_:source:)", failure, DecodeFailed, kept);
    switch (read.status) {
    case DictationHistoryStorage::Read::Status::Absent:
        return {};
    case DictationHistoryStorage::Read::Status::Unreadable:
        if (!again)
            reportFailure("decodeItems(_:source:)", failure, DecodeFailed, read.error);
        m_protectedKeys.insert(key);
        return { {}, false, read.error };
    case DictationHistoryStorage::Read::Status::Present:
        break;
    }
    DecodedItems decoded = joinParts(decodedParts, count);
    if (!decoded.complete && !again)
        reportFailure("decodeItems(_:source:)", failure, DecodeFailed, decoded.error);
    if (!decoded.complete && !m_protectedKeys.contains(key)) {
        // The whole list as one JSON array, as an earlier version would read it back, from the
        // entries read once more (this happens once for damaged data).
        const DictationHistoryStorage::Read reread = m_services.histories.read(key);
        const QString aside = reread.status == DictationHistoryStorage::Read::Status::Present
            ? m_services.histories.keepAside(key, listOfRecords(reread.entries))
            : QString();
        if (aside.isEmpty()) {
            m_protectedKeys.insert(key);
            if (!again)
                Log::error(historySite("decodeItems(_:source:)"),
                    QStringLiteral("Could not keep a copy of unreadable dictation history; it will not be overwritten"),
                    logCategory, { { QStringLiteral("key"), key } });
        } else {
            Log::notice(historySite("decodeItems(_:source:)"),
                QStringLiteral("Kept a copy of unreadable dictation history"), logCategory,
                { { QStringLiteral("key"), key }, { QStringLiteral("copy"), aside } });
        }
    }
    return decoded;
}

bool DictationHistoryStore::readAgain(const QString &key)
{
    DecodedItems stored = readUserKey(key, userKeySource, true);
    if (m_protectedKeys.contains(key))
        return false;
    // The entries made meanwhile are the newest; one in both lists keeps its newer form.
    QSet<QUuid> seen;
    m_items = uniqueByID(m_items + stored.items, seen);
    dropSpareItems();
    m_storedMatchesItems = false;
    m_itemsReread = true;
    m_refusalsLogged.remove(key);
    Log::notice(historySite("saveHistory(_:)"), QStringLiteral("Read the stored dictation history again"), logCategory,
        { { QStringLiteral("key"), key } });
    return true;
}

namespace {

// The texts of an entry that a history repeats.
std::array<std::optional<QString> *, 3> repeatedTextsOf(DictationItem &item)
{
    return { &item.sourceAppBundleId, &item.sourceURL, &item.connectedSeamText };
}

} // namespace

template <typename RecordAt>
DictationHistoryStore::DecodedPart DictationHistoryStore::decodePart(
    qsizetype count, RecordAt recordAt, qsizetype first, const QDateTime &now, CommonTexts &texts)
{
    DecodedPart part;
    part.items.reserve(count);
    QSet<QString> own; // the part's own, so that repeated texts share a buffer from the start
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArrayView record = recordAt(i);
        QString error;
        std::optional<DictationItem> item = CompactDictationRecord::readStored(record, now, &error);
        part.earlierForms += CompactDictationRecord::isCompact(record) ? 0 : 1;
        if (item) {
            for (std::optional<QString> *text : repeatedTextsOf(*item)) {
                if (*text)
                    texts.share(**text, own);
            }
            part.items.append(std::move(*item));
        } else if (part.failures++ == 0) {
            part.firstError = QStringLiteral("Entry %1: %2").arg(first + i).arg(error);
        }
    }
    return part;
}

DictationHistoryStore::DecodedItems DictationHistoryStore::joinParts(std::vector<DecodedPart> &parts, qsizetype count)
{
    DecodedItems decoded;
    decoded.items.reserve(count);
    qsizetype failures = 0;
    for (DecodedPart &part : parts) {
        decoded.items.append(std::move(part.items));
        if (failures == 0)
            decoded.error = part.firstError;
        failures += part.failures;
        decoded.earlierForms += part.earlierForms;
    }
    if (failures > 0) {
        decoded.complete = false;
        decoded.error = QStringLiteral("%1 of %2 entries could not be read. ").arg(failures).arg(count) + decoded.error;
    }
    return decoded;
}

QByteArray DictationHistoryStore::listOfRecords(const QList<QByteArray> &entries)
{
    QByteArray list = "[";
    for (const QByteArray &entry : entries) {
        if (list.size() > 1)
            list += ',';
        if (!CompactDictationRecord::isCompact(entry)) {
            list += entry;
            continue;
        }
        // A record read holds finite numbers only, which encode. One that cannot be read is
        // kept as its bytes.
        const std::optional<DictationItem> item = CompactDictationRecord::decode(entry);
        list += item ? encodeItem(*item) : '"' + entry.toBase64() + '"';
    }
    return list + ']';
}

DictationHistoryStore::DecodedItems DictationHistoryStore::decodeItems(
    const QByteArray &data, const QString &source) const
{
    DecodedItems decoded = decodeItemList(data, m_services.clock.now());
    if (!decoded.complete)
        reportFailure("decodeItems(_:source:)",
            QStringLiteral("Failed to decode dictation history (") + source + QLatin1Char(')'), DecodeFailed,
            decoded.error);
    return decoded;
}

DictationHistoryStore::DecodedItems DictationHistoryStore::decodeItemList(const QByteArray &data, const QDateTime &now)
{
    JSONRecords<DictationItem> read = JSONReader::parseArray<DictationItemCodingError>(
        data, [&now](const QJsonValue &json) { return DictationItem::fromJson(json, now); });
    if (read.fault && read.fault->kind == JSONArrayFault::Kind::NotJSON)
        return { {}, false, QStringLiteral("The data is not JSON: ") + read.fault->parserMessage };
    if (read.fault)
        return { {}, false, QStringLiteral("The data is not a JSON array.") };
    DecodedItems decoded { DictationItemList(std::move(read.records)) };
    if (read.skippedCount > 0) {
        decoded.complete = false;
        decoded.error = QStringLiteral("%1 of %2 entries could not be read. Entry %3: %4")
                            .arg(read.skippedCount)
                            .arg(read.elementCount)
                            .arg(read.firstSkippedIndex)
                            .arg(read.firstSkippedMessage);
    }
    return decoded;
}

DictationHistoryStore::DecodedItems DictationHistoryStore::decodeEntries(
    const QList<QByteArray> &entries, const QDateTime &now)
{
    // A long history is decoded in parts shared among threads; each entry stands alone.
    CommonTexts texts;
    std::vector<DecodedPart> parts = inParts(entries.size(), 500, [&](qsizetype begin, qsizetype end) {
        return decodePart(
            end - begin, [&](qsizetype i) { return QByteArrayView(entries[begin + i]); }, begin, now, texts);
    });
    return joinParts(parts, entries.size());
}

QByteArray DictationHistoryStore::encodeItem(const DictationItem &item)
{
    return QJsonDocument(item.toJson()).toJson(QJsonDocument::Compact);
}

QByteArray DictationHistoryStore::encodeRecord(const DictationItem &item)
{
    return CompactDictationRecord::encode(item);
}

QByteArray DictationHistoryStore::encodeItems(const DictationItemList &items)
{
    QJsonArray array;
    for (const DictationItem &item : items)
        array.append(item.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

bool DictationHistoryStore::canSave(const QString &key)
{
    if (!m_protectedKeys.contains(key))
        return true;
    if (!m_refusalsLogged.contains(key)) {
        m_refusalsLogged.insert(key);
        Log::error(historySite("saveHistory(_:)"),
            QStringLiteral("Not saving dictation history over stored data that could not be read"), logCategory,
            { { QStringLiteral("key"), key } });
    }
    return false;
}

void DictationHistoryStore::reportSaveFailure(const QString &error)
{
    m_storedMatchesItems = false;
    if (!m_retryScheduled) {
        m_retryScheduled = true;
        QTimer::singleShot(m_retryDelayMs, m_queue.context(), [this] {
            m_retryScheduled = false;
            saveUnsaved(false);
        });
        m_retryDelayMs = std::min(m_retryDelayMs * 2, longestRetryDelayMs);
    }
    if (std::exchange(m_saveFailing, true))
        return;
    reportFailure("saveHistory(_:)", QStringLiteral("Failed to save dictation history"), WriteFailed, error);
}

void DictationHistoryStore::noteSaved()
{
    m_retryDelayMs = firstRetryDelayMs;
    if (std::exchange(m_saveFailing, false))
        Log::notice(historySite("saveHistory(_:)"), QStringLiteral("Saved dictation history again"), logCategory, {});
}

void DictationHistoryStore::saveUnsaved(bool last)
{
    if (!m_userID)
        return;
    const QString key = historyKey(*m_userID);
    if (m_protectedKeys.contains(key)) {
        if (!last || !readAgain(key))
            return;
    } else if (!m_saveFailing) {
        return; // no write failed (an entry that cannot be encoded is not tried again here)
    }
    if (!m_storedMatchesItems)
        saveHistory(m_items);
}

bool DictationHistoryStore::saveHistory(const DictationItemList &items)
{
    if (!m_userID)
        return false;
    QList<DictationHistoryStorage::Entry> entries;
    try {
        entries = entriesOf(items);
    } catch (const DictationItemCodingError &error) {
        m_storedMatchesItems = false;
        reportFailure(
            "saveHistory(_:)", QStringLiteral("Failed to encode dictation history"), EncodeFailed, error.message());
        return false;
    }
    const QString key = historyKey(*m_userID);
    if (!canSave(key))
        return false;
    QString writeError;
    if (!m_services.histories.write(key, entries, &writeError)) {
        reportSaveFailure(writeError);
        return false;
    }
    m_storedMatchesItems = true;
    noteSaved();
    return true;
}

void DictationHistoryStore::saveChange(Change change, const QUuid &id, const DictationItem *item)
{
    if (!m_userID)
        return;
    const QString key = historyKey(*m_userID);
    if (m_protectedKeys.contains(key))
        readAgain(key);
    if (!m_storedMatchesItems) {
        saveHistory(m_items);
        return;
    }
    DictationHistoryStorage::Entry entry;
    if (item) {
        try {
            entry = { item->id, encodeRecord(*item) };
        } catch (const DictationItemCodingError &error) {
            m_storedMatchesItems = false;
            reportFailure(
                "saveHistory(_:)", QStringLiteral("Failed to encode dictation history"), EncodeFailed, error.message());
            return;
        }
    }
    if (!canSave(key))
        return;
    QString writeError;
    bool saved = false;
    switch (change) {
    case Change::InsertFirst:
        saved = m_services.histories.insertFirst(key, entry, &writeError);
        break;
    case Change::ReplaceFirst:
        saved = m_services.histories.replaceFirst(key, id, entry, &writeError);
        break;
    case Change::RemoveAll:
        saved = m_services.histories.removeAll(key, id, &writeError);
        break;
    }
    if (saved)
        noteSaved();
    else
        reportSaveFailure(writeError);
}

void DictationHistoryStore::applyChange(DictationItemList &items, const ItemChange &change)
{
    switch (change.kind) {
    case Change::InsertFirst:
        items.prependFrom(change.item, 0);
        break;
    case Change::ReplaceFirst: {
        const auto it
            = std::find_if(items.begin(), items.end(), [&change](const DictationItem &e) { return e.id == change.id; });
        if (it != items.end())
            items.replaceFrom(it - items.begin(), change.item, 0);
        break;
    }
    case Change::RemoveAll:
        items.removeIf([&change](const DictationItem &e) { return e.id == change.id; });
        break;
    }
}

void DictationHistoryStore::changeItems(const ItemChange &change)
{
    DictationItemList next;
    if (m_spareLacks && m_spareItems.isDetached()) {
        next = std::move(m_spareItems);
        applyChange(next, *m_spareLacks);
        // Caught up, it holds m_items' entries in their order; anything else is a fault here,
        // and the list is then copied as it would be without a spare. The ends tell it without
        // a walk over a long list.
        auto sameEntry = [](const DictationItem &a, const DictationItem &b) { return a.id == b.id; };
        const bool caughtUp = next.size() == m_items.size()
            && (next.isEmpty()
                || (sameEntry(next.constFirst(), m_items.constFirst())
                    && sameEntry(next.constLast(), m_items.constLast())));
        if (!caughtUp)
            next = m_items;
    } else {
        next = m_items;
    }
    applyChange(next, change);
    m_spareItems = std::exchange(m_items, std::move(next));
    m_spareLacks = change;
}

void DictationHistoryStore::dropSpareItems()
{
    m_spareItems = {};
    m_spareLacks.reset();
}

DictationHistoryProjection DictationHistoryStore::isolatedMarkInterruptedItemsFailed()
{
    bool changed = false;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].processingStatus == DictationProcessingStatus::Processing) {
            m_items.mutableAt(i).processingStatus = DictationProcessingStatus::Failed;
            changed = true;
        }
    }
    if (changed) {
        dropSpareItems();
        saveHistory(m_items);
    }
    return isolatedMakeProjection();
}

DictationHistoryProjection DictationHistoryStore::isolatedReplaceItem(const QUuid &id, const DictationItem &item)
{
    const auto found
        = std::find_if(m_items.cbegin(), m_items.cend(), [&id](const DictationItem &e) { return e.id == id; });
    if (found == m_items.cend())
        return isolatedMakeProjection();
    // A dictation that finishes replaces its processing entry, nearly always the first: the
    // visible list then gains it at its front.
    VisibleChange change = VisibleChange::Unknown;
    if (isProcessing(*found) && isProcessing(item))
        change = VisibleChange::None;
    else if (isProcessing(*found) && std::all_of(m_items.cbegin(), found, isProcessing))
        change = VisibleChange::AddedFirst;
    changeItems({ Change::ReplaceFirst, id, DictationItemList { item } });
    saveChange(Change::ReplaceFirst, id, &item);
    return isolatedMakeProjection(change);
}

DictationHistoryProjection DictationHistoryStore::isolatedAdoptGuestHistory(
    const QUuid &guestID, const QUuid &accountID)
{
    const QString guestKey = historyKey(guestID);
    const QString accountKey = historyKey(accountID);
    const DecodedItems guest = readUserKey(guestKey, guestKeySource);
    if (guest.items.isEmpty())
        return isolatedMakeProjection();
    auto stop = [this](const QString &description) {
        reportFailure("adoptGuestHistory(from:to:)", QStringLiteral("Failed to move guest dictation history"),
            GuestMoveFailed, description);
        return isolatedMakeProjection();
    };
    if (m_protectedKeys.contains(guestKey))
        return stop(QStringLiteral("The guest's unreadable history could not be kept aside."));
    const DecodedItems account = readUserKey(accountKey, accountKeySource);
    // Never write a merge over an account history that could not be read in full.
    if (!account.complete)
        return stop(QStringLiteral("The account's stored history could not be read: ") + account.error);

    DictationItemList merged = account.items + guest.items;
    QSet<QUuid> seen;
    merged = uniqueByID(merged, seen);
    sortNewestFirst(merged);
    QList<DictationHistoryStorage::Entry> entries;
    try {
        entries = entriesOf(merged);
    } catch (const DictationItemCodingError &error) {
        return stop(error.message());
    }
    QString writeError;
    if (!m_services.histories.write(accountKey, entries, &writeError))
        return stop(writeError);
    m_services.histories.remove(guestKey);
    if (m_userID == accountID) {
        m_items = merged;
        dropSpareItems();
        m_storedMatchesItems = true;
    }
    return isolatedMakeProjection();
}

DictationHistoryProjection DictationHistoryStore::isolatedMakeProjection(VisibleChange change)
{
    if (std::exchange(m_itemsReread, false))
        change = VisibleChange::Unknown;
    DictationHistoryProjection projection
        = DictationHistoryProjection::make(m_items, m_figures, change, m_services.clock.now(), &m_services.appNames);
    // Compared here, off the main thread; equal parts become shared copies of the last ones.
    const DictationHistoryProjection &last = m_lastProjection;
    if (projection.items == last.items)
        projection.items = last.items;
    for (auto it = projection.statsSnapshots.begin(); it != projection.statsSnapshots.end(); ++it) {
        const auto previous = last.statsSnapshots.constFind(it.key());
        if (previous != last.statsSnapshots.constEnd() && it->filteredItems == previous->filteredItems)
            it->filteredItems = previous->filteredItems;
    }
    if (projection.homeSummary.recentItems == last.homeSummary.recentItems)
        projection.homeSummary.recentItems = last.homeSummary.recentItems;
    // The one before goes once the caller has this one: freeing a long list takes a while.
    release(std::exchange(m_lastProjection, projection));
    return projection;
}

void DictationHistoryStore::release(DictationHistoryProjection values)
{
    m_queue.post([values = std::move(values)] {});
}

DictationItemList DictationHistoryStore::uniqueByID(const DictationItemList &items, QSet<QUuid> &seen)
{
    DictationItemList unique;
    unique.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QUuid &id = items[i].id;
        if (seen.contains(id))
            continue;
        seen.insert(id);
        unique.appendFrom(items, i);
    }
    return unique;
}

void DictationHistoryStore::sortNewestFirst(DictationItemList &items)
{
    items.stableSort([](const DictationItem &a, const DictationItem &b) { return a.timestamp > b.timestamp; });
}

} // namespace lirwen
