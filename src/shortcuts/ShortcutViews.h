#pragma once

#include "shortcuts/ShortcutViewServices.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

class ShortcutRecorderViewModel;
class ShortcutRowModel;
class ShortcutViewModel;

// Makes the models of the shortcut views for the pages that host them. Each model is a child
// of the owner the page passes (its view item), so it goes when the view goes: a recorder
// closed mid-recording lets the keyboard go at once.
class ShortcutViews : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the composition root with the shortcut services")
public:
    explicit ShortcutViews(ShortcutViewServices services, QObject *parent = nullptr);

    const ShortcutViewServices &services() const { return m_services; }

    // A view bound to a name with a default shortcut (the program binds only "dictation").
    Q_INVOKABLE lirwen::ShortcutViewModel *boundShortcut(const QString &name, QObject *owner);
    Q_INVOKABLE lirwen::ShortcutRecorderViewModel *recorder(
        const QString &name, bool autoStartOnAppear, QObject *owner);
    // "dictation", "assistantMode", "openChat" or "quickFix".
    Q_INVOKABLE lirwen::ShortcutRowModel *row(const QString &name, QObject *owner);
    // One cap alone ({isModifier, symbol, label, isShort, id, active}).
    Q_INVOKABLE QVariantMap keyCap(int keyCode) const;
    Q_INVOKABLE QVariantMap modifierCap(const QString &modifier) const;

private:
    ShortcutViewServices m_services;
};

} // namespace lirwen
