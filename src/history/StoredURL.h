#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUrl>
#include <optional>
#include <string_view>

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

    // What a record keeps of a recording's URL: the bare name as a file URL at the root,
    // whatever folder it named (the whole URL when it names no file).
    QString recordText() const;
    // That text read back as the records' readers read it; none when it is empty or not a
    // valid URL.
    static std::optional<StoredURL> fromRecordText(const QString &text);
    // What the program writes, "file:///" and a name of unreserved characters: QUrl reads
    // that as valid and gives it back unchanged, so it need not be parsed.
    static bool isPlainRecordText(std::string_view text);
    static bool isPlainRecordText(QStringView text);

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
