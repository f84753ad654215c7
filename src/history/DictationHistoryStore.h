#pragma once

#include "history/DictationFiguresCache.h"
#include "history/DictationHistoryProjection.h"
#include "history/DictationItemList.h"
#include "platform/SerialQueue.h"

#include <QCoroTask>
#include <QSet>
#include <QUuid>
#include <optional>
#include <vector>

namespace lirwen {

class AppDisplayNameProvider;
class Clock;
class CommonTexts;
class DictationHistoryStorage;
class UserDefaults;

// Keeps, saves and projects the dictation history of one user at a time (an account or a
// guest). Its state lives on its own thread ("lirwen.DictationHistoryStore"); every call
// runs there in call order, as one step, and its caller awaits a fresh projection. It
// publishes nothing itself. A part of a projection that equals the one before is handed out
// as the very same shared data, so that a receiver can tell a change by identity.
class DictationHistoryStore {
public:
    struct Services {
        UserDefaults &standardDefaults; // holds the legacy "dictation.history"
        // The application group's suite, with the legacy "dictation.recordingHistory"; null
        // when there is no such suite.
        UserDefaults *groupDefaults = nullptr;
        DictationHistoryStorage &histories; // one value per user key
        const Clock &clock;
        const AppDisplayNameProvider &appNames;
    };

    // The outcome of reading one stored list.
    struct DecodedItems {
        DictationItemList items; // every entry that could be read, in stored order
        bool complete = true; // false when some or all of the data could not be read
        QString error; // why, when not complete
        qsizetype earlierForms = 0; // entries read from the JSON object of an earlier version
    };

    explicit DictationHistoryStore(Services services);
    ~DictationHistoryStore(); // tries once more to save what a failed save left unsaved
    DictationHistoryStore(const DictationHistoryStore &) = delete;
    DictationHistoryStore &operator=(const DictationHistoryStore &) = delete;

    QCoro::Task<DictationHistoryProjection> setUser(std::optional<QUuid> userID, bool isGuest);
    QCoro::Task<DictationHistoryProjection> loadHistory();
    QCoro::Task<DictationHistoryProjection> markInterruptedItemsFailed();
    // Puts `item` in the place of the first entry with `id`; nothing changes without one.
    QCoro::Task<DictationHistoryProjection> replaceItem(QUuid id, DictationItem item);
    QCoro::Task<DictationHistoryProjection> adoptGuestHistory(QUuid guestID, QUuid accountID);
    QCoro::Task<DictationHistoryProjection> addItem(DictationItem item);
    QCoro::Task<DictationHistoryProjection> removeItem(QUuid id);
    QCoro::Task<DictationHistoryProjection> clearAll();
    QCoro::Task<DictationHistoryProjection> makeProjection();
    // Frees values on the store's thread, so that a long list is never freed on the caller's.
    void release(DictationHistoryProjection values);

    // "dictation.history." and the UUID in lower case.
    static QString historyKey(const QUuid &userID);
    static inline const QString unscopedLegacyKey = QStringLiteral("dictation.history");
    static inline const QString groupLegacyKey = QStringLiteral("dictation.recordingHistory");

    // The compact JSON array; throws DictationItemCodingError.
    static QByteArray encodeItems(const DictationItemList &items);
    // Entry by entry: one malformed entry costs that entry, not the list.
    static DecodedItems decodeItemList(const QByteArray &data, const QDateTime &now);
    // The same for entries stored one by one, each a compact record or a JSON object.
    // Equal application ids, addresses and seams become one shared text.
    static DecodedItems decodeEntries(const QList<QByteArray> &entries, const QDateTime &now);
    // The compact JSON object, as the lists of earlier versions hold it; throws
    // DictationItemCodingError.
    static QByteArray encodeItem(const DictationItem &item);
    // The record the storage keeps (CompactDictationRecord); throws DictationItemCodingError.
    static QByteArray encodeRecord(const DictationItem &item);
    static DictationItemList uniqueByID(const DictationItemList &items, QSet<QUuid> &seen);
    static void sortNewestFirst(DictationItemList &items);

private:
    // What a part of a decode gives.
    struct DecodedPart {
        DictationItemList items;
        qsizetype failures = 0;
        qsizetype earlierForms = 0;
        QString firstError; // of the part's first failing entry
    };
    template <typename RecordAt>
    static DecodedPart decodePart(
        qsizetype count, RecordAt recordAt, qsizetype first, const QDateTime &now, CommonTexts &texts);
    static DecodedItems joinParts(std::vector<DecodedPart> &parts, qsizetype count);
    // Stored entries as one JSON array, each an object; a record that cannot be read stays
    // as its bytes, in base64, in a string.
    static QByteArray listOfRecords(const QList<QByteArray> &entries);

