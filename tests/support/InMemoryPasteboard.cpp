#include "support/InMemoryPasteboard.h"

namespace lirwen::test {

QList<QStringList> InMemoryPasteboard::itemTypes() const
{
    QList<QStringList> out;
    for (const Stored &s : m_items)
        out << s.types;
    return out;
}

std::optional<QByteArray> InMemoryPasteboard::data(int item, const QString &type) const
{
    return read(item, type, PasteboardRead { true, std::nullopt });
}

std::optional<QByteArray> InMemoryPasteboard::readAsApplication(
    const QString &type, std::optional<qint64> process, int item)
{
    return read(item, type, PasteboardRead { false, process });
}

std::optional<QByteArray> InMemoryPasteboard::read(int item, const QString &type, const PasteboardRead &reader) const
{
    if (item < 0 || item >= m_items.size() || m_unreadable.contains(type))
        return std::nullopt;
    const Stored &stored = m_items[item];
    if (stored.lazyTypes.contains(type) && stored.provider) {
        ++m_providerCalls;
        return stored.provider(type, reader);
    }
    if (stored.bytes.contains(type))
        return stored.bytes.value(type);
    return std::nullopt;
}

bool InMemoryPasteboard::writePrimarySelection(const PasteboardItem &item)
{
    Stored stored;
    stored.lazyTypes = item.lazyTypes;
    stored.provider = item.provider;
    for (const auto &[type, bytes] : item.values)
        stored.bytes.insert(type, bytes);
    m_primaryItem = std::move(stored);
    m_primaryText.reset();
    return true;
}

void InMemoryPasteboard::restorePrimarySelection(const std::optional<QString> &text)
{
    if (!m_primaryItem)
        return;
    m_primaryItem.reset();
    m_primaryText = text;
}

void InMemoryPasteboard::userSelects(const std::optional<QString> &text)
{
    m_primaryItem.reset();
    m_primaryText = text;
}

std::optional<QByteArray> InMemoryPasteboard::readPrimaryAsApplication(std::optional<qint64> process)
{
    if (!m_primaryItem)
        return m_primaryText ? std::optional(m_primaryText->toUtf8()) : std::nullopt;
    const QString &type = PasteboardType::string;
    if (m_primaryItem->lazyTypes.contains(type) && m_primaryItem->provider) {
        ++m_providerCalls;
        return m_primaryItem->provider(type, PasteboardRead { false, process });
    }
    return m_primaryItem->bytes.contains(type) ? std::optional(m_primaryItem->bytes.value(type)) : std::nullopt;
}

void InMemoryPasteboard::clearContents()
{
    m_items.clear();
    ++m_changeCount;
}

bool InMemoryPasteboard::writeItems(const QList<PasteboardItem> &items)
{
    ++m_writes;
    m_targetsAsked = false;
    for (const PasteboardItem &item : items) {
        Stored s;
        for (const auto &[type, bytes] : item.values) {
            if (!s.types.contains(type))
                s.types << type;
            s.bytes.insert(type, bytes);
        }
        for (const QString &t : item.lazyTypes)
            if (!s.types.contains(t))
                s.types << t;
        s.lazyTypes = item.lazyTypes;
        s.provider = item.provider;
        m_items << s;
    }
    ++m_changeCount;
    return true;
}

void InMemoryPasteboard::otherApplicationWrites(const QList<PasteboardItem> &items)
{
    m_items.clear();
    writeItems(items);
    --m_writes;
}

} // namespace lirwen::test
