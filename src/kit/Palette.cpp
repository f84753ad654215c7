#include "kit/Palette.h"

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

Palette::Palette(Theme *theme, QObject *parent)
    : QObject(parent)
    , m_theme(theme)
{
    if (theme)
        connect(theme, &Theme::darkChanged, this, &Palette::appearanceChanged);
}

Palette *Palette::create(QQmlEngine *engine, QJSEngine *)
{
    return new Palette(Theme::forEngine(engine));
}

// Each fixed colour is made once; function-local statics are thread-safe.
QColor Palette::appPageBackground() const
{
    static const QColor c = colorFromHex(u"#f5f5f5");
    return c;
}
QColor Palette::appCardBackground() const
{
    static const QColor c = colorFromHex(u"#f5f5f5");
    return c;
}
QColor Palette::appSurface() const
{
    static const QColor c = colorFromHex(u"#ffffff");
    return c;
}
QColor Palette::appMutedFill() const
{
    static const QColor c = colorFromHex(u"#f0f0f5");
    return c;
}
QColor Palette::appHoverFill() const
{
    static const QColor c = black(0.06);
    return c;
}
QColor Palette::appSelectedFill() const
{
    static const QColor c = black(0.10);
    return c;
}
QColor Palette::appBorder() const
{
    static const QColor c = black(0.08);
    return c;
}
QColor Palette::appScrim() const
{
    static const QColor c = black(0.30);
    return c;
}
QColor Palette::appShadow() const
{
    static const QColor c = black(0.18);
    return c;
}
QColor Palette::appAccentSoft() const
{
    static const QColor c = colorFromHex(u"#e0ebff");
    return c;
}
QColor Palette::appAccentWash() const
{
    static const QColor c = colorFromHex(u"#e2ecf8");
    return c;
}
QColor Palette::appAccent() const
{
    static const QColor c = colorFromHex(u"#007AFF");
    return c;
}
QColor Palette::appPanelDark() const
{
    static const QColor c = colorFromHex(u"#383a39");
    return c;
}

bool Palette::dark() const
{
    return m_theme && m_theme->dark();
}

QColor Palette::byAppearance(const char *light, const char *darkValue) const
{
    return colorFromHex(QString::fromLatin1(dark() ? darkValue : light));
}

QColor Palette::labelPrimary() const
{
    return dark() ? white(0.85) : black(0.85);
}
QColor Palette::labelSecondary() const
{
    return dark() ? white(0.55) : black(0.50);
}
QColor Palette::labelTertiary() const
{
    return dark() ? white(0.25) : black(0.26);
}
QColor Palette::windowBackground() const
{
    return byAppearance("#ececec", "#323232");
}
QColor Palette::controlBackground() const
{
    return byAppearance("#ffffff", "#1e1e1e");
}
QColor Palette::textBackground() const
{
    return byAppearance("#ffffff", "#1e1e1e");
}
QColor Palette::separator() const
{
    return dark() ? white(0.10) : black(0.10);
}
QColor Palette::systemRed() const
{
    return byAppearance("#ff3b30", "#ff453a");
}
QColor Palette::systemOrange() const
{
    return byAppearance("#ff9500", "#ff9f0a");
}
QColor Palette::systemYellow() const
{
    return byAppearance("#ffcc00", "#ffd60a");
}
QColor Palette::systemGreen() const
{
    return byAppearance("#28cd41", "#32d74b");
}

QVariant Palette::rgbValueFromHex(const QString &hex) const
{
    const std::optional<quint32> value = lirwen::rgbValueFromHex(hex);
    return value ? QVariant(qint64(*value)) : QVariant();
}

QColor Palette::color(const QString &hex, double opacity) const
{
    return colorFromHex(hex, opacity);
}

} // namespace lirwen
