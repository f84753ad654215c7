#include "dictionary/DictionaryStore.h"

#include "app/CrashReporting.h"
#include "dictionary/DictionaryError.h"
#include "platform/Clock.h"
#include "platform/JSONReader.h"
#include "platform/Log.h"
#include "platform/StoredFile.h"
#include "platform/UnicodeText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <algorithm>

namespace lirwen {

namespace {

const QString termsKey = QStringLiteral("vocabularyTerms");
const QString rulesKey = QStringLiteral("replacementRules");
const QString &systemCategory = LogCategory::system;

struct DictionarySnapshot {
    QList<VocabularyTerm> vocabularyTerms;
    QList<ReplacementRule> replacementRules;
};

template <typename Record> QList<Record> readArray(const QJsonObject &root, const QString &key)
{
    const auto it = root.constFind(key);
    if (it == root.constEnd())
        throw DictionaryError(DictionaryError::Kind::KeyMissing, key);
    JSONRecords<Record> read = JSONReader::parseArray(*it, &Record::fromJson);
    if (read.fault)
        throw DictionaryError(DictionaryError::Kind::WrongType, key);
    return std::move(read.records);
}

DictionarySnapshot decodeSnapshot(const QByteArray &bytes)
{
    QJsonParseError parseError {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw DictionaryError(DictionaryError::Kind::NotJSON, parseError.errorString());
    if (!document.isObject())
        throw DictionaryError(DictionaryError::Kind::WrongType, QStringLiteral("dictionary"));
    const QJsonObject root = document.object();
    return { readArray<VocabularyTerm>(root, termsKey), readArray<ReplacementRule>(root, rulesKey) };
}

template <typename Record> QJsonArray writeArray(const QList<Record> &records)
{
    QJsonArray array;
    for (const Record &record : records)
        array.append(record.toJson());
    return array;
}

// Pretty-printed, keys sorted (JSON objects keep their keys in order), and every "/" written
// as "\/". A slash byte can only stand inside a string in JSON text, and never inside a
// multi-byte UTF-8 sequence, so escaping every one of them is exact.
QByteArray encodeSnapshot(const DictionarySnapshot &snapshot)
{
    const QJsonObject root { { rulesKey, writeArray(snapshot.replacementRules) },
        { termsKey, writeArray(snapshot.vocabularyTerms) } };
    QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    bytes.replace("/", "\\/");
    return bytes;
}

using KeyCounts = QHash<QString, qsizetype>;

void addKey(KeyCounts &keys, const QString &key)
{
    ++keys[key];
}

void removeKey(KeyCounts &keys, const QString &key)
{
    const auto it = keys.find(key);
    if (it != keys.end() && --*it == 0)
        keys.erase(it);
}

// Whether an entry other than the one whose key is `own` has `key`.
bool hasOtherKey(const KeyCounts &keys, const QString &key, const QString &own = {})
{
    return keys.value(key) > (!own.isNull() && own == key ? 1 : 0);
}

template <typename Record, typename Key>
void removeById(QList<Record> &records, KeyCounts &keys, const QUuid &id, Key key)
{
    records.removeIf([&](const Record &record) {
        if (record.id != id)
            return false;
        removeKey(keys, key(record));
        return true;
    });
}

QString termKey(const VocabularyTerm &term)
{
    return UnicodeText::lowercasedKey(term.term);
}

QString ruleKey(const ReplacementRule &rule)
{
    return UnicodeText::lowercasedKey(rule.from);
}

template <typename Record, typename Key> KeyCounts keysOf(const QList<Record> &records, Key key)
{
    KeyCounts keys;
    keys.reserve(records.size());
    for (const Record &record : records)
        addKey(keys, key(record));
    return keys;
}

// `keys` count the keys of `loaded`; those of the kept entries taken are added.
template <typename Record, typename Key>
QList<Record> loadedThenKept(QList<Record> loaded, const QList<Record> &kept, Key key, KeyCounts &keys)
{
    for (const Record &record : kept) {
        const QString recordKey = key(record);
        if (keys.contains(recordKey))
            continue;
        loaded.append(record);
        addKey(keys, recordKey);
    }
    return loaded;
}

} // namespace

struct DictionaryStore::LoadOutcome {
    std::optional<DictionarySnapshot> snapshot;
    // The keys of the snapshot's entries, made on the reading thread.
    KeyCounts termKeys;
    KeyCounts ruleKeys;
    std::optional<DictionaryError> error;
    // The file's bytes when they could not be decoded, to keep aside.
    std::optional<QByteArray> unreadBytes;
};

DictionaryStore::DictionaryStore(const AppFolders &folders, Clock &clock, bool shouldPersist, QObject *parent)
    : QObject(parent)
    , m_shouldPersist(shouldPersist)
    , m_folders(folders)
    , m_clock(clock)
{
}

DictionaryStore::~DictionaryStore()
{
    // The observers may be going too: nobody is told of what is taken in now.
    blockSignals(true);
    sync();
}

void DictionaryStore::setVocabularyTerms(const QList<VocabularyTerm> &terms)
{
    if (terms == m_vocabularyTerms)
        return;
    m_vocabularyTerms = terms;
    m_termKeys = keysOf(m_vocabularyTerms, termKey);
    emit vocabularyTermsChanged();
}

void DictionaryStore::setReplacementRules(const QList<ReplacementRule> &rules)
{
    if (rules == m_replacementRules)
        return;
    m_replacementRules = rules;
    m_ruleKeys = keysOf(m_replacementRules, ruleKey);
    emit replacementRulesChanged();
}

QString DictionaryStore::fileURL() const
{
    const QString folder = m_folders.applicationSupport();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/dictionary.json");
}

DictionaryStore::LoadOutcome DictionaryStore::readFile(const QString &path)
{
    LoadOutcome outcome;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw DictionaryError(DictionaryError::Kind::FileUnreadable, file.errorString());
        outcome.unreadBytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw DictionaryError(DictionaryError::Kind::FileUnreadable, file.errorString());
        outcome.snapshot = decodeSnapshot(*outcome.unreadBytes);
        outcome.unreadBytes.reset();
        outcome.termKeys = keysOf(outcome.snapshot->vocabularyTerms, termKey);
        outcome.ruleKeys = keysOf(outcome.snapshot->replacementRules, ruleKey);
    } catch (const DictionaryError &error) {
        outcome.error = error;
    }
    return outcome;
}

std::optional<QString> DictionaryStore::fileToLoad() const
{
    if (!m_shouldPersist || isLoading())
        return std::nullopt;
    const QString path = fileURL();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    return path;
}

void DictionaryStore::load()
{
    if (const std::optional<QString> path = fileToLoad())
        takeLoaded(readFile(*path));
}

void DictionaryStore::loadInBackground()
{
    const std::optional<QString> file = fileToLoad();
    if (!file)
        return;
    auto outcome = std::make_shared<LoadOutcome>();
    m_loadOutcome = outcome;
    m_loader.reset(QThread::create([this, path = *file, outcome] {
        *outcome = readFile(path);
        // Dropped with the store if it goes first; its destructor takes the outcome in itself.
        QMetaObject::invokeMethod(
            this,
            [this, outcome] {
                if (m_loadOutcome == outcome) // else an import or sync() took it in
                    finishLoad();
            },
            Qt::QueuedConnection);
    }));
    m_loader->setObjectName(QStringLiteral("lirwen.DictionaryStore.load"));
    m_loader->start();
    emit loadingChanged();
}

void DictionaryStore::finishLoad()
{
    m_loader->wait();
    m_loader.reset();
    takeLoaded(std::move(*std::exchange(m_loadOutcome, nullptr)));
    emit loadingChanged();
    if (std::exchange(m_savePending, false))
        save();
}

void DictionaryStore::takeLoaded(LoadOutcome outcome)
{
    if (outcome.snapshot) {
        mergeLoaded(std::move(outcome.snapshot->vocabularyTerms), std::move(outcome.snapshot->replacementRules),
            std::move(outcome.termKeys), std::move(outcome.ruleKeys));
        return;
    }
    const DictionaryError &error = *outcome.error;
    Log::error("load()", QStringLiteral("Failed to decode dictionary"), systemCategory,
        { { QStringLiteral("error"), error.message() } });
    CrashReporting::captureError(error.platformError());
    keepUnreadableFileAside(fileURL(), outcome.unreadBytes);
}

void DictionaryStore::mergeLoaded(
    QList<VocabularyTerm> terms, QList<ReplacementRule> rules, KeyCounts termKeys, KeyCounts ruleKeys)
{
    // What is in memory was added while the file was read; an entry the file has wins.
    terms = loadedThenKept(std::move(terms), m_vocabularyTerms, termKey, termKeys);
    rules = loadedThenKept(std::move(rules), m_replacementRules, ruleKey, ruleKeys);
    // The keys were counted off this thread; the lists' old ones are few, made while loading.
    std::swap(m_termKeys, termKeys);
    std::swap(m_ruleKeys, ruleKeys);
    if (terms != m_vocabularyTerms) {
        m_vocabularyTerms = std::move(terms);
        emit vocabularyTermsChanged();
    }
    if (rules != m_replacementRules) {
        m_replacementRules = std::move(rules);
        emit replacementRulesChanged();
    }
}

void DictionaryStore::keepUnreadableFileAside(const QString &path, const std::optional<QByteArray> &bytes)
{
    // The next save would replace the file with only what is added from now on.
    const std::optional<QString> kept = bytes ? StoredFile::keepAside(path, *bytes) : std::nullopt;
    if (kept) {
        m_keptAsidePath = *kept;
        Log::error("load()", QStringLiteral("Kept the unreadable dictionary file aside"), systemCategory,
            { { QStringLiteral("path"), *kept } });
        return;
    }
    m_saveBlocked = true;
    Log::error("load()", QStringLiteral("Could not keep the unreadable dictionary file aside; it will not be written"),
        systemCategory, { { QStringLiteral("path"), path } });
}

namespace {

std::optional<DictionaryError> writeSnapshot(const QString &path, const DictionarySnapshot &snapshot)
{
    try {
        const QString folder = QFileInfo(path).absolutePath();
        if (!StoredFile::makeFolder(folder))
            throw DictionaryError(DictionaryError::Kind::FolderUnavailable, folder);
        if (const auto written = StoredFile::write(path, encodeSnapshot(snapshot)); !written)
            throw DictionaryError(DictionaryError::Kind::WriteFailed, written.error);
    } catch (const DictionaryError &error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

void DictionaryStore::save()
{
    if (!m_shouldPersist)
        return;
    const QString path = fileURL();
    if (path.isEmpty())
        return;
    if (isLoading()) {
        m_savePending = true;
        return;
    }
    if (m_saveBlocked) {
        if (!m_saveFailure)
            Log::error("save()", QStringLiteral("Dictionary not saved: the unreadable file could not be kept aside"),
                systemCategory, { { QStringLiteral("path"), path } });
        m_saveFailure = DictionaryError(
            DictionaryError::Kind::WriteFailed, path + QStringLiteral(" is unreadable and could not be kept aside"));
        return;
    }
    if (m_saver) {
        m_saveQueued = true; // the write under way has an older copy
        return;
    }
    DictionarySnapshot snapshot { m_vocabularyTerms, m_replacementRules };
    if (snapshot.vocabularyTerms.size() + snapshot.replacementRules.size() < savedInBackgroundFrom) {
        takeWriteResult(writeSnapshot(path, snapshot));
        return;
    }
    // The lists are shared with the thread: an edit meanwhile copies them, the thread's stay.
    auto error = std::make_shared<std::optional<DictionaryError>>();
    m_saverError = error;
    m_saver.reset(QThread::create([this, path, snapshot = std::move(snapshot), error, write = ++m_writeNumber] {
        *error = writeSnapshot(path, snapshot);
        // Dropped with the store if it goes first; its destructor waits for this thread.
        QMetaObject::invokeMethod(
            this,
            [this, write] {
                if (write != m_writeNumber || !m_saver)
                    return; // sync() took this write in
                finishWrite();
                if (std::exchange(m_saveQueued, false))
                    save();
            },
            Qt::QueuedConnection);
    }));
    m_saver->setObjectName(QStringLiteral("lirwen.DictionaryStore.save"));
    m_saver->start();
}

void DictionaryStore::finishWrite()
{
    m_saver->wait();
    m_saver.reset();
    takeWriteResult(std::move(*std::exchange(m_saverError, nullptr)));
}

bool DictionaryStore::sync()
{
    if (isLoading())
        finishLoad(); // and makes the save asked for meanwhile
    bool queued = false;
    if (m_saver) {
        ++m_writeNumber;
        finishWrite();
        queued = std::exchange(m_saveQueued, false);
    }
    if (queued || (m_saveFailure && !m_saveBlocked))
        writeNow();
    return !m_saveFailure;
}

// Here and now, whatever the size.
void DictionaryStore::writeNow()
{
    takeWriteResult(writeSnapshot(fileURL(), { m_vocabularyTerms, m_replacementRules }));
}

void DictionaryStore::takeWriteResult(std::optional<DictionaryError> error)
{
    const bool failedBefore = m_saveFailure.has_value();
    m_saveFailure = std::move(error);
    // A run of failed writes (a full disk, one for every change) is reported once.
    if (!m_saveFailure || failedBefore)
        return;
    Log::error("save()", QStringLiteral("Failed to encode dictionary"), systemCategory,
        { { QStringLiteral("error"), m_saveFailure->message() } });
    CrashReporting::captureError(m_saveFailure->platformError());
}

std::optional<QString> DictionaryStore::normalizedTerm(QStringView text)
{
    QString term = UnicodeText::trimmedAndCut(text, maxTermCharacters);
    if (term.isEmpty())
        return std::nullopt;
    return term;
}

std::optional<VocabularyTerm> DictionaryStore::addTerm(const QString &text, bool learnedAutomatically)
{
    const std::optional<QString> term = normalizedTerm(text);
    if (!term)
        return std::nullopt;
    const QString key = UnicodeText::lowercasedKey(*term);
    if (m_termKeys.contains(key))
        return std::nullopt;
    const VocabularyTerm added { QUuid::createUuid(), *term, learnedAutomatically, m_clock.now() };
    m_vocabularyTerms.append(added);
    addKey(m_termKeys, key);
    emit vocabularyTermsChanged();
    save();
    return added;
}

std::optional<ReplacementRule> DictionaryStore::addRule(const QString &from, const QString &to)
{
    if (from.isEmpty())
        return std::nullopt;
    const QString key = UnicodeText::lowercasedKey(from);
    if (m_ruleKeys.contains(key))
        return std::nullopt;
    const ReplacementRule added { QUuid::createUuid(), from, to, m_clock.now() };
    m_replacementRules.append(added);
    addKey(m_ruleKeys, key);
    emit replacementRulesChanged();
    save();
    return added;
}

void DictionaryStore::updateTerm(const QUuid &id, const QString &text)
{
    const std::optional<QString> term = normalizedTerm(text);
    if (!term)
        return;
    const auto it = std::find_if(
        m_vocabularyTerms.begin(), m_vocabularyTerms.end(), [&id](const VocabularyTerm &t) { return t.id == id; });
    if (it == m_vocabularyTerms.end())
        return;
    const QString key = UnicodeText::lowercasedKey(*term);
    const QString old = termKey(*it);
    if (hasOtherKey(m_termKeys, key, old))
        return;
    removeKey(m_termKeys, old);
    addKey(m_termKeys, key);
    it->term = *term;
    emit vocabularyTermsChanged();
    save();
}

void DictionaryStore::updateRule(const QUuid &id, const QString &from, const QString &to)
{
    if (from.isEmpty())
        return;
    const auto it = std::find_if(
        m_replacementRules.begin(), m_replacementRules.end(), [&id](const ReplacementRule &r) { return r.id == id; });
    if (it == m_replacementRules.end())
        return;
    const QString key = UnicodeText::lowercasedKey(from);
    const QString old = ruleKey(*it);
    if (hasOtherKey(m_ruleKeys, key, old))
        return;
    removeKey(m_ruleKeys, old);
    addKey(m_ruleKeys, key);
    it->from = from;
    it->to = to;
    emit replacementRulesChanged();
    save();
}

void DictionaryStore::deleteTerm(const QUuid &id)
{
    removeById(m_vocabularyTerms, m_termKeys, id, termKey);
    emit vocabularyTermsChanged();
    save();
}

void DictionaryStore::deleteRule(const QUuid &id)
{
    removeById(m_replacementRules, m_ruleKeys, id, ruleKey);
    emit replacementRulesChanged();
    save();
}

DictionaryImportCounts DictionaryStore::importEntries(const DictionaryImportResult &result)
{
    // Counted against the whole dictionary, the entries still being read included.
    if (isLoading())
        finishLoad();
    DictionaryImportCounts counts;
    int budget = importBudget;
    for (const QString &incoming : result.terms) {
        const std::optional<QString> term = normalizedTerm(incoming);
        if (!term)
            continue;
        const QString key = UnicodeText::lowercasedKey(*term);
        if (m_termKeys.contains(key)) {
            ++counts.duplicateTerms;
        } else if (budget == 0) {
            ++counts.termsNotImported;
        } else {
            addKey(m_termKeys, key);
            m_vocabularyTerms.append({ QUuid::createUuid(), *term, false, m_clock.now() });
            emit vocabularyTermsChanged();
            ++counts.termsAdded;
            --budget;
        }
    }
    for (const auto &[from, to] : result.replacements) {
        if (from.isEmpty())
            continue;
        const QString key = UnicodeText::lowercasedKey(from);
        if (m_ruleKeys.contains(key))
            continue;
        addKey(m_ruleKeys, key);
        m_replacementRules.append({ QUuid::createUuid(), from, to, m_clock.now() });
        emit replacementRulesChanged();
        ++counts.rulesAdded;
    }
    if (counts.termsAdded > 0 || counts.rulesAdded > 0)
        save();
    return counts;
}

QSet<QString> DictionaryStore::lowercasedKnownWords() const
{
    QSet<QString> words;
    for (const VocabularyTerm &term : m_vocabularyTerms)
        words.insert(UnicodeText::lowercasedKey(term.term));
    for (const ReplacementRule &rule : m_replacementRules) {
        if (!rule.from.isEmpty())
            words.insert(UnicodeText::lowercasedKey(rule.from));
        if (!rule.to.isEmpty())
            words.insert(UnicodeText::lowercasedKey(rule.to));
    }
    return words;
}

} // namespace lirwen
