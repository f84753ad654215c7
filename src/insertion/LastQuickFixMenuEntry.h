#pragma once

#include <QObject>
#include <QString>

namespace lirwen {

class QuickFixService;

// The tray menu's "Show Last Quick Fix": enabled while a last fix is kept; choosing it shows
// that fix's changes as from the menu bar. What the tray calls, so that its tests can fake it.
class LastQuickFixMenuEntry : public QObject {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Show Last Quick Fix");

    using QObject::QObject;
    virtual bool isEnabled() const = 0;
    virtual void trigger() = 0;

signals:
    void enabledChanged();
};

// The entry over the quick-fix service.
class QuickFixServiceMenuEntry final : public LastQuickFixMenuEntry {
    Q_OBJECT
public:
    explicit QuickFixServiceMenuEntry(QuickFixService &service, QObject *parent = nullptr);
    bool isEnabled() const override;
    void trigger() override;

private:
    QuickFixService &m_service;
};

} // namespace lirwen
