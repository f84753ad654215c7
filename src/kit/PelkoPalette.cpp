#include "kit/PelkoPalette.h"

#include "kit/HexColor.h"
#include "kit/Theme.h"

#include <QQmlEngine>

namespace lirwen {

namespace {

QColor black(double opacity)
{
    return QColor::fromRgbF(0, 0, 0, float(opacity));
}

QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

} // namespace

PelkoPalette::PelkoPalette(Theme *theme, QObject *parent)
    : QObject(parent)
    , m_theme(theme)
{
    if (theme)
        connect(theme, &Theme::darkChanged, this, &PelkoPalette::appearanceChanged);
}

PelkoPalette *PelkoPalette::create(QQmlEngine *engine, QJSEngine *)
{
    return new PelkoPalette(Theme::forEngine(engine));
}

// Each fixed colour is made once; function-local statics are thread-safe.
QColor PelkoPalette::appPageBackground() const
{
    static const QColor c = colorFromHex(u"#f5f5f5");
    return c;
}
QColor PelkoPalette::appCardBackground() const
{
    static const QColor c = colorFromHex(u"#f5f5f5");
    return c;
}
QColor PelkoPalette::appSurface() const
{
    static const QColor c = colorFromHex(u"#ffffff");
    return c;
}
QColor PelkoPalette::appMutedFill() const
{
    static const QColor c = colorFromHex(u"#f0f0f5");
    return c;
}
QColor PelkoPalette::appHoverFill() const
{
    static const QColor c = black(0.06);
    return c;
}
QColor PelkoPalette::appSelectedFill() const
{
    static const QColor c = black(0.10);
    return c;
}
QColor PelkoPalette::appBorder() const
{
    static const QColor c = black(0.08);
    return c;
}
QColor PelkoPalette::appScrim() const
{
    static const QColor c = black(0.30);
    return c;
}
QColor PelkoPalette::appShadow() const
{
    static const QColor c = black(0.18);
    return c;
}
QColor PelkoPalette::appAccentSoft() const
{
    static const QColor c = colorFromHex(u"#e0ebff");
    return c;
}
QColor PelkoPalette::appAccentWash() const
{
    static const QColor c = colorFromHex(u"#e2ecf8");
    return c;
}
QColor PelkoPalette::appAccent() const
{
    static const QColor c = colorFromHex(u"#007AFF");
    return c;
}
QColor PelkoPalette::appPanelDark() const
{
    static const QColor c = colorFromHex(u"#383a39");
    return c;
}

bool PelkoPalette::dark() const
{
    return m_theme && m_theme->dark();
}

QColor PelkoPalette::byAppearance(const char *light, const char *darkValue) const
{
    return colorFromHex(QString::fromLatin1(dark() ? darkValue : light));
}

QColor PelkoPalette::labelPrimary() const
{
    return dark() ? white(0.85) : black(0.85);
}
QColor PelkoPalette::labelSecondary() const
{
    return dark() ? white(0.55) : black(0.50);
}
QColor PelkoPalette::labelTertiary() const
{
    return dark() ? white(0.25) : black(0.26);
}
QColor PelkoPalette::windowBackground() const
{
    return byAppearance("#ececec", "#323232");
}
QColor PelkoPalette::controlBackground() const
{
    return byAppearance("#ffffff", "#1e1e1e");
}
QColor PelkoPalette::textBackground() const
{
    return byAppearance("#ffffff", "#1e1e1e");
}
QColor PelkoPalette::separator() const
{
    return dark() ? white(0.10) : black(0.10);
}
QColor PelkoPalette::systemRed() const
{
    return byAppearance("#ff3b30", "#ff453a");
}
QColor PelkoPalette::systemOrange() const
{
    return byAppearance("#ff9500", "#ff9f0a");
}
QColor PelkoPalette::systemYellow() const
{
    return byAppearance("#ffcc00", "#ffd60a");
}
QColor PelkoPalette::systemGreen() const
{
    return byAppearance("#28cd41", "#32d74b");
}

QVariant PelkoPalette::rgbValueFromHex(const QString &hex) const
{
    const std::optional<quint32> value = lirwen::rgbValueFromHex(hex);
    return value ? QVariant(qint64(*value)) : QVariant();
}

QColor PelkoPalette::color(const QString &hex, double opacity) const
{
    return colorFromHex(hex, opacity);
}

} // namespace lirwen
