#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUrl>

namespace lirwen {

// A URL kept as its encoded text. A parsed QUrl holds a private block and a string per part,
// some 300 bytes more, which a long history pays once per entry; the parts are read rarely,
// and parsed again then.
class StoredURL {
public:
    StoredURL() = default;
    StoredURL(const QUrl &url) // NOLINT(google-explicit-constructor): stands in for a QUrl
        : m_encoded(url.toString(QUrl::FullyEncoded))
    {
    }

    // A text that QUrl reads as valid and gives back unchanged as its fully encoded form.
    static StoredURL fromEncoded(QString encoded)
    {
        StoredURL url;
        url.m_encoded = std::move(encoded);
        return url;
    }

    QUrl toUrl() const { return QUrl(m_encoded); }
    QString fileName() const { return toUrl().fileName(); }
    QString toString(QUrl::FormattingOptions options = QUrl::PrettyDecoded) const
    {
        return options == QUrl::FullyEncoded ? m_encoded : toUrl().toString(options);
    }
    const QString &encoded() const { return m_encoded; }

    friend bool operator==(const StoredURL &, const StoredURL &) = default;
    friend bool operator==(const StoredURL &stored, const QUrl &url) { return stored.toUrl() == url; }

private:
    QString m_encoded;
};

inline size_t qHash(const StoredURL &url, size_t seed = 0)
{
    return qHash(url.encoded(), seed);
}

} // namespace lirwen
