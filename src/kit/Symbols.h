#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

// The symbol names the views use, each drawn with a glyph of the Material Icons font.
class Symbols : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)
public:
    using QObject::QObject;

    static QString family();
    // Every name the table knows, for checks that the font has each glyph.
    static QStringList names();
    // The glyph of a symbol, or an empty text (logged once per name) for an unknown one.
    Q_INVOKABLE QString glyph(const QString &name);

private:
    QSet<QString> m_reported;
};

} // namespace lirwen
