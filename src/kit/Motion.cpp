#include "kit/Motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lirwen {

namespace {

struct SpringState {
    double position;
    double velocity;
};

// Position and velocity (per second) of a unit step response at time t.
SpringState springAt(double omega, double zeta, double t)
{
    if (zeta < 1) {
        const double wd = omega * std::sqrt(1 - zeta * zeta);
        const double decay = std::exp(-zeta * omega * t);
        const double c = std::cos(wd * t);
        const double s = std::sin(wd * t);
        const double position = 1 - decay * (c + zeta * omega / wd * s);
        const double velocity = decay * (omega * omega / wd) * s;
        return { position, velocity };
    }
    const double decay = std::exp(-omega * t);
    return { 1 - decay * (1 + omega * t), decay * omega * omega * t };
}

} // namespace

Motion::Spring Motion::springCurve(double response, double damping)
{
    const double omega = 2 * std::numbers::pi / std::max(response, 0.01);
    const double zeta = std::clamp(damping, 0.05, 1.0);
    // The envelope e^(-ζωt) falls below 0.1 %.
    const double settle = std::min(-std::log(0.001) / (zeta * omega), 10.0);
    // Qt 6.4's QEasingCurve writes past its buffer when a copied Bézier spline has more than
    // 10 segments (seen under valgrind as soon as an animation starts with one).
    constexpr int segments = 10;
    Spring spring;
    spring.durationMs = int(std::lround(settle * 1000));
    const double h = 1.0 / segments;
    SpringState previous = springAt(omega, zeta, 0);
    for (int i = 1; i <= segments; ++i) {
        const double p0 = (i - 1) * h;
        const double p1 = i * h;
        const SpringState next = springAt(omega, zeta, p1 * settle);
        // Slopes in progress units: dy/dp = velocity × settle time.
        const double m0 = previous.velocity * settle;
        const double m1 = next.velocity * settle;
        const double y1 = i == segments ? 1.0 : next.position;
        spring.bezierCurve << p0 + h / 3 << previous.position + m0 * h / 3 << p1 - h / 3 << y1 - m1 * h / 3 << p1 << y1;
        previous = next;
    }
    return spring;
}

QVariantMap Motion::spring(double response, double damping) const
{
    const Spring s = springCurve(response, damping);
    QVariantList curve;
    for (const qreal v : s.bezierCurve)
        curve << v;
    return { { QStringLiteral("duration"), s.durationMs }, { QStringLiteral("bezierCurve"), curve } };
}

int Motion::springDuration(double response, double damping) const
{
    return springCurve(response, damping).durationMs;
}

} // namespace lirwen
