#include "platform/RawQueryItems.h"

namespace lirwen {

namespace {

QString decoded(QStringView text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}

} // namespace

RawQueryItems RawQueryItems::parse(QStringView query)
{
    RawQueryItems result;
    for (const QStringView piece : query.split(u'&')) {
        if (piece.isEmpty())
            continue;
        const qsizetype equals = piece.indexOf(u'=');
        if (equals < 0)
            result.m_items.append({ decoded(piece), std::nullopt });
        else
            result.m_items.append({ decoded(piece.left(equals)), decoded(piece.mid(equals + 1)) });
    }
    return result;
}

RawQueryItems RawQueryItems::ofQuery(const QUrl &url)
{
    if (!url.hasQuery())
        return {};
    return parse(url.query(QUrl::FullyEncoded));
}

RawQueryItems RawQueryItems::ofQueryAndFragment(const QUrl &url)
{
    RawQueryItems result = ofQuery(url);
    if (url.hasFragment())
        result.m_items.append(parse(url.fragment(QUrl::FullyEncoded)).m_items);
    return result;
}

std::optional<RawQueryItems::Item> RawQueryItems::first(const QString &name) const
{
    for (const Item &item : m_items)
        if (item.name == name)
            return item;
    return std::nullopt;
}

std::optional<QString> RawQueryItems::value(const QString &name) const
{
    const auto item = first(name);
    return item ? item->value : std::nullopt;
}

} // namespace lirwen
