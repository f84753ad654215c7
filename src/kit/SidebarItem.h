#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace lirwen {

// The pages of the main window, in sidebar order. Other views name one by its raw value in
// the "selectSidebarItem" notification.
enum class SidebarItem { Home, History, Dictionary, Knowledge };

namespace SidebarItems {
QList<SidebarItem> all();
QString rawValue(SidebarItem item);
std::optional<SidebarItem> fromRawValue(const QString &raw);
QString title(SidebarItem item);
QString iconSystemName(SidebarItem item);
} // namespace SidebarItems

} // namespace lirwen
