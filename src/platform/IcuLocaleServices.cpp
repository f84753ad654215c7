#include "platform/IcuLocaleServices.h"

#include "platform/Env.h"

#include <QTimeZone>
#include <array>
#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/usearch.h>
#include <unicode/ustring.h>

namespace lirwen {

namespace {

constexpr int32_t identifierCapacity = ULOC_FULLNAME_CAPACITY;
constexpr int32_t nameCapacity = 256;

QString bcp47Of(const QString &identifier)
{
    const QByteArray id = identifier.toUtf8();
    std::array<char, identifierCapacity> tag {};
    UErrorCode status = U_ZERO_ERROR;
    // Accepts ICU identifiers ("en_US", "de_DE.UTF-8") and BCP 47 tags ("zh-Hant-TW") alike.
    const int32_t length = uloc_toLanguageTag(id.constData(), tag.data(), tag.size(), false, &status);
    if (U_FAILURE(status) || length <= 0)
        return QStringLiteral("und");
    return QString::fromLatin1(tag.data(), length);
}

// The ICU identifier ("pt_BR") of an identifier in either form; empty for the root locale.
QByteArray icuIdentifier(const QString &identifier)
{
    const QByteArray tag = bcp47Of(identifier).toLatin1();
    std::array<char, identifierCapacity> id {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_forLanguageTag(tag.constData(), id.data(), id.size(), nullptr, &status);
    if (U_FAILURE(status) || length <= 0)
        return {};
    return QByteArray(id.data(), length);
}

// ICU answers a name it lacks with the key itself, or with the name in the process's default
// locale when the display locale has no data; both come with U_USING_DEFAULT_WARNING.
template <typename Query> std::optional<QString> displayName(Query query)
{
    std::array<UChar, nameCapacity> buffer {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = query(buffer.data(), int32_t(buffer.size()), &status);
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || length <= 0)
        return std::nullopt;
    return QString(reinterpret_cast<const QChar *>(buffer.data()), length);
}

} // namespace

IcuLocaleServices::IcuLocaleServices(const Env &env)
    : m_env(env)
{
}

IcuLocaleServices::~IcuLocaleServices() = default;

const IcuLocaleServices &IcuLocaleServices::shared()
{
    static const IcuLocaleServices services(ProcessEnv::shared());
    return services;
}

void IcuLocaleServices::CollatorCloser::operator()(UCollator *collator) const
{
    ucol_close(collator);
}

std::optional<QString> IcuLocaleServices::languageDisplayName(
    const QString &languageCode, const QString &displayLocale) const
{
    const QByteArray code = languageCode.toUtf8();
    const QByteArray locale = icuIdentifier(displayLocale);
    return displayName([&](UChar *out, int32_t capacity, UErrorCode *status) {
        return uloc_getDisplayLanguage(code.constData(), locale.constData(), out, capacity, status);
    });
}

std::optional<QString> IcuLocaleServices::localeDisplayName(
    const QString &localeIdentifier, const QString &displayLocale) const
{
    const QByteArray id = icuIdentifier(localeIdentifier);
    if (id.isEmpty())
        return std::nullopt;
    const QByteArray locale = icuIdentifier(displayLocale);
    return displayName([&](UChar *out, int32_t capacity, UErrorCode *status) {
        return uloc_getDisplayName(id.constData(), locale.constData(), out, capacity, status);
    });
}

std::optional<QString> IcuLocaleServices::languageCode(const QString &localeIdentifier) const
{
    const QByteArray id = icuIdentifier(localeIdentifier);
    std::array<char, ULOC_LANG_CAPACITY> language {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getLanguage(id.constData(), language.data(), language.size(), &status);
    if (U_FAILURE(status) || length <= 0)
        return std::nullopt;
    return QString::fromLatin1(language.data(), length);
}

QString IcuLocaleServices::bcp47Identifier(const QString &localeIdentifier) const
{
    return bcp47Of(localeIdentifier);
}

QString IcuLocaleServices::currentLocaleIdentifier() const
{
    // The POSIX order for the language of messages; an empty variable counts as unset.
    QString value;
    for (const char *name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        if (const auto set = m_env.nonEmptyValue(QString::fromLatin1(name))) {
            value = *set;
            break;
        }
    }
    // Lists call this once per comparison: keep the last conversion.
    QMutexLocker lock(&m_identifierLock);
    if (m_lastIdentifier && m_lastIdentifier->first == value)
        return m_lastIdentifier->second;
    QString identifier;
    const QString posix = value.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (!posix.isEmpty() && posix != QLatin1String("C") && posix != QLatin1String("POSIX")) {
        const QString bcp47 = bcp47Of(posix);
        if (bcp47 != QLatin1String("und"))
            identifier = bcp47;
    }
    m_lastIdentifier = { value, identifier };
    return identifier;
}

UCollator *IcuLocaleServices::collator(const QString &localeIdentifier, int strength) const
{
    QMutexLocker lock(&m_collatorsLock);
    const auto key = std::make_pair(localeIdentifier, strength);
    auto it = m_collators.find(key);
    if (it != m_collators.end())
        return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    CollatorHandle opened(ucol_open(icuIdentifier(localeIdentifier).constData(), &status));
    if (U_FAILURE(status))
        opened.reset();
    else
        ucol_setStrength(opened.get(), UCollationStrength(strength));
    return m_collators.emplace(key, std::move(opened)).first->second.get();
}

void IcuLocaleServices::SearchCloser::operator()(UStringSearch *search) const
{
    usearch_close(search);
}

bool IcuLocaleServices::localizedStandardContains(const QString &text, const QString &query) const
{
    if (query.isEmpty() || text.isEmpty())
        return false;
    const auto *textUnits = reinterpret_cast<const UChar *>(text.utf16());
    const QString locale = currentLocaleIdentifier();
    QMutexLocker lock(&m_searchLock);
    UErrorCode status = U_ZERO_ERROR;
    if (m_search.search && m_search.locale == locale && m_search.query == query) {
        usearch_setText(m_search.search.get(), textUnits, int32_t(text.size()), &status);
    } else {
        UCollator *primary = collator(locale, UCOL_PRIMARY); // neither case nor accents count
        if (!primary)
            return text.contains(query, Qt::CaseInsensitive);
        m_search = { locale, query,
            std::unique_ptr<UStringSearch, SearchCloser>(
                usearch_openFromCollator(reinterpret_cast<const UChar *>(query.utf16()), int32_t(query.size()),
                    textUnits, int32_t(text.size()), primary, nullptr, &status)) };
    }
    if (U_FAILURE(status) || !m_search.search) {
        m_search = {};
        return text.contains(query, Qt::CaseInsensitive);
    }
    const int32_t match = usearch_first(m_search.search.get(), &status);
    return U_SUCCESS(status) && match != USEARCH_DONE;
}

int IcuLocaleServices::localizedCaseInsensitiveCompare(const QString &a, const QString &b) const
{
    // Case is a tertiary difference, accents a secondary one.
    const UCollator *secondary = collator(currentLocaleIdentifier(), UCOL_SECONDARY);
    if (!secondary)
        return QString::compare(a, b, Qt::CaseInsensitive);
    const auto order = ucol_strcoll(secondary, reinterpret_cast<const UChar *>(a.utf16()), int32_t(a.size()),
        reinterpret_cast<const UChar *>(b.utf16()), int32_t(b.size()));
    return order == UCOL_LESS ? -1 : order == UCOL_GREATER ? 1 : 0;
}

QString IcuLocaleServices::lowercased(const QString &text) const
{
    if (text.isEmpty())
        return text;
    const QByteArray locale = icuIdentifier(currentLocaleIdentifier());
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    QString lower(text.size(), Qt::Uninitialized);
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = u_strToLower(reinterpret_cast<UChar *>(lower.data()), int32_t(lower.size()), source,
            int32_t(text.size()), locale.constData(), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            lower.resize(length); // lower case can be longer: "İ" becomes "i̇" outside Turkish
            continue;
        }
        if (U_FAILURE(status))
            break;
        lower.resize(length);
        return lower;
    }
    return text.toLower();
}

QString IcuLocaleServices::formattedDate(const QDateTime &date, const QString &skeleton) const
{
    // Under the C or POSIX locale ICU's root locale would give "2026 M12 27 6:16 AM".
    const QString current = currentLocaleIdentifier();
    return formattedDate(date, skeleton, current.isEmpty() ? QStringLiteral("en-US") : current);
}

QString IcuLocaleServices::formattedDate(
    const QDateTime &date, const QString &skeleton, const QString &localeIdentifier)
{
    if (!date.isValid())
        return {};
    const icu::Locale locale(icuIdentifier(localeIdentifier).constData());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return {};
    const icu::UnicodeString pattern = generator->getBestPattern(
        icu::UnicodeString(reinterpret_cast<const UChar *>(skeleton.utf16()), int32_t(skeleton.size())), status);
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status))
        return {};
    format.adoptTimeZone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(QTimeZone::systemTimeZoneId().constData())));
    icu::UnicodeString out;
    format.format(UDate(date.toMSecsSinceEpoch()), out);
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}

} // namespace lirwen
