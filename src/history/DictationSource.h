#pragma once

#include <QString>
#include <optional>

namespace lirwen {

struct DictationItem;

// The application or website a dictation went to. For a website, appBundleId is the
// browser's and host is the page's host exactly as read from its address.
struct DictationSource {
    enum class Kind { App, Website };

    Kind kind = Kind::App;
    QString appBundleId;
    QString host; // empty for App

    static DictationSource app(QString appBundleId) { return { Kind::App, std::move(appBundleId), {} }; }
    static DictationSource website(QString appBundleId, QString host)
    {
        return { Kind::Website, std::move(appBundleId), std::move(host) };
    }

    // A website when the item's address has a host and the item names its application, the
    // application alone otherwise; none without an application.
    static std::optional<DictationSource> of(const DictationItem &item);

    // The host of an address, exactly as written in it; none when the text is not an
    // address or names no host.
    static std::optional<QString> hostOfAddress(const QString &address);

    friend bool operator==(const DictationSource &, const DictationSource &) = default;
};

size_t qHash(const DictationSource &source, size_t seed = 0);

} // namespace lirwen
