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
        if (m_reloadScheduled)
            reload();
        else
            emit stateChanged();
    });
    connect(&defaults, &UserDefaults::valueChanged, this, &DictionaryPageViewModel::onDefaultsChanged);
    featureFlags.observeFeatureFlags(this, [this] { emit featureFlagsChanged(); });
    reload();
}

DictionaryPageViewModel::~DictionaryPageViewModel() = default;

const QList<DictionaryListRow> &DictionaryPageViewModel::visibleRows() const
{
    return m_rowsModel->rows();
}

bool DictionaryPageViewModel::loading() const
{
    return m_store.isLoading();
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
    QList<DictionaryListRow> rows;
    rows.reserve(m_store.vocabularyTerms().size() + m_store.replacementRules().size());
    for (const VocabularyTerm &term : m_store.vocabularyTerms())
        rows.append(DictionaryListRow::vocabulary(term));
    for (const ReplacementRule &rule : m_store.replacementRules())
        rows.append(DictionaryListRow::replacement(rule));
    m_allRows = std::move(rows);
    resort();
}

void DictionaryPageViewModel::resort()
{
    const DictionarySortOrder order = currentSortOrder(); // one order for the whole sort
    std::sort(m_allRows.begin(), m_allRows.end(),
        [this, order](const DictionaryListRow &a, const DictionaryListRow &b) { return sortsBefore(order, a, b); });
    refilter();
}

void DictionaryPageViewModel::refilter()
{
    const QString query = UnicodeText::trimmed(m_searchText);
    if (query.isEmpty()) {
        m_rowsModel->setRows(m_allRows);
    } else {
        QList<DictionaryListRow> kept;
        for (const DictionaryListRow &row : std::as_const(m_allRows)) {
            const bool matches = row.isVocabulary() ? m_locale.localizedStandardContains(row.term().term, query)
                                                    : m_locale.localizedStandardContains(row.rule().from, query)
                    || m_locale.localizedStandardContains(row.rule().to, query);
            if (matches)
                kept.append(row);
        }
        m_rowsModel->setRows(std::move(kept));
    }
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
    } else if (key == autoAddKey) {
        emit autoAddEnabledChanged();
    }
}

bool DictionaryPageViewModel::showsAutoAddSection() const
{
    return m_featureFlags.hasFeatureFlag(FeatureFlag::DictionaryAutoAdd);
}

bool DictionaryPageViewModel::autoAddEnabled() const
{
    return isDictionaryAutoAddEnabled(m_defaults);
}

void DictionaryPageViewModel::setAutoAddEnabled(bool on)
{
    if (autoAddEnabled() == on && m_defaults.contains(autoAddKey))
        return;
    m_defaults.set(autoAddKey, on);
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
    presentAlert(QStringLiteral("Import complete"), importSummary(m_store.importEntries(result)));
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
