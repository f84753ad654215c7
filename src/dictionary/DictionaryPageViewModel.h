#pragma once

#include "dictionary/DictionaryEntrySheet.h"
#include "dictionary/DictionaryImportResult.h"
#include "dictionary/DictionaryListRow.h"
#include "dictionary/DictionaryPageModal.h"
#include "dictionary/DictionaryRowsModel.h"
#include "dictionary/DictionarySortOrder.h"
#include "platform/FileChooser.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace lirwen {

class DictionaryStore;
class FeatureFlagProviding;
class FileChooser;
class LocaleServices;
class UserDefaults;

// The dictionary page: the terms and rules of the store in one sorted, searchable list, the
// auto-add switch, the entry sheets and the import flow with its alert. The page re-reads the
// store at most once per event-loop turn, however many entries an import adds. A large list is
// read, sorted and filtered on a thread of its own and swapped in when it is ready; until the
// store's loaded entries are in the list the page is loading.
class DictionaryPageViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the main window and passed in as a required property")
    Q_PROPERTY(lirwen::DictionaryRowsModel *rows READ rows CONSTANT)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY stateChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool showsClearSearch READ showsClearSearch NOTIFY searchTextChanged)
    Q_PROPERTY(QString sortOrderTitle READ sortOrderTitle NOTIFY sortOrderChanged)
    Q_PROPERTY(QStringList sortMenuItems READ sortMenuItems NOTIFY sortOrderChanged)
    Q_PROPERTY(bool showsAutoAddSection READ showsAutoAddSection NOTIFY featureFlagsChanged)
    Q_PROPERTY(bool autoAddEnabled READ autoAddEnabled WRITE setAutoAddEnabled NOTIFY autoAddEnabledChanged)
    Q_PROPERTY(lirwen::DictionaryEntrySheet *sheet READ sheet NOTIFY modalChanged)
    Q_PROPERTY(bool importSheetPresented READ importSheetPresented NOTIFY importSheetPresentedChanged)
    Q_PROPERTY(QVariantList importSources READ importSources CONSTANT)
    Q_PROPERTY(bool alertPresented READ alertPresented NOTIFY alertChanged)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY alertChanged)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY alertChanged)
