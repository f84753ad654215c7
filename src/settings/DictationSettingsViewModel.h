#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

class UserDefaults;

// The Dictation page's switches and the ducking slider, each a live view of its key: a control
// writes the key at once and a value written elsewhere shows at once.
class DictationSettingsViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ and passed in")
    Q_PROPERTY(bool formatLists READ formatLists WRITE setFormatLists NOTIFY valuesChanged)
    Q_PROPERTY(bool formatParagraphs READ formatParagraphs WRITE setFormatParagraphs NOTIFY valuesChanged)
    Q_PROPERTY(bool noSpaceBeforeQuestionOrExclamation READ noSpaceBeforeQuestionOrExclamation WRITE
            setNoSpaceBeforeQuestionOrExclamation NOTIFY valuesChanged)
    Q_PROPERTY(bool noCapsCasualMessages READ noCapsCasualMessages WRITE setNoCapsCasualMessages NOTIFY valuesChanged)
    Q_PROPERTY(bool noCapsWorkMessages READ noCapsWorkMessages WRITE setNoCapsWorkMessages NOTIFY valuesChanged)
    Q_PROPERTY(
        bool duckAudioWhileRecording READ duckAudioWhileRecording WRITE setDuckAudioWhileRecording NOTIFY valuesChanged)
    Q_PROPERTY(double intensity READ intensity WRITE setSliderValue NOTIFY valuesChanged)
    Q_PROPERTY(QString intensityText READ intensityText NOTIFY valuesChanged)

public:
    explicit DictationSettingsViewModel(UserDefaults &defaults, QObject *parent = nullptr);

    bool formatLists() const;
    bool formatParagraphs() const;
    bool noSpaceBeforeQuestionOrExclamation() const;
    bool noCapsCasualMessages() const;
    bool noCapsWorkMessages() const;
    bool duckAudioWhileRecording() const;
    // The stored intensity as the slider shows it: a value that is not a finite number counts
    // as the default, one outside 0...1 is clamped, as the ducking reads it.
    double intensity() const;
    QString intensityText() const;

    void setFormatLists(bool on);
    void setFormatParagraphs(bool on);
    void setNoSpaceBeforeQuestionOrExclamation(bool on);
    void setNoCapsCasualMessages(bool on);
    void setNoCapsWorkMessages(bool on);
    void setDuckAudioWhileRecording(bool on);
    // Stores the slider's value in steps of 0.05.
    void setSliderValue(double value);

    // "Muted", or the percentage of the current volume.
    static QString intensityText(double intensity);
    // The nearest 0.05 step, halves up, within 0...1.
    static double snappedIntensity(double sliderValue);
    static double shownIntensity(double stored);

signals:
    void valuesChanged();

private:
    UserDefaults &m_defaults;
};

} // namespace lirwen
