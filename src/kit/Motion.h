#pragma once

#include <QList>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

// The kit's timing curves as cubic Bézier lists for `easing.bezierCurve` (Easing.BezierSpline).
class Motion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QList<qreal> easeIn READ easeIn CONSTANT)
    Q_PROPERTY(QList<qreal> easeOut READ easeOut CONSTANT)
    Q_PROPERTY(QList<qreal> easeInOut READ easeInOut CONSTANT)
public:
    using QObject::QObject;

    static QList<qreal> easeIn() { return { 0.42, 0, 1, 1, 1, 1 }; }
    static QList<qreal> easeOut() { return { 0, 0, 0.58, 1, 1, 1 }; }
    static QList<qreal> easeInOut() { return { 0.42, 0, 0.58, 1, 1, 1 }; }

    struct Spring {
        int durationMs = 0;
        QList<qreal> bezierCurve;
    };
    // A damped spring from 0 to 1 (response: seconds of one undamped period; damping: the
    // damping fraction) as the time until it settles within 0.1 % and its curve over that time.
    static Spring springCurve(double response, double damping);
    // { "duration": ms, "bezierCurve": [...] } for a NumberAnimation.
    Q_INVOKABLE QVariantMap spring(double response, double damping) const;
};

} // namespace lirwen