public:
    // Below the header: the hero card (no entries at all), the toolbar with "No words match
    // your search", the toolbar with the list, or the loading line while the stored
    // dictionary is still being read and nothing is in it yet.
    enum class State { HeroCard, NoMatch, List, Loading };
    Q_ENUM(State)

    // From this many entries the list is made off the GUI thread: an alphabetical sort of that
    // many takes a few milliseconds, well within a frame even on a busy machine.
    static constexpr qsizetype rowsMadeInBackgroundFrom = 1'000;

    static inline const QString sortOrderKey = QStringLiteral("dictionary.sortOrder");

    // The auto-add section needs the user's "dictionary_auto_add" flag; `acknowledgePromotion`
    // marks the dictionary promotion seen (the main window's store, above this library).
    DictionaryPageViewModel(DictionaryStore &store, UserDefaults &defaults, const LocaleServices &locale,
        FileChooser &fileChooser, QString homeFolder, const FeatureFlagProviding &featureFlags,
        std::function<void()> acknowledgePromotion, QObject *parent = nullptr);
    ~DictionaryPageViewModel() override; // waits for the list being made, merges an import still waiting

    DictionaryRowsModel *rows() const { return m_rowsModel; }
    // Every entry, sorted; the rows the search keeps, in the same order.
    const QList<DictionaryListRow> &allRows() const { return m_allRows; }
    const QList<DictionaryListRow> &visibleRows() const;
    State state() const;
    // The stored dictionary is still being read, or its entries are not in the list yet.
    bool loading() const;
    // The loading line, which says so when an import waits for the stored dictionary.
    QString loadingText() const;

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    bool showsClearSearch() const { return !m_searchText.isEmpty(); }
    Q_INVOKABLE void clearSearch() { setSearchText(QString()); }

    // The stored order, newest first when the stored value is none of the three.
    DictionarySortOrder currentSortOrder() const;
    QString sortOrderTitle() const { return lirwen::sortOrderTitle(currentSortOrder()); }
    // The menu's items, the current one with "✓ " before its title.
    QStringList sortMenuItems() const;
    Q_INVOKABLE void selectSortOrder(int index);
    bool rowSortsBefore(const DictionaryListRow &a, const DictionaryListRow &b) const;

    bool showsAutoAddSection() const;
    bool autoAddEnabled() const;
    void setAutoAddEnabled(bool on);
    // Each time the page is shown.
    Q_INVOKABLE void pageShown();
    // Leaving the page: the search, the sheets and the alert go, so the next visit starts afresh.
    Q_INVOKABLE void pageLeft();

    // The entry sheets.
    const std::optional<DictionaryPageModal> &modal() const { return m_modal; }
    void setModal(const std::optional<DictionaryPageModal> &modal);
    DictionaryEntrySheet *sheet() const { return m_sheet; }
    // The header's "Add New" (no word) and the hero card's buttons (their word).
    Q_INVOKABLE void openAddSheet(const QVariant &prefilledWord = QVariant());
    // A row's Edit and Delete buttons, by the row's id.
    Q_INVOKABLE void openEditSheet(const QString &rowId);
    Q_INVOKABLE void openDeleteSheet(const QString &rowId);
    Q_INVOKABLE void dismissModal() { setModal(std::nullopt); }
    QString deleteTermDetail(const QUuid &id) const;
    QString deleteRuleDetail(const QUuid &id) const;

    // The import flow.
    bool importSheetPresented() const { return m_importSheetPresented; }
    Q_INVOKABLE void openImportSheet() { setImportSheetPresented(true); }
    Q_INVOKABLE void closeImportSheet() { setImportSheetPresented(false); }
    // The sheet's four sources: title, subtitle, actionLabel.
    QVariantList importSources() const;
    // Runs the source at that index of importSources.
    Q_INVOKABLE void importFromSource(int index);
    void importCSV();
    void importFromSuperwhisper();
    // Opens the chooser; `chosen` gets the path, or none for a cancel, while this page lives.
    // A chooser that could not open is reported in the alert instead.
    void chooseForImport(const FileChoiceRequest &request, std::function<void(std::optional<QString>)> chosen);
    // Closes the sheet, then runs the loader after the current event.
    void importAutomatically(std::function<DictionaryImportResult()> loader);
    // While the stored dictionary is read the result waits, so that it counts against every
    // stored entry without the store waiting for the read on this thread.
    void applyImportResult(const DictionaryImportResult &result);
    void presentImportFailure(const std::exception &error);

    bool alertPresented() const { return m_alertPresented; }
    QString alertTitle() const { return m_alertTitle; }
    QString alertMessage() const { return m_alertMessage; }
    // The alert's "OK".
    Q_INVOKABLE void dismissAlert();

signals:
    void stateChanged();
    void searchTextChanged();
    void sortOrderChanged();
    void featureFlagsChanged();
    void autoAddEnabledChanged();
    void modalChanged();
    void importSheetPresentedChanged();
    void alertChanged();

private:
    // What the list needs of the next update; each step includes the ones after it.
    enum class RowsStep { None, Filter, Sort, Read };
    struct RowsInput;
    struct PreparedRows;

    void scheduleReload();
    void reload();
    void resort();
    bool sortsBefore(DictionarySortOrder order, const DictionaryListRow &a, const DictionaryListRow &b) const;
    void refilter();
    void updateRows(RowsStep step);
    void startUpdate();
    // Runs on any thread: reads only its input and the locale.
    PreparedRows prepareRows(RowsInput input) const;
    void takeRows(PreparedRows prepared);
    void onDefaultsChanged(const QString &key);
    void setImportSheetPresented(bool presented);
    void applyImportsAwaitingLoad();
    void presentAlert(const QString &title, const QString &message);
    std::optional<DictionaryListRow> rowWithId(const QString &rowId) const;

    DictionaryStore &m_store;
    UserDefaults &m_defaults;
    const LocaleServices &m_locale;
    FileChooser &m_fileChooser;
    QString m_homeFolder;
    const FeatureFlagProviding &m_featureFlags;
    std::function<void()> m_acknowledgePromotion;

    DictionaryRowsModel *m_rowsModel;
    QList<DictionaryListRow> m_allRows;
    bool m_reloadScheduled = false;
    RowsStep m_pendingStep = RowsStep::None;
    std::unique_ptr<QThread> m_rowsWorker;
    // The list does not hold the store's entries as they were when it finished loading.
    bool m_rowsBehindStore = true;
    QString m_searchText;
    std::optional<DictionaryPageModal> m_modal;
    QPointer<DictionaryEntrySheet> m_sheet;
    bool m_importSheetPresented = false;
    QList<DictionaryImportResult> m_importsAwaitingLoad;
    bool m_alertPresented = false;
    QString m_alertTitle;
    QString m_alertMessage;
};

} // namespace lirwen
