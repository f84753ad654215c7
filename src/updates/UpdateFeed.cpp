#include "updates/UpdateFeed.h"

#include "app/VersionNumber.h"
#include "updates/UpdateError.h"

#include <QXmlStreamReader>

namespace lirwen {

namespace {

constexpr qsizetype ed25519SignatureBytes = 64;

struct ItemText {
    QString version;
    QString shortVersion;
    QString notes;
    QString url;
    QString length;
    QString signature;
    bool hasEnclosure = false;
};

std::optional<UpdateFeedItem> itemFrom(const ItemText &text)
{
    UpdateFeedItem item;
    item.version = text.version.trimmed();
    item.shortVersion = text.shortVersion.trimmed().isEmpty() ? item.version : text.shortVersion.trimmed();
    item.notes = text.notes.trimmed();
    item.url = QUrl(text.url.trimmed(), QUrl::StrictMode);
    bool lengthOk = false;
    item.length = text.length.trimmed().toLongLong(&lengthOk);
    const auto decoded
        = QByteArray::fromBase64Encoding(text.signature.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (item.version.isEmpty() || !text.hasEnclosure || !item.url.isValid() || item.url.isRelative() || !lengthOk
        || item.length <= 0 || !decoded || decoded.decoded.size() != ed25519SignatureBytes)
        return std::nullopt;
    item.signature = decoded.decoded;
    return item;
}

} // namespace

QList<UpdateFeedItem> UpdateFeed::parse(const QByteArray &xml)
{
    if (xml.size() > maxFeedBytes)
        throw UpdateError::feedTooLarge();
    QXmlStreamReader reader(xml);
    QList<UpdateFeedItem> items;
    bool sawRss = false;
    std::optional<ItemText> item;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.tokenType() == QXmlStreamReader::DTD)
            throw UpdateError::invalidFeed(QStringLiteral("a DOCTYPE is not allowed"));
        if (reader.isStartElement()) {
            const bool ours = reader.namespaceUri() == xmlNamespace;
            const QStringView name = reader.name();
            if (!sawRss) {
                if (name != u"rss" || !reader.namespaceUri().isEmpty()
                    || reader.attributes().value(QStringLiteral("version")) != u"2.0")
                    throw UpdateError::invalidFeed(QStringLiteral("not an RSS 2.0 document"));
                sawRss = true;
            } else if (name == u"item" && !ours) {
                item = ItemText();
            } else if (item && ours && name == u"version") {
                item->version = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (item && ours && name == u"shortVersionString") {
                item->shortVersion = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (item && ours && name == u"releaseNotes") {
                item->notes = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (item && name == u"enclosure" && reader.namespaceUri().isEmpty()) {
                const QXmlStreamAttributes attributes = reader.attributes();
                item->hasEnclosure = true;
                item->url = attributes.value(QStringLiteral("url")).toString();
                item->length = attributes.value(QStringLiteral("length")).toString();
                item->signature = attributes.value(xmlNamespace, QStringLiteral("edSignature")).toString();
            }
        } else if (reader.isEndElement() && reader.name() == u"item" && reader.namespaceUri().isEmpty() && item) {
            if (auto parsed = itemFrom(*item))
                items.append(*parsed);
            item.reset();
        }
    }
    if (reader.hasError())
        throw UpdateError::invalidFeed(reader.errorString());
    if (!sawRss)
        throw UpdateError::invalidFeed(QStringLiteral("not an RSS 2.0 document"));
    return items;
}

std::optional<UpdateFeedItem> UpdateFeed::newestUpdate(const QList<UpdateFeedItem> &items, const QString &bundleVersion)
{
    std::optional<UpdateFeedItem> newest;
    for (const UpdateFeedItem &item : items) {
        if (!isVersionLowerThan(bundleVersion, item.version))
            continue;
        if (!newest || isVersionLowerThan(newest->version, item.version))
            newest = item;
    }
    return newest;
}

} // namespace lirwen
