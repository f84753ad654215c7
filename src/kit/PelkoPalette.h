#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace lirwen {

class Theme;

// The kit's fixed colours, the same in both appearances, and our values for the platform
// colours that follow the appearance.
class PelkoPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor appPageBackground READ appPageBackground CONSTANT)
    Q_PROPERTY(QColor appCardBackground READ appCardBackground CONSTANT)
    Q_PROPERTY(QColor appSurface READ appSurface CONSTANT)
    Q_PROPERTY(QColor appMutedFill READ appMutedFill CONSTANT)
    Q_PROPERTY(QColor appHoverFill READ appHoverFill CONSTANT)
    Q_PROPERTY(QColor appSelectedFill READ appSelectedFill CONSTANT)
    Q_PROPERTY(QColor appBorder READ appBorder CONSTANT)
    Q_PROPERTY(QColor appScrim READ appScrim CONSTANT)
    Q_PROPERTY(QColor appShadow READ appShadow CONSTANT)
    Q_PROPERTY(QColor appAccentSoft READ appAccentSoft CONSTANT)
    Q_PROPERTY(QColor appAccentWash READ appAccentWash CONSTANT)
    Q_PROPERTY(QColor appAccent READ appAccent CONSTANT)
    Q_PROPERTY(QColor appPanelDark READ appPanelDark CONSTANT)
    Q_PROPERTY(QColor labelPrimary READ labelPrimary NOTIFY appearanceChanged)
    Q_PROPERTY(QColor labelSecondary READ labelSecondary NOTIFY appearanceChanged)
    Q_PROPERTY(QColor labelTertiary READ labelTertiary NOTIFY appearanceChanged)
    Q_PROPERTY(QColor windowBackground READ windowBackground NOTIFY appearanceChanged)
    Q_PROPERTY(QColor controlBackground READ controlBackground NOTIFY appearanceChanged)
    Q_PROPERTY(QColor textBackground READ textBackground NOTIFY appearanceChanged)
    Q_PROPERTY(QColor separator READ separator NOTIFY appearanceChanged)
    Q_PROPERTY(QColor systemRed READ systemRed NOTIFY appearanceChanged)
    Q_PROPERTY(QColor systemOrange READ systemOrange NOTIFY appearanceChanged)
    Q_PROPERTY(QColor systemYellow READ systemYellow NOTIFY appearanceChanged)
    Q_PROPERTY(QColor systemGreen READ systemGreen NOTIFY appearanceChanged)
public:
    // Not default-constructible, so QML makes it through create(); a null theme is light.
    explicit PelkoPalette(Theme *theme, QObject *parent = nullptr);
    static PelkoPalette *create(QQmlEngine *engine, QJSEngine *);

    QColor appPageBackground() const;
    QColor appCardBackground() const;
    QColor appSurface() const;
    QColor appMutedFill() const;
    QColor appHoverFill() const;
    QColor appSelectedFill() const;
    QColor appBorder() const;
    QColor appScrim() const;
    QColor appShadow() const;
    QColor appAccentSoft() const;
    QColor appAccentWash() const;
    QColor appAccent() const;
    QColor appPanelDark() const;

    QColor labelPrimary() const;
    QColor labelSecondary() const;
    QColor labelTertiary() const;
    QColor windowBackground() const;
    QColor controlBackground() const;
    QColor textBackground() const;
    QColor separator() const;
    QColor systemRed() const;
    QColor systemOrange() const;
    QColor systemYellow() const;
    QColor systemGreen() const;

    // The parsed value as a number, or undefined.
    Q_INVOKABLE QVariant rgbValueFromHex(const QString &hex) const;
    Q_INVOKABLE QColor color(const QString &hex, double opacity = 1.0) const;

signals:
    void appearanceChanged();

private:
    bool dark() const;
    QColor byAppearance(const char *light, const char *dark) const;

    QPointer<Theme> m_theme;
};

} // namespace lirwen
