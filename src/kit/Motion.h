#pragma once

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

// The kit's timing curves as cubic Bézier lists for `easing.bezierCurve` (Easing.BezierSpline),
// of its type, so qmllint can check the bindings.
class Motion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList easeIn READ easeIn CONSTANT)
    Q_PROPERTY(QVariantList easeOut READ easeOut CONSTANT)
    Q_PROPERTY(QVariantList easeInOut READ easeInOut CONSTANT)
public:
    using QObject::QObject;

    static QVariantList easeIn() { return { 0.42, 0.0, 1.0, 1.0, 1.0, 1.0 }; }
    static QVariantList easeOut() { return { 0.0, 0.0, 0.58, 1.0, 1.0, 1.0 }; }
    static QVariantList easeInOut() { return { 0.42, 0.0, 0.58, 1.0, 1.0, 1.0 }; }

    struct Spring {
        int durationMs = 0;
        QList<qreal> bezierCurve;
    };
    // A damped spring from 0 to 1 (response: seconds of one undamped period; damping: the
    // damping fraction) as the time until it settles within 0.1 % and its curve over that time.
    static Spring springCurve(double response, double damping);
    // { "duration": ms, "bezierCurve": [...] } for a NumberAnimation.
    Q_INVOKABLE QVariantMap spring(double response, double damping) const;
    // The spring's duration alone, in milliseconds.
    Q_INVOKABLE int springDuration(double response, double damping) const;
};

} // namespace lirwen
