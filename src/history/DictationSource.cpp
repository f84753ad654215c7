#include "history/DictationSource.h"

#include "history/DictationItem.h"

#include <QHashFunctions>
#include <QUrl>

namespace lirwen {

std::optional<QString> DictationSource::hostOfAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    // QUrl lower-cases the host; the statistics keep it as written, so read it from the text.
    const qsizetype authorityStart = address.indexOf(QLatin1String("//"));
    if (authorityStart < 0)
        return url.host();
    QStringView rest = QStringView(address).mid(authorityStart + 2);
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != u'/' && rest[end] != u'?' && rest[end] != u'#')
        ++end;
    QStringView authority = rest.first(end);
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0)
        authority = authority.mid(at + 1);
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        authority = close > 0 ? authority.mid(1, close - 1) : authority;
    } else if (const qsizetype colon = authority.lastIndexOf(u':'); colon >= 0) {
        authority = authority.first(colon);
    }
    if (authority.isEmpty())
        return std::nullopt;
    return authority.toString();
}

std::optional<DictationSource> DictationSource::of(const DictationItem &item)
{
    if (!item.sourceAppBundleId)
        return std::nullopt;
    if (item.sourceURL) {
        if (auto host = hostOfAddress(*item.sourceURL))
            return website(*item.sourceAppBundleId, *host);
    }
    return app(*item.sourceAppBundleId);
}

size_t qHash(const DictationSource &source, size_t seed)
{
    if (source.kind == DictationSource::Kind::App)
        return qHashMulti(seed, 0, source.appBundleId);
    return qHashMulti(seed, 1, source.appBundleId, source.host);
}

} // namespace lirwen
