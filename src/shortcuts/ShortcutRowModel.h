#pragma once

#include "shortcuts/ShortcutRecorderViewModel.h"
#include "shortcuts/ShortcutRowDomain.h"
#include "shortcuts/ShortcutViewModel.h"
#include "shortcuts/ShortcutViewServices.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

// One shortcut settings row over its domain: the selected option and custom shortcut, the
// picker's lines with their "Recommended" marks, choosing an option, recording a custom
// shortcut, and for the dictation row the offer to store the related recommended shortcuts.
class ShortcutRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ShortcutViews for one of the four rows")
    Q_PROPERTY(bool showsRecommendedPairingAlert READ showsRecommendedPairingAlert WRITE setShowsRecommendedPairingAlert
            NOTIFY showsRecommendedPairingAlertChanged)
    Q_PROPERTY(int option READ option NOTIFY selectionChanged)
    Q_PROPERTY(QString optionName READ optionName NOTIFY selectionChanged)
    Q_PROPERTY(bool hasCustomShortcut READ hasCustomShortcut NOTIFY selectionChanged)
    Q_PROPERTY(bool selectionShowsDoubleTap READ selectionShowsDoubleTap NOTIFY selectionChanged)
    Q_PROPERTY(lirwen::ShortcutViewModel *selectionShortcut READ selectionShortcut CONSTANT)
    Q_PROPERTY(QVariantList pickerLines READ pickerLines NOTIFY pickerLinesChanged)
    Q_PROPERTY(bool showingShortcutPicker READ showingShortcutPicker WRITE setShowingShortcutPicker NOTIFY
            showingShortcutPickerChanged)
    Q_PROPERTY(bool isRecordingCustom READ isRecordingCustom NOTIFY isRecordingCustomChanged)
    Q_PROPERTY(lirwen::ShortcutRecorderViewModel *recorder READ recorder NOTIFY isRecordingCustomChanged)
    Q_PROPERTY(bool showingRecommendedPairingAlert READ showingRecommendedPairingAlert NOTIFY
            showingRecommendedPairingAlertChanged)
    // One line under the title when the shortcut cannot work as it should here, else empty.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
public:
    ShortcutRowModel(ShortcutRowDomain domain, const ShortcutViewServices &services, QObject *parent = nullptr);

    const ShortcutRowDomain &domain() const { return m_domain; }
    // Only the dictation row's: ask before storing the related recommended shortcuts
    // (settings, the default) or store them at once (onboarding).
    bool showsRecommendedPairingAlert() const { return m_showsRecommendedPairingAlert; }
    void setShowsRecommendedPairingAlert(bool shows);
    int option() const { return m_option; }
    QString optionName() const { return m_domain.optionNames.value(m_option); }
    const std::optional<Shortcut> &customShortcut() const { return m_customShortcut; }
    bool hasCustomShortcut() const { return m_customShortcut.has_value(); }
    bool selectionShowsDoubleTap() const;
    ShortcutViewModel *selectionShortcut() { return &m_selectionView; }
    // Each line: {option, optionName, checked, recommended, doubleTap, shortcut}; the presets,
    // then the stored custom shortcut when there is one.
    QVariantList pickerLines() const { return m_pickerLines; }
    bool showingShortcutPicker() const { return m_showingShortcutPicker; }
    void setShowingShortcutPicker(bool showing);
    bool isRecordingCustom() const { return m_recorder != nullptr; }
    ShortcutRecorderViewModel *recorder() const { return m_recorder; }
    bool showingRecommendedPairingAlert() const { return m_showingPairingAlert; }
    QString notice() const { return m_notice; }

    // The row came on screen.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void reloadSelection();
    Q_INVOKABLE void select(int option);
    Q_INVOKABLE void useRecommended();
    Q_INVOKABLE void dismissRecommendedPairingAlert();

signals:
    void selectionChanged();
    void pickerLinesChanged();
    void showingShortcutPickerChanged();
    void isRecordingCustomChanged();
    void showingRecommendedPairingAlertChanged();
    void showsRecommendedPairingAlertChanged();
    void noticeChanged();

private:
    void updateNotice();
    void setSelection(int option, const std::optional<Shortcut> &customShortcut);
    void beginCustomRecording();
    void endCustomRecording();
    void rebuildPickerLines();
    void handleDictationChange();
    void setShowingPairingAlert(bool showing);

    ShortcutRowDomain m_domain;
    ShortcutViewServices m_services;
    bool m_showsRecommendedPairingAlert = true;
    int m_option = ShortcutRowDomain::CurrentCustom;
    std::optional<Shortcut> m_customShortcut;
    ShortcutViewModel m_selectionView;
    QList<ShortcutViewModel *> m_lineViews;
    QVariantList m_pickerLines;
    bool m_showingShortcutPicker = false;
    QPointer<ShortcutRecorderViewModel> m_recorder;
    bool m_showingPairingAlert = false;
    std::optional<Shortcut> m_lastObservedDictationShortcut;
    QString m_notice;
};

} // namespace lirwen
