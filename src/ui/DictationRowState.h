#pragma once

#include "audio/DictationAudioPlayer.h"
#include "dictation/DictationInsertionFormatting.h"
#include "ui/DictationRowPresentation.h"
#include "ui/DictationRowViewModel.h"

#include <QColor>
#include <QObject>
#include <QQuickTextDocument>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace lirwen {

class Clock;
class ClockTimer;
class FeedbackSheetModel;
class FileRevealer;
class IconCache;
class LocaleServices;
class Pasteboard;

// Everything a history row needs beside its item; outlives every row.
struct DictationRowServices {
    SavedRecordingProcessing &recordings;
    DictationHistory &history;
    RecordingFileRemover &remover;
    Pasteboard &pasteboard;
    FileRevealer &revealer;
    Clock &clock;
    const LocaleServices &locale;
    QString recordingsFolder;
    const AppDisplayNameProvider &appNames;
    HistoryRepresentationBuilder representation;
    IconCache &icons;
    WavPlayerFactory players; // empty: no playback, the play control stays hidden
};

// The field text around a dictation with its seam (formatted mode), or the earlier field text,
// " + " and the original transcript (original mode); empty pieces are left out.
HistoryText connectedStyledRuns(const DictationItem &item, DictationDisplayMode mode);

// The view state of one history row (display mode, copy confirmation, feedback sheet) over
// its view model, with what the row shows. Made by the row's delegate when it is created.
class DictationRowState final : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("ui/FeedbackSheetModel.h")
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ and passed in")
    Q_PROPERTY(lirwen::DictationRowViewModel *viewModel READ viewModel CONSTANT)
    Q_PROPERTY(lirwen::FeedbackSheetModel *feedback READ feedback CONSTANT)
    Q_PROPERTY(QString displayMode READ displayModeName NOTIFY presentationChanged)
    Q_PROPERTY(QString textArea READ textAreaName NOTIFY presentationChanged)
    Q_PROPERTY(QString message READ message NOTIFY presentationChanged)
    Q_PROPERTY(bool retryOffered READ retryOffered NOTIFY presentationChanged)
    Q_PROPERTY(bool showsModeSwitch READ showsModeSwitch NOTIFY presentationChanged)
    Q_PROPERTY(bool showsCopy READ showsCopy NOTIFY presentationChanged)
    Q_PROPERTY(QString text READ laidOutText NOTIFY presentationChanged)
    Q_PROPERTY(bool hasConnectedContext READ hasConnectedContext CONSTANT)
    Q_PROPERTY(QString siteName READ siteName CONSTANT)
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString dateText READ dateText CONSTANT)
    Q_PROPERTY(bool audioAvailable READ audioAvailable NOTIFY presentationChanged)
    Q_PROPERTY(bool didCopy READ didCopy NOTIFY didCopyChanged)
    Q_PROPERTY(QString iconAppBundleId READ iconAppBundleId CONSTANT)
    Q_PROPERTY(QString iconHost READ iconHost CONSTANT)
    Q_PROPERTY(bool hasIconSource READ hasIconSource CONSTANT)
    Q_PROPERTY(QObject *iconCache READ iconCache CONSTANT)
    Q_PROPERTY(lirwen::DictationAudioPlayer *player READ player CONSTANT)
public:
    DictationRowState(DictationItem item, const DictationRowServices &services, QObject *parent = nullptr);
    ~DictationRowState() override;

    DictationRowViewModel *viewModel() const { return m_viewModel; }
    FeedbackSheetModel *feedback() const { return m_feedback; }
    DictationDisplayMode displayMode() const { return m_displayMode; }
    QString displayModeName() const;
    DictationRowPresentation presentation() const;
    QString textAreaName() const;
    QString message() const { return presentation().message; }
    bool retryOffered() const { return presentation().retry != DictationRowPresentation::RetryAction::None; }
    bool showsModeSwitch() const { return presentation().showsModeSwitch; }
    bool showsCopy() const { return presentation().showsCopy; }
    QString laidOutText() const;
    bool hasConnectedContext() const;
    QString siteName() const { return m_names.siteName; }
    QString appName() const { return m_names.appName; }
    QString dateText() const { return m_dateText; }
    bool audioAvailable() const;
    bool didCopy() const { return m_didCopy; }
    QString iconAppBundleId() const;
    QString iconHost() const;
    bool hasIconSource() const { return m_names.iconSource.has_value(); }
    QObject *iconCache() const;
    // Made at construction when the recording exists; decodes only when first played.
    DictationAudioPlayer *player() const { return m_player; }
    HistoryText styledRuns() const;

    Q_INVOKABLE void selectDisplayMode(const QString &mode);
    Q_INVOKABLE void copyDisplayedText();
    Q_INVOKABLE void retryOfferedAction();
    Q_INVOKABLE void revealAudioFile();
    Q_INVOKABLE void openFeedbackSheet();
    Q_INVOKABLE void togglePlayback();
    // Leaving the card stops (and rewinds) a player that is not playing.
    Q_INVOKABLE void hoverChanged(bool hovering);
    Q_INVOKABLE void deleteDictation();
    // Fills the text element's document with the connected context's runs, formats set here,
    // never through markup.
    Q_INVOKABLE void applyStyledText(QQuickTextDocument *document, const QColor &primary, const QColor &secondary);

signals:
    void presentationChanged();
    void didCopyChanged();

private:
    DictationRowPresentation::Flags flags() const;

    const DictationRowServices &m_services;
    DictationRowViewModel *m_viewModel;
    FeedbackSheetModel *m_feedback;
    DictationAudioPlayer *m_player = nullptr;
    DictationDisplayMode m_displayMode = DictationDisplayMode::Formatted;
    DictationRowPresentation m_names; // the parts that depend on the item alone
    QString m_dateText;
    bool m_didCopy = false;
    std::vector<std::unique_ptr<ClockTimer>> m_copyResets;
};

} // namespace lirwen