    struct Loaded {
        DictationItemList items;
        bool legacyFound = false;
    };

    DictationHistoryProjection isolatedSetUser(std::optional<QUuid> userID, bool isGuest);
    DictationHistoryProjection isolatedLoadHistory();
    DictationHistoryProjection isolatedMarkInterruptedItemsFailed();
    DictationHistoryProjection isolatedReplaceItem(const QUuid &id, const DictationItem &item);
    DictationHistoryProjection isolatedAdoptGuestHistory(const QUuid &guestID, const QUuid &accountID);
    using VisibleChange = DictationHistoryProjection::VisibleChange;
    // `change`: how the visible entries differ from those of the last projection, when known.
    DictationHistoryProjection isolatedMakeProjection(VisibleChange change = VisibleChange::Unknown);

    void loadCurrentUser(); // loadHistory() without its projection
    Loaded loadItems(const QString &key);
    // Reads and decodes a user's key, keeping aside what could not be read; a key whose data
    // could be neither read nor kept aside is not written until a later read of it succeeds
    // (readAgain). `again`: a failure reported before is not reported a second time.
    DecodedItems readUserKey(const QString &key, const QString &source, bool again = false);
    // Reads the current user's key once more after it could not be read or kept aside (a
    // full disk, a failing read): when it reads now, what it holds joins m_items after the
    // entries made meanwhile, and the next save writes the list whole. True when it did.
    bool readAgain(const QString &key);
    DecodedItems decodeItems(const QByteArray &data, const QString &source) const;
    // Writes the whole list; true once it is stored.
    bool saveHistory(const DictationItemList &items);
    // Stores one change of `m_items` (already made) by the storage's own operation for it, or
    // the whole list when an earlier save failed.
    enum class Change { InsertFirst, ReplaceFirst, RemoveAll };
    void saveChange(Change change, const QUuid &id, const DictationItem *item);
    // One change of m_items. The caller keeps the projection it was handed last, which shares
    // m_items: changed in place, the list would be copied (a pointer per entry). So the list
    // before the change is kept aside, and the next change, once nobody else holds that one,
    // catches it up (the one change it lacks) and takes it instead.
    struct ItemChange {
        Change kind;
        QUuid id;
        DictationItemList item; // the entry it puts in, shared by both lists; empty for a removal
    };
    static void applyChange(DictationItemList &items, const ItemChange &change);
    void changeItems(const ItemChange &change);
    void dropSpareItems(); // after any other change of m_items
    bool canSave(const QString &key);
    // A failed write of the current user's list is reported once, until a write lands, and
    // tried again by a timer that backs off (saveUnsaved).
    void reportSaveFailure(const QString &error);
    void noteSaved();
    // Writes the current user's list when a failed save left it unsaved. A key that could not
    // be read waits for the next change, which reads it again and publishes the result,
    // unless `last` (the store goes).
    void saveUnsaved(bool last);
    void removeLegacyKeys(const std::optional<QByteArray> &unscoped, bool unscopedComplete,
        const std::optional<QByteArray> &group, bool groupComplete);

    Services m_services;
    // Touched only on m_queue's thread.
    std::optional<QUuid> m_userID;
    bool m_canAdoptUnscopedHistory = false;
    DictationItemList m_items;
    DictationItemList m_spareItems; // m_items before its last change
    std::optional<ItemChange> m_spareLacks; // that change
    QSet<QUuid> m_loadedUserIDs;
    QSet<QString> m_protectedKeys; // unreadable data nobody could keep a copy of
    QSet<QString> m_refusalsLogged; // of m_protectedKeys, those whose refused save was logged
    bool m_saveFailing = false; // from a failed write until one lands
    // The retries of a failed write: the first after a second, each later one after twice the
    // time, up to a minute.
    static constexpr int firstRetryDelayMs = 1000;
    static constexpr int longestRetryDelayMs = 60'000;
    bool m_retryScheduled = false;
    int m_retryDelayMs = firstRetryDelayMs;
    bool m_itemsReread = false; // readAgain() changed m_items since the last projection
    // False once a save of the current user's list failed: the stored list may then differ
    // from m_items, and the next change writes the list whole.
    bool m_storedMatchesItems = true;
    DictationHistoryProjection m_lastProjection;
    DictationFiguresCache m_figures; // of the entries of the projections
    // Last, so it stops (finishing posted work) before the state above goes.
    SerialQueue m_queue;
};

} // namespace lirwen
