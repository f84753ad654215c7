#include "history/StoredURL.h"

namespace lirwen {

QString StoredURL::recordText() const
{
    const QString name = fileName();
    return name.isEmpty() ? m_encoded : QUrl::fromLocalFile(QLatin1Char('/') + name).toString(QUrl::FullyEncoded);
}

std::optional<StoredURL> StoredURL::fromRecordText(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return std::nullopt;
    return StoredURL(url);
}

namespace {

template <typename Text> bool isPlain(Text text, Text prefix)
{
    if (!text.starts_with(prefix) || text.size() == prefix.size())
        return false;
    bool onlyDots = true;
    for (const auto character : text.substr(prefix.size())) {
        const auto c = char16_t(character);
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_' || c == '.' || c == '~';
        if (!unreserved)
            return false;
        onlyDots = onlyDots && c == '.';
    }
    return !onlyDots;
}

} // namespace

bool StoredURL::isPlainRecordText(std::string_view text)
{
    return isPlain(text, std::string_view("file:///"));
}

bool StoredURL::isPlainRecordText(QStringView text)
{
    return isPlain(std::u16string_view(text.utf16(), size_t(text.size())), std::u16string_view(u"file:///"));
}

} // namespace lirwen
