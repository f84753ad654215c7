#include "dictionary/DictionaryPageViewModel.h"

#include "account/FeatureFlagProviding.h"
#include "dictionary/DictionaryAutoAdd.h"
#include "dictionary/DictionaryCSV.h"
#include "dictionary/DictionaryEntrySheet.h"
#include "dictionary/DictionaryImportAlert.h"
#include "dictionary/DictionaryRowsModel.h"
#include "dictionary/DictionaryStore.h"
#include "dictionary/ThirdPartyDictionaryImporter.h"
#include "platform/FileChooser.h"
#include "platform/LocaleServices.h"
#include "platform/UnicodeText.h"
#include "platform/UserDefaults.h"
#include "platform/UuidText.h"

#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>

namespace lirwen {

namespace {

const QString csvMessage
    = QStringLiteral("One word per line. For a replacement, use comma-separated values: original,replacement.");
const QString importFailed = QStringLiteral("Import failed");

enum class ImportSource { CSV, WisprFlow, WillowVoice, Superwhisper };

} // namespace

DictionaryPageViewModel::DictionaryPageViewModel(DictionaryStore &store, UserDefaults &defaults,
    const LocaleServices &locale, FileChooser &fileChooser, QString homeFolder,
    const FeatureFlagProviding &featureFlags, std::function<void()> acknowledgePromotion, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_defaults(defaults)
    , m_locale(locale)
    , m_fileChooser(fileChooser)
    , m_homeFolder(std::move(homeFolder))
    , m_featureFlags(featureFlags)
    , m_acknowledgePromotion(std::move(acknowledgePromotion))
    , m_rowsModel(new DictionaryRowsModel(this))
{
    connect(&store, &DictionaryStore::vocabularyTermsChanged, this, &DictionaryPageViewModel::scheduleReload);
    connect(&store, &DictionaryStore::replacementRulesChanged, this, &DictionaryPageViewModel::scheduleReload);
    // The loaded entries show at once, never the hero card for a turn before them.
    connect(&store, &DictionaryStore::loadingChanged, this, [this] {
        if (m_store.isLoading()) {
            emit stateChanged();
            return;
        }
        m_rowsBehindStore = true;
        applyImportsAwaitingLoad(); // before the read, which then takes them in too
        reload();
    });
    connect(&defaults, &UserDefaults::valueChanged, this, &DictionaryPageViewModel::onDefaultsChanged);
    featureFlags.observeFeatureFlags(this, [this] { emit featureFlagsChanged(); });
    reload();
}

struct DictionaryPageViewModel::RowsInput {
    RowsStep step = RowsStep::None;
    // The store's entries for a read, else the list to sort or filter.
    QList<VocabularyTerm> terms;
    QList<ReplacementRule> rules;
    QList<DictionaryListRow> rows;
    DictionarySortOrder order = DictionarySortOrder::NewestFirst;
    QString query;
    // A read of the store once it had loaded.
    bool readsLoadedStore = false;
};

struct DictionaryPageViewModel::PreparedRows {
    QList<DictionaryListRow> all;
    QList<DictionaryListRow> visible;
    bool readsLoadedStore = false;
};

DictionaryPageViewModel::~DictionaryPageViewModel()
{
    // Imports still waiting are merged now (the store takes its load in for them), unheard here.
    disconnect(&m_store, nullptr, this, nullptr);
    for (const DictionaryImportResult &result : std::as_const(m_importsAwaitingLoad))
        m_store.importEntries(result);
    if (m_rowsWorker)
        m_rowsWorker->wait();
}

const QList<DictionaryListRow> &DictionaryPageViewModel::visibleRows() const
{
    return m_rowsModel->rows();
}

bool DictionaryPageViewModel::loading() const
{
    // An empty list waiting for its first rows is loading too, never an empty dictionary.
    return m_store.isLoading() || m_rowsBehindStore || (m_rowsWorker && m_allRows.isEmpty());
}

QString DictionaryPageViewModel::loadingText() const
{
    if (m_importsAwaitingLoad.isEmpty())
        return QStringLiteral("Loading your dictionary\u2026");
    return QStringLiteral("Loading your dictionary\u2026 Your import follows once it has loaded.");
}

DictionaryPageViewModel::State DictionaryPageViewModel::state() const
{
    if (m_allRows.isEmpty() && loading())
        return State::Loading;
    if (m_allRows.isEmpty())
        return State::HeroCard;
    return m_rowsModel->count() == 0 ? State::NoMatch : State::List;
}

void DictionaryPageViewModel::scheduleReload()
{
    // An import appends entry by entry, each one a change of the store: re-read once.
    if (m_reloadScheduled)
        return;
    m_reloadScheduled = true;
    QTimer::singleShot(0, this, [this] {
        if (m_reloadScheduled)
            reload();
    });
}

void DictionaryPageViewModel::reload()
{
    m_reloadScheduled = false;
    updateRows(RowsStep::Read);
}

void DictionaryPageViewModel::resort()
{
    updateRows(RowsStep::Sort);
}

void DictionaryPageViewModel::refilter()
{
    updateRows(RowsStep::Filter);
}

void DictionaryPageViewModel::updateRows(RowsStep step)
{
    m_pendingStep = std::max(m_pendingStep, step);
    if (!m_rowsWorker) // else taken up when the list being made is in
        startUpdate();
}

void DictionaryPageViewModel::startUpdate()
{
    RowsInput input;
    input.step = std::exchange(m_pendingStep, RowsStep::None);
    input.order = currentSortOrder(); // one order for the whole sort
    input.query = UnicodeText::trimmed(m_searchText);
    qsizetype size = 0;
    if (input.step == RowsStep::Read) {
        input.terms = m_store.vocabularyTerms();
        input.rules = m_store.replacementRules();
        input.readsLoadedStore = !m_store.isLoading();
        size = input.terms.size() + input.rules.size();
    } else {
        input.rows = m_allRows;
        size = input.rows.size();
    }
    if (size < rowsMadeInBackgroundFrom) {
        takeRows(prepareRows(std::move(input)));
        return;
    }
    auto shared = std::make_shared<RowsInput>(std::move(input));
    m_rowsWorker.reset(QThread::create([this, shared] {
        auto prepared = std::make_shared<PreparedRows>(prepareRows(std::move(*shared)));
        // Dropped with the page if it goes first; its destructor waits for this thread.
        QMetaObject::invokeMethod(
            this,
            [this, prepared] {
                m_rowsWorker->wait();
                m_rowsWorker.reset();
                takeRows(std::move(*prepared));
                if (m_pendingStep != RowsStep::None)
                    startUpdate();
            },
            Qt::QueuedConnection);
    }));
    m_rowsWorker->setObjectName(QStringLiteral("lirwen.DictionaryPage.rows"));
    m_rowsWorker->start();
    emit stateChanged();
}

DictionaryPageViewModel::PreparedRows DictionaryPageViewModel::prepareRows(RowsInput input) const
{
    PreparedRows prepared;
    prepared.readsLoadedStore = input.readsLoadedStore;
    QList<DictionaryListRow> &rows = prepared.all;
    if (input.step == RowsStep::Read) {
        rows.reserve(input.terms.size() + input.rules.size());
        for (const VocabularyTerm &term : std::as_const(input.terms))
            rows.append(DictionaryListRow::vocabulary(term));
        for (const ReplacementRule &rule : std::as_const(input.rules))
            rows.append(DictionaryListRow::replacement(rule));
    } else {
        rows = std::move(input.rows);
    }
    if (input.step >= RowsStep::Sort)
        std::sort(rows.begin(), rows.end(),
            [this, order = input.order](const auto &a, const auto &b) { return sortsBefore(order, a, b); });
    if (input.query.isEmpty()) {
        prepared.visible = rows;
        return prepared;
    }
    for (const DictionaryListRow &row : std::as_const(rows)) {
        const bool matches = row.isVocabulary() ? m_locale.localizedStandardContains(row.term().term, input.query)
                                                : m_locale.localizedStandardContains(row.rule().from, input.query)
                || m_locale.localizedStandardContains(row.rule().to, input.query);
        if (matches)
            prepared.visible.append(row);
    }
    return prepared;
}

void DictionaryPageViewModel::takeRows(PreparedRows prepared)
{
    QList<DictionaryListRow> oldAll = std::exchange(m_allRows, std::move(prepared.all));
    QList<DictionaryListRow> oldVisible = m_rowsModel->setRows(std::move(prepared.visible));
    if (prepared.readsLoadedStore)
        m_rowsBehindStore = false;
    // Freeing a large list takes a while: not on the GUI thread.
    if (oldAll.size() + oldVisible.size() >= rowsMadeInBackgroundFrom)
        QThreadPool::globalInstance()->start(
            [oldAll = std::move(oldAll), oldVisible = std::move(oldVisible)]() mutable {
                oldAll.clear();
                oldVisible.clear();
            });
    emit stateChanged();
}

void DictionaryPageViewModel::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    emit searchTextChanged();
    if (m_reloadScheduled)
        reload();
    else
        refilter();
}

DictionarySortOrder DictionaryPageViewModel::currentSortOrder() const
{
    const std::optional<QString> raw = m_defaults.stringValue(sortOrderKey);
    return (raw ? fromRawValue<DictionarySortOrder>(*raw) : std::nullopt).value_or(DictionarySortOrder::NewestFirst);
}

QStringList DictionaryPageViewModel::sortMenuItems() const
{
    const DictionarySortOrder current = currentSortOrder();
    QStringList items;
    for (const auto &[order, word] : RawValues<DictionarySortOrder>::table())
        items << (order == current ? QStringLiteral("\u2713 ") : QString()) + lirwen::sortOrderTitle(order);
    return items;
}

void DictionaryPageViewModel::selectSortOrder(int index)
{
    const auto orders = RawValues<DictionarySortOrder>::table();
    if (index < 0 || size_t(index) >= orders.size())
        return;
    m_defaults.set(sortOrderKey, rawValue(orders[size_t(index)].value));
}

bool DictionaryPageViewModel::rowSortsBefore(const DictionaryListRow &a, const DictionaryListRow &b) const
{
    return sortsBefore(currentSortOrder(), a, b);
}

bool DictionaryPageViewModel::sortsBefore(
    DictionarySortOrder order, const DictionaryListRow &a, const DictionaryListRow &b) const
{
    switch (order) {
    case DictionarySortOrder::OldestFirst:
        if (a.addedAt() != b.addedAt())
            return a.addedAt() < b.addedAt();
        break;
    case DictionarySortOrder::AlphabeticalAZ:
        if (const int order
            = m_locale.localizedCaseInsensitiveCompare(a.alphabeticalSortKey(), b.alphabeticalSortKey());
            order != 0)
            return order < 0;
        break;
    case DictionarySortOrder::NewestFirst:
        if (a.addedAt() != b.addedAt())
            return a.addedAt() > b.addedAt();
        break;
    }
    return QString::compare(a.id(), b.id(), Qt::CaseSensitive) < 0; // code points
}

void DictionaryPageViewModel::onDefaultsChanged(const QString &key)
{
    if (key == sortOrderKey) {
        emit sortOrderChanged();
        resort();
    } else if (key == dictionaryAutoAddSetting.key()) {
        emit autoAddEnabledChanged();
    }
}

bool DictionaryPageViewModel::showsAutoAddSection() const
{
    return m_featureFlags.hasFeatureFlag(FeatureFlag::DictionaryAutoAdd);
}

bool DictionaryPageViewModel::autoAddEnabled() const
{
    return dictionaryAutoAddSetting.read(m_defaults);
}

void DictionaryPageViewModel::setAutoAddEnabled(bool on)
{
    dictionaryAutoAddSetting.write(m_defaults, on);
}

void DictionaryPageViewModel::pageShown()
{
    if (m_acknowledgePromotion)
        m_acknowledgePromotion();
}

void DictionaryPageViewModel::pageLeft()
{
    clearSearch();
    dismissModal();
    closeImportSheet();
    dismissAlert();
}

void DictionaryPageViewModel::setModal(const std::optional<DictionaryPageModal> &modal)
{
    const QString identity = modal ? modal->identity() : QString();
    if (bool(m_modal) == bool(modal) && (!modal || m_modal->identity() == identity))
        return;
    m_modal = modal;
    if (m_sheet)
        m_sheet->deleteLater(); // QML may still be closing it
    m_sheet = nullptr;
    if (modal) {
        QString detail;
        std::function<void()> confirm;
        const QUuid id = modal->entryId;
        if (modal->kind == DictionaryPageModal::Kind::DeleteVocabulary) {
            detail = deleteTermDetail(id);
            confirm = [this, id] {
                dismissModal();
                QTimer::singleShot(0, this, [this, id] { m_store.deleteTerm(id); });
            };
        } else if (modal->kind == DictionaryPageModal::Kind::DeleteReplacement) {
            detail = deleteRuleDetail(id);
            confirm = [this, id] {
                dismissModal();
                QTimer::singleShot(0, this, [this, id] { m_store.deleteRule(id); });
            };
        }
        m_sheet = new DictionaryEntrySheet(
            *modal, m_store, detail, [this] { dismissModal(); }, confirm, this);
    }
    emit modalChanged();
}

std::optional<DictionaryListRow> DictionaryPageViewModel::rowWithId(const QString &rowId) const
{
    for (const DictionaryListRow &row : m_allRows)
        if (row.id() == rowId)
            return row;
    return std::nullopt;
}

void DictionaryPageViewModel::openAddSheet(const QVariant &prefilledWord)
{
    setModal(DictionaryPageModal::add(
        prefilledWord.isNull() || !prefilledWord.isValid() ? std::nullopt : std::optional(prefilledWord.toString())));
}

void DictionaryPageViewModel::openEditSheet(const QString &rowId)
{
    if (const auto row = rowWithId(rowId))
        setModal(row->isVocabulary() ? DictionaryPageModal::editVocabulary(row->entryId())
                                     : DictionaryPageModal::editReplacement(row->entryId()));
}

void DictionaryPageViewModel::openDeleteSheet(const QString &rowId)
{
    if (const auto row = rowWithId(rowId))
        setModal(row->isVocabulary() ? DictionaryPageModal::deleteVocabulary(row->entryId())
                                     : DictionaryPageModal::deleteReplacement(row->entryId()));
}

QString DictionaryPageViewModel::deleteTermDetail(const QUuid &id) const
{
    for (const VocabularyTerm &term : m_store.vocabularyTerms())
        if (term.id == id)
            return QStringLiteral("'") + term.term + QStringLiteral("' will be deleted permanently.");
    return QStringLiteral("This word will be deleted permanently.");
}

QString DictionaryPageViewModel::deleteRuleDetail(const QUuid &id) const
{
    for (const ReplacementRule &rule : m_store.replacementRules()) {
        if (rule.id != id)
            continue;
        const QString from = UnicodeText::trimmed(rule.from);
        const QString to = UnicodeText::trimmed(rule.to);
        if (from.isEmpty())
            break;
        if (to.isEmpty())
            return QStringLiteral("'") + from + QStringLiteral("' will be deleted permanently.");
        return QStringLiteral("'") + from + QStringLiteral("' \u2192 '") + to
            + QStringLiteral("' will be deleted permanently.");
    }
    return QStringLiteral("This replacement will be deleted permanently.");
}

void DictionaryPageViewModel::setImportSheetPresented(bool presented)
{
    if (m_importSheetPresented == presented)
        return;
    m_importSheetPresented = presented;
    emit importSheetPresentedChanged();
}

QVariantList DictionaryPageViewModel::importSources() const
{
    const auto source = [](const QString &title, const QString &subtitle, const QString &actionLabel) {
        return QVariantMap { { QStringLiteral("title"), title }, { QStringLiteral("subtitle"), subtitle },
            { QStringLiteral("actionLabel"), actionLabel } };
    };
    const QString automatic = QStringLiteral("Import automatically");
    return { source(QStringLiteral("From a CSV file"), csvMessage, QStringLiteral("Choose file")),
        source(QStringLiteral("Wispr Flow"), {}, automatic), source(QStringLiteral("Willow Voice"), {}, automatic),
        source(QStringLiteral("Superwhisper"), {}, automatic) };
}

void DictionaryPageViewModel::importFromSource(int index)
{
    const QString home = m_homeFolder;
    switch (static_cast<ImportSource>(index)) {
    case ImportSource::CSV:
        closeImportSheet();
        importCSV();
        break;
    case ImportSource::WisprFlow:
        importAutomatically([home] {
            return ThirdPartyDictionaryImporter::importWisprFlow(ThirdPartyDictionaryImporter::wisprFlowDatabase(home));
        });
        break;
    case ImportSource::WillowVoice:
        importAutomatically([home] {
            return ThirdPartyDictionaryImporter::importWillowVoice(
                ThirdPartyDictionaryImporter::willowVoiceCache(home));
        });
        break;
    case ImportSource::Superwhisper:
        closeImportSheet();
        importFromSuperwhisper();
        break;
    }
}

void DictionaryPageViewModel::importCSV()
{
    FileChoiceRequest request;
    request.title = QStringLiteral("Import dictionary CSV");
    request.message = csvMessage;
    request.prompt = QStringLiteral("Import");
    request.nameFilters = { QStringLiteral("*.csv *.CSV") };
    chooseForImport(request, [this](std::optional<QString> path) {
        if (!path)
            return; // cancelled: nothing is shown
        try {
            applyImportResult(readDictionaryCSV(*path));
        } catch (const std::exception &error) {
            presentImportFailure(error);
        }
    });
}

void DictionaryPageViewModel::chooseForImport(
    const FileChoiceRequest &request, std::function<void(std::optional<QString>)> chosen)
{
    m_fileChooser.choose(request, [self = QPointer(this), chosen = std::move(chosen)](FileChoice choice) {
        if (!self)
            return;
        if (choice.failure)
            self->presentAlert(importFailed, *choice.failure);
        else
            chosen(std::move(choice.path));
    });
}

void DictionaryPageViewModel::importFromSuperwhisper()
{
    FileChoiceRequest request;
    request.title = QStringLiteral("Import from Superwhisper");
    request.message
        = QStringLiteral("Choose the Superwhisper folder so Pelko can read settings.json and import your dictionary.");
    request.prompt = QStringLiteral("Import");
    request.choosesFolders = true;
    request.startFolder = ThirdPartyDictionaryImporter::defaultSuperwhisperFolder(m_homeFolder);
    chooseForImport(request, [self = this](std::optional<QString> folder) {
        if (!folder) {
            self->presentAlert(QStringLiteral("Import cancelled"),
                QStringLiteral("Pelko needs access to the Superwhisper folder to import your dictionary."));
            return;
        }
        const std::optional<QString> settings = ThirdPartyDictionaryImporter::findSuperwhisperSettings(*folder);
        if (!settings) {
            self->presentAlert(importFailed,
                QStringLiteral("Could not find settings.json. Choose the Superwhisper folder or its settings folder."));
            return;
        }
        try {
            self->applyImportResult(ThirdPartyDictionaryImporter::importSuperwhisper(*settings));
        } catch (const std::exception &error) {
            self->presentImportFailure(error);
        }
    });
}

void DictionaryPageViewModel::importAutomatically(std::function<DictionaryImportResult()> loader)
{
    closeImportSheet();
    QTimer::singleShot(0, this, [this, loader = std::move(loader)] {
        try {
            applyImportResult(loader());
        } catch (const std::exception &error) {
            presentImportFailure(error);
        }
    });
}

void DictionaryPageViewModel::applyImportResult(const DictionaryImportResult &result)
{
    if (m_store.isLoading()) {
        m_importsAwaitingLoad.append(result);
        emit stateChanged();
        return;
    }
    presentAlert(QStringLiteral("Import complete"), importSummary(m_store.importEntries(result)));
}

void DictionaryPageViewModel::applyImportsAwaitingLoad()
{
    if (m_importsAwaitingLoad.isEmpty())
        return;
    // In the order they were made; the alert shows the last one's counts.
    for (const DictionaryImportResult &result : std::exchange(m_importsAwaitingLoad, {}))
        applyImportResult(result);
    emit stateChanged();
}

void DictionaryPageViewModel::presentImportFailure(const std::exception &error)
{
    presentAlert(importFailed, importFailureMessage(error));
}

void DictionaryPageViewModel::presentAlert(const QString &title, const QString &message)
{
    m_alertTitle = title;
    m_alertMessage = message;
    m_alertPresented = true;
    emit alertChanged();
}

void DictionaryPageViewModel::dismissAlert()
{
    if (!m_alertPresented)
        return;
    m_alertPresented = false; // title and message stay until the next import
    emit alertChanged();
}

} // namespace lirwen
