#pragma once

#include "platform/Setting.h"
#include "platform/SystemVolume.h"

#include <QObject>
#include <optional>

namespace lirwen {

// Turns the default output down while the user dictates, follows a switch of the default
// output and puts every channel's volume and the mute back afterwards. One object, made by
// the composition root. Before anything is lowered, the level to put back goes into a state
// file, so that a crash while lowered is mended at the next launch (recoverAfterCrash()).
// GUI thread only.
class SystemVolumeDucker final : public QObject {
    Q_OBJECT
public:
    static inline const Setting<bool> enabledSetting { QStringLiteral("settings.duckAudioWhileRecording"), true };
    // The lowered volume as a share of the volume found when ducking starts; 0 mutes.
    static inline const Setting<double> intensitySetting { QStringLiteral("settings.duckAudioIntensity"), 0.2 };
    static inline const QString stateFileName = QStringLiteral("volume-ducking.json");

    // `stateFilePath`: "volume-ducking.json" in the application-support folder.
    SystemVolumeDucker(SystemVolume &volume, UserDefaults &defaults, QString stateFilePath, QObject *parent = nullptr);

    bool isDuckingEnabled() const;
    // In 0…1; the default for an absent, non-numeric or non-finite stored value.
    double duckIntensity() const;
    bool isDucking() const { return m_isDucking; }

    void duck();
    void unduck();
    // At launch: a state file left by a crash puts its sink back when the sink still holds
    // exactly the lowered level (else the user changed it since, and it stays). A sink that is
    // absent keeps the state for later; an unreadable file is kept aside.
    void recoverAfterCrash();

    struct SavedState {
        QString sink;
        OutputVolume saved; // what unduck() puts back
        OutputVolume lowered; // what duck() set, to tell it from a level the user set since
        friend bool operator==(const SavedState &, const SavedState &) = default;
    };
    const std::optional<SavedState> &savedState() const { return m_saved; }

private:
    void startObservingOutputDeviceChanges();
    void applyDuckingToCurrentDevice();
    void handleOutputDeviceChanged();
    bool applyVolume(const QString &sink, const OutputVolume &volume);
    // A state left by a failed restore or a crash: put back when its sink still holds the
    // lowered level. True when the state is settled (restored, or the user's level kept).
    bool settleLeftover(const SavedState &state);
    void storeState();
    void clearState();
    static bool holdsLowered(const OutputVolume &current, const OutputVolume &lowered);

    SystemVolume &m_volume;
    UserDefaults &m_defaults;
    QString m_stateFilePath;
    bool m_isDucking = false;
    QMetaObject::Connection m_observer;
    std::optional<SavedState> m_saved;
};

} // namespace lirwen
