#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace lirwen {

// The appearance of one engine's views: light or dark. The harness sets it per snapshot;
// the program keeps the light appearance.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
public:
    // Not default-constructible, so QML makes it through create().
    explicit Theme(QObject *parent)
        : QObject(parent)
    {
    }
    // One per engine, made on first use by QML or by the harness, owned by the engine.
    static Theme *forEngine(QQmlEngine *engine);
    static Theme *create(QQmlEngine *engine, QJSEngine *) { return forEngine(engine); }

    bool dark() const { return m_dark; }
    void setDark(bool dark);

signals:
    void darkChanged();

private:
    bool m_dark = false;
};

} // namespace lirwen
