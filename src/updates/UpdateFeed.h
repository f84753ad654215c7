#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace lirwen {

// One release of the update feed: an RSS 2.0 item whose version, short version and notes are
// elements of our namespace, with an enclosure of the download's address, byte length and
// Ed25519 signature (an attribute of our namespace, base64).
struct UpdateFeedItem {
    QString version; // compared with the bundle's build number
    QString shortVersion; // shown to users; the version when absent
    QString notes; // plain text
    QUrl url;
    qint64 length = 0;
    QByteArray signature; // decoded, 64 bytes

    bool operator==(const UpdateFeedItem &) const = default;
};

class UpdateFeed {
public:
    UpdateFeed() = delete;

    static inline const QString xmlNamespace = QStringLiteral("https://lirwen.app/xml/pelko-update");
    static constexpr qint64 maxFeedBytes = 1024 * 1024;

    // The items that parse, in feed order. A DOCTYPE, text that is no RSS 2.0 or is malformed
    // throws UpdateError; an item without a version, an enclosure address, a positive length or
    // a 64-byte signature is left out.
    static QList<UpdateFeedItem> parse(const QByteArray &xml);
    // The item with the highest version above `bundleVersion`; the first of equal ones.
    static std::optional<UpdateFeedItem> newestUpdate(const QList<UpdateFeedItem> &items, const QString &bundleVersion);
};

} // namespace lirwen
