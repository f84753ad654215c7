#pragma once

#include "dictionary/DictionaryError.h"
#include "dictionary/DictionaryImportCounts.h"
#include "dictionary/DictionaryImportResult.h"
#include "dictionary/ReplacementRule.h"
#include "dictionary/VocabularyTerm.h"
#include "platform/AppFolders.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <memory>
#include <optional>

class QThread;

namespace lirwen {

class Clock;

// The user's personal dictionary: the ordered vocabulary terms and replacement rules, kept
// in "dictionary.json" in the application-support folder and written whole after every
// change made through the operations below. The rules' order is the order they apply in.
class DictionaryStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<lirwen::VocabularyTerm> vocabularyTerms READ vocabularyTerms WRITE setVocabularyTerms NOTIFY
            vocabularyTermsChanged)
    Q_PROPERTY(QList<lirwen::ReplacementRule> replacementRules READ replacementRules WRITE setReplacementRules NOTIFY
            replacementRulesChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
public:
    static constexpr qsizetype maxTermCharacters = 60;
    static constexpr int importBudget = 200;
    // From this many entries a save encodes and writes the file on a thread of its own.
    static constexpr qsizetype savedInBackgroundFrom = 1'000;

    // A store made with `shouldPersist` false never touches the file (previews and tests).
    DictionaryStore(const AppFolders &folders, Clock &clock, bool shouldPersist = true, QObject *parent = nullptr);
    ~DictionaryStore() override; // syncs: nothing loaded or changed is lost at quit

    const QList<VocabularyTerm> &vocabularyTerms() const { return m_vocabularyTerms; }
    const QList<ReplacementRule> &replacementRules() const { return m_replacementRules; }
    bool shouldPersist() const { return m_shouldPersist; }

    // Assignments notify only when the list differs, and never save.
    void setVocabularyTerms(const QList<VocabularyTerm> &terms);
    void setReplacementRules(const QList<ReplacementRule> &rules);

    // Empty when the application-support folder is unknown.
    QString fileURL() const;
    // Where an unreadable file was kept at load, or empty.
    QString keptAsidePath() const { return m_keptAsidePath; }

    void load();
    // Reads and decodes the file on a thread of its own and takes the result in on this one.
    // Until then the store is loading: edits work on what is in memory, saves wait, and the
    // entries added meanwhile are kept after the loaded ones (those the file already has go).
    // An import, sync() and the destructor wait for the read and take the result in first.
    void loadInBackground();
    bool isLoading() const { return m_loader != nullptr; }
    // Writes the file now, or once the load is in; a large dictionary is written off this
    // thread, one write at a time, the last change always last.
    void save();
    // Takes in a load still being read, waits for the write under way and makes the one asked
    // for meanwhile, or tries a failed one again; false when the file does not hold the lists.
    bool sync();
    // Why the file lacks the latest change, until a write succeeds.
    const std::optional<DictionaryError> &saveFailure() const { return m_saveFailure; }

    // Trimmed of white space and line breaks and cut to 60 user-perceived characters;
    // nothing when blank.
    static std::optional<QString> normalizedTerm(QStringView text);

    std::optional<VocabularyTerm> addTerm(const QString &text, bool learnedAutomatically);
    std::optional<ReplacementRule> addRule(const QString &from, const QString &to);
    void updateTerm(const QUuid &id, const QString &text);
    void updateRule(const QUuid &id, const QString &from, const QString &to);
    void deleteTerm(const QUuid &id);
    void deleteRule(const QUuid &id);
    DictionaryImportCounts importEntries(const DictionaryImportResult &result);

    // Every term and every non-empty rule side, lower-cased and composed (NFC).
    QSet<QString> lowercasedKnownWords() const;

signals:
    void vocabularyTermsChanged();
    void replacementRulesChanged();
    void loadingChanged();

private:
    struct LoadOutcome;
    // The file, when there is one to load now.
    std::optional<QString> fileToLoad() const;
    static LoadOutcome readFile(const QString &path);
    // Waits for the reading thread and takes its outcome in.
    void finishLoad();
    void takeLoaded(LoadOutcome outcome);
    // How many entries have each lower-cased key.
    using KeyCounts = QHash<QString, qsizetype>;
    // `termKeys` and `ruleKeys` count the keys of the loaded entries.
    void mergeLoaded(QList<VocabularyTerm> terms, QList<ReplacementRule> rules, KeyCounts termKeys, KeyCounts ruleKeys);
    void keepUnreadableFileAside(const QString &path, const std::optional<QByteArray> &bytes);
    void finishWrite();
    void writeNow();
    void takeWriteResult(std::optional<DictionaryError> error);

    QList<VocabularyTerm> m_vocabularyTerms;
    QList<ReplacementRule> m_replacementRules;
    // The keys of the lists' entries, kept in step with every change so that the duplicate
    // check of an edit does not walk a large dictionary.
    KeyCounts m_termKeys;
    KeyCounts m_ruleKeys;
    bool m_shouldPersist;
    AppFolders m_folders;
    Clock &m_clock;
    QString m_keptAsidePath;
    // Set when an unreadable file could not be kept aside: it is then never written over.
    bool m_saveBlocked = false;
    std::unique_ptr<QThread> m_loader;
    // Filled by the reading thread; taken in at its event or sooner.
    std::shared_ptr<LoadOutcome> m_loadOutcome;
    // A save asked for while loading, made once the file is in.
    bool m_savePending = false;
    std::unique_ptr<QThread> m_saver;
    std::shared_ptr<std::optional<DictionaryError>> m_saverError;
    // Counts the writes made off this thread; the one sync() took in is not finished again.
    quint64 m_writeNumber = 0;
    // A save asked for while one is being written, made once it is done.
    bool m_saveQueued = false;
    std::optional<DictionaryError> m_saveFailure;
};

} // namespace lirwen
