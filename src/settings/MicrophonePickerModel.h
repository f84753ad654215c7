#pragma once

#include "platform/AudioInputDevice.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace lirwen {

class AudioInputDeviceManager;

// The microphone choice as the pickers list it: "Auto Detect", the first built-in device and
// every other device, with the marks of the manager's selection. Follows every change of the
// manager, so an open picker updates in place.
class MicrophonePickerModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ and passed in")
    Q_PROPERTY(QString summary READ summary NOTIFY rowsChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

public:
    static inline const QString airPodsNote = QStringLiteral(
        "AirPods may be slow to start and have more errors in dictation. We recommend the built in microphone.");

    explicit MicrophonePickerModel(AudioInputDeviceManager &devices, QObject *parent = nullptr);

    // The first built-in device, and every device that is not built in, in list order.
    struct DeviceGroups {
        std::optional<AudioInputDevice> builtIn;
        QList<AudioInputDevice> others;
    };
    static DeviceGroups groupDevices(const QList<AudioInputDevice> &devices);

    QString summary() const;
    // {kind: "auto"|"builtIn"|"device"|"divider"|"heading", title, subtitle, isSelected};
    // "divider" and "heading" stand before the first other device.
    QVariantList rows() const { return rows(m_devices); }
    // A row of `rows` by its position; separators do nothing. The picker stays open.
    Q_INVOKABLE void choose(int row) { choose(m_devices, row); }

    // The same for any list of the manager, as the onboarding sheet shows it too.
    static QVariantList rows(const AudioInputDeviceManager &devices);
    static void choose(AudioInputDeviceManager &devices, int row);

signals:
    void rowsChanged();

private:
    AudioInputDeviceManager &m_devices;
};

} // namespace lirwen
