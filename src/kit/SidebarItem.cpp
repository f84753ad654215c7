#include "kit/SidebarItem.h"

#include <array>

namespace lirwen {

namespace {

struct Row {
    SidebarItem item;
    const char16_t *raw;
    const char16_t *title;
    const char16_t *symbol;
};

constexpr std::array<Row, 4> rows { {
    { SidebarItem::Home, u"home", u"Home", u"house" },
    { SidebarItem::History, u"history", u"History", u"clock.arrow.circlepath" },
    { SidebarItem::Dictionary, u"dictionary", u"Dictionary", u"character.book.closed" },
    { SidebarItem::Knowledge, u"knowledge", u"Knowledge", u"brain.head.profile" },
} };

const Row &rowOf(SidebarItem item)
{
    return rows[size_t(item)];
}

} // namespace

QList<SidebarItem> SidebarItems::all()
{
    QList<SidebarItem> items;
    for (const Row &row : rows)
        items << row.item;
    return items;
}

QString SidebarItems::rawValue(SidebarItem item)
{
    return QString::fromUtf16(rowOf(item).raw);
}

std::optional<SidebarItem> SidebarItems::fromRawValue(const QString &raw)
{
    for (const Row &row : rows) {
        if (raw == QStringView(row.raw))
            return row.item;
    }
    return std::nullopt;
}

QString SidebarItems::title(SidebarItem item)
{
    return QString::fromUtf16(rowOf(item).title);
}

QString SidebarItems::iconSystemName(SidebarItem item)
{
    return QString::fromUtf16(rowOf(item).symbol);
}

} // namespace lirwen
