#include "shortcuts/ShortcutViews.h"

#include "kit/CppOwned.h"
#include "shortcuts/KeyCap.h"
#include "shortcuts/ShortcutRecorderViewModel.h"
#include "shortcuts/ShortcutRowModel.h"
#include "shortcuts/ShortcutViewModel.h"

namespace lirwen {

namespace {

ShortcutName nameOrDie(const QString &name)
{
    const auto found = ShortcutName::fromRawValue(name);
    if (!found)
        qFatal("Unknown shortcut name '%s'", qPrintable(name));
    return *found;
}

} // namespace

ShortcutViews::ShortcutViews(ShortcutViewServices services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
}

ShortcutViewModel *ShortcutViews::boundShortcut(const QString &name, QObject *owner)
{
    return cppOwned(
        new ShortcutViewModel(nameOrDie(name), m_services.store, m_services.notifications, m_services.layout, owner));
}

ShortcutRecorderViewModel *ShortcutViews::recorder(const QString &name, bool autoStartOnAppear, QObject *owner)
{
    return cppOwned(new ShortcutRecorderViewModel(
        nameOrDie(name), m_services.monitor, m_services.store, m_services.layout, autoStartOnAppear, owner));
}

ShortcutRowModel *ShortcutViews::row(const QString &name, QObject *owner)
{
    ShortcutRowDomain domain = ShortcutRowDomain::dictation();
    if (name == ShortcutName::assistantMode().rawValue)
        domain = ShortcutRowDomain::assistant();
    else if (name == ShortcutName::openChat().rawValue)
        domain = ShortcutRowDomain::conversation();
    else if (name == ShortcutName::quickFix().rawValue)
        domain = ShortcutRowDomain::quickFix();
    else if (name != ShortcutName::dictation().rawValue)
        qFatal("No settings row for the shortcut '%s'", qPrintable(name));
    return cppOwned(new ShortcutRowModel(std::move(domain), m_services, owner));
}

QVariantMap ShortcutViews::keyCap(int keyCode) const
{
    return KeyCap::key(keyCode, m_services.layout).toVariant(false);
}

QVariantMap ShortcutViews::modifierCap(const QString &modifier) const
{
    const auto key = fromRawValue<ModifierKey>(modifier);
    return key ? KeyCap::modifier(*key).toVariant(false) : QVariantMap {};
}

} // namespace lirwen
