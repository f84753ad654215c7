#include "shortcuts/ShortcutRowModel.h"

#include "account/FeatureFlagProviding.h"
#include "platform/DesktopKeyCodes.h"
#include "platform/NotificationCenter.h"
#include "shortcuts/ShortcutStore.h"

namespace lirwen {

namespace {

// The changed name of a "shortcutDidChange", when its details carry one as a string.
std::optional<QString> changedName(const QVariantMap &info)
{
    const auto it = info.constFind(QStringLiteral("shortcutName"));
    if (it == info.constEnd() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

// The names of the shortcut's keys that have no place on a PC keyboard (Fn, which the
// keyboard keeps to itself, or a Mac-only key code).
QStringList unsentKeys(const Shortcut &shortcut, const KeyboardLayout &layout)
{
    QStringList names;
    for (const ModifierKey modifier : shortcut.orderedModifiers())
        if (!DesktopKeyCodes::desktopKeycode(ModifierKeys::keyCode(modifier)))
            names << ModifierKeys::displayName(modifier);
    if (shortcut.key && !DesktopKeyCodes::desktopKeycode(shortcut.key->rawValue))
        names << Key::displayName(shortcut.key->rawValue, layout);
    return names;
}

} // namespace

ShortcutRowModel::ShortcutRowModel(ShortcutRowDomain domain, const ShortcutViewServices &services, QObject *parent)
    : QObject(parent)
    , m_domain(std::move(domain))
    , m_services(services)
    , m_selectionView(Shortcut {}, services.layout)
{
    const auto selection = m_domain.currentSelection(m_services.store);
    setSelection(selection.option, selection.customShortcut);
    const bool isDictationRow = m_domain.shortcutName == ShortcutName::dictation();
    connect(&m_services.notifications, &NotificationCenter::posted, this,
        [this, isDictationRow](const QString &name, const QVariantMap &info) {
            if (name != Notifications::shortcutDidChange)
                return;
            const auto changed = changedName(info);
            if (!changed)
                return;
            for (const ShortcutName &related : m_domain.relatedShortcutNames) {
                if (related.rawValue == *changed) {
                    reloadSelection();
                    break;
                }
            }
            if (isDictationRow && *changed == ShortcutName::dictation().rawValue)
                handleDictationChange();
            if (*changed == m_domain.shortcutName.rawValue)
                updateNotice();
        });
    // The dictation default and the AltGr line follow the layout.
    connect(&m_services.notifications, &NotificationCenter::posted, this, [this](const QString &name) {
        if (name != Notifications::keyboardLayoutDidChange)
            return;
        reloadSelection();
        updateNotice();
    });
    updateNotice();
}

void ShortcutRowModel::updateNotice()
{
    QString notice;
    const Shortcut shortcut = m_services.store.load(m_domain.shortcutName).value_or(Shortcut {});
    const QStringList unsent = unsentKeys(shortcut, m_services.layout);
    if (!unsent.isEmpty())
        notice = QStringLiteral("This keyboard does not send %1: choose another shortcut.")
                     .arg(unsent.join(QStringLiteral(" or ")));
    else if (m_domain.shortcutName == ShortcutName::dictation() && m_services.store.dictationTakesAltGr())
        notice = QStringLiteral("Right Alt is AltGr on this keyboard layout and types characters: choose another "
                                "shortcut here.");
    if (notice == m_notice)
        return;
    m_notice = notice;
    emit noticeChanged();
}

void ShortcutRowModel::setShowsRecommendedPairingAlert(bool shows)
{
    if (shows == m_showsRecommendedPairingAlert)
        return;
    m_showsRecommendedPairingAlert = shows;
    emit showsRecommendedPairingAlertChanged();
}

bool ShortcutRowModel::selectionShowsDoubleTap() const
{
    return m_domain.doubleTapBeforePresets && m_option != ShortcutRowDomain::CurrentCustom;
}

void ShortcutRowModel::setSelection(int option, const std::optional<Shortcut> &customShortcut)
{
    if (option == m_option && customShortcut == m_customShortcut)
        return;
    m_option = option;
    m_customShortcut = customShortcut;
    m_selectionView.setShortcut(m_domain.shortcutFor(option, customShortcut).value_or(Shortcut {}));
    emit selectionChanged();
    rebuildPickerLines();
    updateNotice();
}

void ShortcutRowModel::appeared()
{
    reloadSelection();
    if (m_domain.shortcutName == ShortcutName::dictation())
        m_lastObservedDictationShortcut = m_services.store.load(ShortcutName::dictation());
}

void ShortcutRowModel::reloadSelection()
{
    const auto selection = m_domain.currentSelection(m_services.store);
    setSelection(selection.option, selection.customShortcut);
}

void ShortcutRowModel::setShowingShortcutPicker(bool showing)
{
    if (showing == m_showingShortcutPicker)
        return;
    // The marks follow the dictation shortcut of the moment the picker opens.
    if (showing)
        rebuildPickerLines();
    m_showingShortcutPicker = showing;
    emit showingShortcutPickerChanged();
}

void ShortcutRowModel::rebuildPickerLines()
{
    const std::optional<int> recommended = m_domain.recommended(m_services.store);
    QList<int> options;
    for (const int preset : { ShortcutRowDomain::Preset0, ShortcutRowDomain::Preset1 })
        if (m_domain.offers(preset))
            options << preset;
    if (m_customShortcut)
        options << ShortcutRowDomain::CurrentCustom;
    const QList<ShortcutViewModel *> previous = std::exchange(m_lineViews, {});
    m_pickerLines.clear();
    for (const int option : options) {
        auto *view = new ShortcutViewModel(
            m_domain.shortcutFor(option, m_customShortcut).value_or(Shortcut {}), m_services.layout, this);
        m_lineViews << view;
        m_pickerLines << QVariantMap { { QStringLiteral("option"), option },
            { QStringLiteral("optionName"), m_domain.optionNames.value(option) },
            { QStringLiteral("checked"), option == m_option }, { QStringLiteral("recommended"), recommended == option },
            { QStringLiteral("doubleTap"),
                m_domain.doubleTapBeforePresets && option != ShortcutRowDomain::CurrentCustom },
            { QStringLiteral("shortcut"), QVariant::fromValue(view) } };
    }
    emit pickerLinesChanged();
    // The old lines' views may still be drawn until the view takes the new list.
    for (ShortcutViewModel *view : previous)
        view->deleteLater();
}

void ShortcutRowModel::select(int option)
{
    setShowingShortcutPicker(false);
    const auto outcome = m_domain.apply(option, m_services.store);
    switch (outcome.kind) {
    case ShortcutRowDomain::ApplyOutcome::Kind::Updated:
        setSelection(outcome.selection, outcome.customShortcut);
        break;
    case ShortcutRowDomain::ApplyOutcome::Kind::Noop:
        break;
    case ShortcutRowDomain::ApplyOutcome::Kind::BeginCustomRecording:
        beginCustomRecording();
        break;
    }
}

void ShortcutRowModel::beginCustomRecording()
{
    if (m_recorder)
        return;
    // A new recorder each time the row enters recording mode; its view starts it on appearing.
    m_recorder = new ShortcutRecorderViewModel(
        m_domain.shortcutName, m_services.monitor, m_services.store, m_services.layout, true, this);
    // Every end of the recording brings the picker back, also when the shortcut recorded was
    // the one stored (its stored value then does not change).
    connect(m_recorder, &ShortcutRecorderViewModel::recordingEnded, this, &ShortcutRowModel::endCustomRecording);
    connect(
        m_recorder, &ShortcutRecorderViewModel::storedShortcutReported, this, &ShortcutRowModel::endCustomRecording);
    emit isRecordingCustomChanged();
}

void ShortcutRowModel::endCustomRecording()
{
    if (!m_recorder)
        return;
    reloadSelection();
    ShortcutRecorderViewModel *recorder = m_recorder;
    m_recorder = nullptr;
    emit isRecordingCustomChanged();
    recorder->deleteLater();
}

void ShortcutRowModel::handleDictationChange()
{
    const std::optional<Shortcut> changed = m_services.store.load(ShortcutName::dictation());
    // Only a shortcut the user chose is stored: a default that moved with the layout asks nothing.
    const bool isPairingPreset = m_services.store.isStored(ShortcutName::dictation()) && changed && !changed->key
        && (changed->modifiers == ModifierSet { ModifierKey::RightOption }
            || changed->modifiers == ModifierSet { ModifierKey::Function });
    // Asked only when storing the recommendation would change something.
    const bool offRecommendation = isPairingPreset && !m_services.store.relatedShortcutsAreRecommended();
    if (m_services.featureFlags.hasFeatureFlag(FeatureFlag::AssistantMode) && m_lastObservedDictationShortcut
        && changed != m_lastObservedDictationShortcut && offRecommendation) {
        if (m_showsRecommendedPairingAlert)
            setShowingPairingAlert(true);
        else
            m_services.store.applyRecommendedRelatedShortcuts();
    } else if (!offRecommendation) {
        // A question left open by an earlier change goes once a later one has made it moot.
        setShowingPairingAlert(false);
    }
    m_lastObservedDictationShortcut = changed;
}

void ShortcutRowModel::setShowingPairingAlert(bool showing)
{
    if (showing == m_showingPairingAlert)
        return;
    m_showingPairingAlert = showing;
    emit showingRecommendedPairingAlertChanged();
}

void ShortcutRowModel::useRecommended()
{
    setShowingPairingAlert(false);
    if (m_services.featureFlags.hasFeatureFlag(FeatureFlag::AssistantMode))
        m_services.store.applyRecommendedRelatedShortcuts();
}

void ShortcutRowModel::dismissRecommendedPairingAlert()
{
    setShowingPairingAlert(false);
}

} // namespace lirwen
