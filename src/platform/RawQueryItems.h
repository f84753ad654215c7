#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <optional>

namespace lirwen {

// The items of a URL's query (and of a fragment written as a query) exactly as they were sent:
// QUrlQuery cannot tell "code" (no value) from "code=" (an empty one), and turns "+" into a
// space. Names and values are percent-decoded; "+" stays "+".
class RawQueryItems {
public:
    struct Item {
        QString name;
        std::optional<QString> value; // none for an item without "="
    };

    // Items in order; empty pieces ("a&&b") are skipped.
    static RawQueryItems parse(QStringView query);
    // The URL's query items, then those of its fragment read as a query.
    static RawQueryItems ofQueryAndFragment(const QUrl &url);
    static RawQueryItems ofQuery(const QUrl &url);

    const QList<Item> &items() const { return m_items; }
    // The first item with exactly this name (case included), or none.
    std::optional<Item> first(const QString &name) const;
    // The first item's value: none when there is no such item or it has no value.
    std::optional<QString> value(const QString &name) const;

private:
    QList<Item> m_items;
};

} // namespace lirwen
