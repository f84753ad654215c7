#include "app/Language.h"

#include "platform/IcuLocaleServices.h"

#include <QHash>
#include <algorithm>

namespace lirwen {

namespace {

struct Row {
    const char *code;
    const char *localeIdentifier;
    const char *englishName; // null: named by the locale data
};

// The catalogue in its fixed order; codes are unique.
// clang-format off
constexpr Row rows[] = {
    {"af", "af-ZA", nullptr},   {"am", "am-ET", nullptr},   {"ar", "ar-SA", nullptr},
    {"hy", "hy-AM", nullptr},   {"as", "as-IN", nullptr},   {"ast", "ast-ES", nullptr},
    {"az", "az-AZ", nullptr},   {"be", "be-BY", nullptr},   {"bn", "bn-IN", nullptr},
    {"bs", "bs-BA", nullptr},   {"bg", "bg-BG", nullptr},   {"my", "my-MM", nullptr},
    {"yue", "yue-CN", nullptr}, {"ca", "ca-ES", nullptr},   {"ceb", "ceb-PH", nullptr},
    {"ny", "ny-MW", nullptr},   {"zh", "zh-CN", "Chinese (Mandarin)"},
    {"hr", "hr-HR", nullptr},   {"cs", "cs-CZ", nullptr},   {"da", "da-DK", nullptr},
    {"nl", "nl-NL", nullptr},   {"en", "en-US", nullptr},   {"et", "et-EE", nullptr},
    {"fil", "fil-PH", nullptr}, {"fi", "fi-FI", nullptr},   {"fr", "fr-FR", nullptr},
    {"ff", "ff-SN", nullptr},   {"gl", "gl-ES", nullptr},   {"lg", "lg-UG", nullptr},
    {"ka", "ka-GE", nullptr},   {"de", "de-DE", nullptr},   {"el", "el-GR", nullptr},
    {"gu", "gu-IN", nullptr},   {"ha", "ha-NG", nullptr},   {"he", "he-IL", nullptr},
    {"hi", "hi-IN", nullptr},   {"hu", "hu-HU", nullptr},   {"is", "is-IS", nullptr},
    {"ig", "ig-NG", nullptr},   {"id", "id-ID", nullptr},   {"ga", "ga-IE", nullptr},
    {"it", "it-IT", nullptr},   {"ja", "ja-JP", nullptr},   {"jv", "jv-ID", nullptr},
    {"kea", "kea-CV", nullptr}, {"kn", "kn-IN", nullptr},   {"kk", "kk-KZ", nullptr},
    {"km", "km-KH", nullptr},   {"ko", "ko-KR", nullptr},   {"ku", "ku-TR", nullptr},
    {"ky", "ky-KG", nullptr},   {"lo", "lo-LA", nullptr},   {"lv", "lv-LV", nullptr},
    {"ln", "ln-CD", nullptr},   {"lt", "lt-LT", nullptr},   {"luo", "luo-KE", nullptr},
    {"lb", "lb-LU", nullptr},   {"mk", "mk-MK", nullptr},   {"ms", "ms-MY", nullptr},
    {"ml", "ml-IN", nullptr},   {"mt", "mt-MT", nullptr},   {"mi", "mi-NZ", nullptr},
    {"mr", "mr-IN", nullptr},   {"mn", "mn-MN", nullptr},   {"ne", "ne-NP", nullptr},
    {"nso", "nso-ZA", nullptr}, {"nb", "nb-NO", nullptr},   {"oc", "oc-FR", nullptr},
    {"or", "or-IN", nullptr},   {"ps", "ps-AF", nullptr},   {"fa", "fa-IR", nullptr},
    {"pl", "pl-PL", nullptr},   {"pt", "pt-BR", nullptr},   {"pa", "pa-IN", nullptr},
    {"ro", "ro-RO", nullptr},   {"ru", "ru-RU", nullptr},   {"sr", "sr-RS", nullptr},
    {"sn", "sn-ZW", nullptr},   {"sd", "sd-PK", nullptr},   {"sk", "sk-SK", nullptr},
    {"sl", "sl-SI", nullptr},   {"so", "so-SO", nullptr},   {"es", "es-ES", nullptr},
    {"sw", "sw-KE", nullptr},   {"sv", "sv-SE", nullptr},   {"ta", "ta-IN", nullptr},
    {"tg", "tg-TJ", nullptr},   {"te", "te-IN", nullptr},   {"th", "th-TH", nullptr},
    {"tr", "tr-TR", nullptr},   {"uk", "uk-UA", nullptr},   {"umb", "umb-AO", nullptr},
    {"ur", "ur-PK", nullptr},   {"uz", "uz-UZ", nullptr},   {"vi", "vi-VN", nullptr},
    {"cy", "cy-GB", nullptr},   {"wo", "wo-SN", nullptr},   {"xh", "xh-ZA", nullptr},
    {"yo", "yo-NG", nullptr},   {"zu", "zu-ZA", nullptr},
};

// Native names used instead of the locale data's.
constexpr std::pair<const char *, const char *> nativeNameOverrides[] = {
    {"ast", "Asturianu"},
    {"ceb", "Cebuano"},
    {"ff", "Fulfulde"},
    {"fil", "Filipino"},
    {"kea", "Kabuverdianu"},
    {"lg", "Luganda"},
    {"luo", "Dholuo"},
    {"mi", "Te reo M\u0101ori"},
    {"nso", "Sesotho sa Leboa"},
    {"ny", "Chichewa"},
    {"oc", "Occitan"},
    {"umb", "Umbundu"},
    {"yue", "\u7CB5\u8A9E"},
};

// Alternative codes (ISO 639-2/3 and older forms) and the catalogue code each stands for.
constexpr std::pair<const char *, const char *> aliases[] = {
    {"afr", "af"},   {"amh", "am"},   {"ara", "ar"},   {"hye", "hy"},   {"asm", "as"},   {"ast", "ast"},
    {"aze", "az"},   {"bel", "be"},   {"ben", "bn"},   {"bos", "bs"},   {"bul", "bg"},   {"mya", "my"},
    {"cat", "ca"},   {"ceb", "ceb"},  {"nya", "ny"},   {"hrv", "hr"},   {"ces", "cs"},   {"dan", "da"},
    {"nld", "nl"},   {"eng", "en"},   {"est", "et"},   {"fil", "fil"},  {"fin", "fi"},   {"fra", "fr"},
    {"ful", "ff"},   {"glg", "gl"},   {"lug", "lg"},   {"kat", "ka"},   {"deu", "de"},   {"ell", "el"},
    {"guj", "gu"},   {"hau", "ha"},   {"heb", "he"},   {"hin", "hi"},   {"hun", "hu"},   {"isl", "is"},
    {"ibo", "ig"},   {"ind", "id"},   {"gle", "ga"},   {"ita", "it"},   {"jpn", "ja"},   {"jav", "jv"},
    {"kea", "kea"},  {"kan", "kn"},   {"kaz", "kk"},   {"khm", "km"},   {"kor", "ko"},   {"kur", "ku"},
    {"kir", "ky"},   {"lao", "lo"},   {"lav", "lv"},   {"lin", "ln"},   {"lit", "lt"},   {"luo", "luo"},
    {"ltz", "lb"},   {"mkd", "mk"},   {"msa", "ms"},   {"mal", "ml"},   {"mlt", "mt"},   {"cmn", "zh"},
    {"zho", "zh"},   {"mri", "mi"},   {"mar", "mr"},   {"mon", "mn"},   {"nep", "ne"},   {"nso", "nso"},
    {"nor", "nb"},   {"no", "nb"},    {"oci", "oc"},   {"ori", "or"},   {"pus", "ps"},   {"fas", "fa"},
    {"pol", "pl"},   {"por", "pt"},   {"pan", "pa"},   {"ron", "ro"},   {"rus", "ru"},   {"srp", "sr"},
    {"sna", "sn"},   {"snd", "sd"},   {"slk", "sk"},   {"slv", "sl"},   {"som", "so"},   {"spa", "es"},
    {"swa", "sw"},   {"swe", "sv"},   {"tam", "ta"},   {"tgk", "tg"},   {"tel", "te"},   {"tha", "th"},
    {"tur", "tr"},   {"ukr", "uk"},   {"umb", "umb"},  {"urd", "ur"},   {"uzb", "uz"},   {"vie", "vi"},
    {"cym", "cy"},   {"wol", "wo"},   {"xho", "xh"},   {"yor", "yo"},   {"zul", "zu"},   {"yue", "yue"},
    {"tl", "fil"},
};
// clang-format on

QHash<QString, QString> indexOf(const auto &pairs)
{
    QHash<QString, QString> index;
    for (const auto &[key, value] : pairs)
        index.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    return index;
}

const QHash<QString, QString> &nativeNameOverrideIndex()
{
    static const QHash<QString, QString> index = indexOf(nativeNameOverrides);
    return index;
}

const QHash<QString, QString> &aliasIndex()
{
    static const QHash<QString, QString> index = indexOf(aliases);
    return index;
}

const QHash<QString, Language> &codeIndex()
{
    static const QHash<QString, Language> index = [] {
        QHash<QString, Language> byCode;
        for (const Language &language : Language::catalogue())
            byCode.insert(language.code(), language);
        return byCode;
    }();
    return index;
}

// The first non-empty part between "-" and "_" separators; the whole text when it has none.
QString firstPart(const QString &identifier)
{
    const auto isSeparator = [](QChar c) { return c == QLatin1Char('-') || c == QLatin1Char('_'); };
    qsizetype start = 0;
    while (start < identifier.size() && isSeparator(identifier.at(start)))
        ++start;
    if (start == identifier.size())
        return identifier;
    qsizetype end = start;
    while (end < identifier.size() && !isSeparator(identifier.at(end)))
        ++end;
    return identifier.mid(start, end - start);
}

// Case-folded and without combining marks: "Māori" and "MAORI" become the same text.
QString withoutCaseAndDiacritics(const QString &text)
{
    QString folded;
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    }
    return folded.toCaseFolded();
}

} // namespace

Language::Language(QString code, QString englishName, QString nativeName, QString localeIdentifier)
    : m_code(std::move(code))
    , m_englishName(std::move(englishName))
    , m_nativeName(std::move(nativeName))
    , m_localeIdentifier(std::move(localeIdentifier))
{
}

QString Language::displayName() const
{
    if (withoutCaseAndDiacritics(m_englishName) == withoutCaseAndDiacritics(m_nativeName))
        return m_englishName;
    return m_englishName + QStringLiteral(" (") + m_nativeName + QLatin1Char(')');
}

Language Language::make(const QString &code, const QString &localeIdentifier, const std::optional<QString> &englishName,
    const LocaleServices &locales)
{
    const QString inEnglish = QStringLiteral("en_US");
    std::optional<QString> english = englishName;
    if (!english)
        english = locales.languageDisplayName(code, inEnglish);
    if (!english)
        english = locales.localeDisplayName(localeIdentifier, inEnglish);

    std::optional<QString> native;
    if (const auto it = nativeNameOverrideIndex().constFind(code); it != nativeNameOverrideIndex().constEnd())
        native = *it;
    if (!native)
        native = locales.languageDisplayName(code, localeIdentifier);
    if (!native)
        native = locales.localeDisplayName(localeIdentifier, localeIdentifier);

    const QString englishOrCode = english.value_or(code);
    return Language(code, englishOrCode, native.value_or(englishOrCode), localeIdentifier);
}

const QList<Language> &Language::catalogue()
{
    static const QList<Language> languages = [] {
        QList<Language> built;
        built.reserve(std::size(rows));
        for (const Row &row : rows) {
            const auto english = row.englishName ? std::optional(QString::fromUtf8(row.englishName)) : std::nullopt;
            built.append(make(QString::fromLatin1(row.code), QString::fromLatin1(row.localeIdentifier), english,
                IcuLocaleServices::shared()));
        }
        return built;
    }();
    return languages;
}

const QList<Language> &Language::all()
{
    static const QList<Language> sorted = [] {
        QList<Language> languages = catalogue();
        const LocaleServices &locales = IcuLocaleServices::shared();
        std::stable_sort(languages.begin(), languages.end(), [&](const Language &a, const Language &b) {
            return locales.localizedCaseInsensitiveCompare(a.englishName(), b.englishName()) < 0;
        });
        return languages;
    }();
    return sorted;
}

std::optional<Language> Language::lookupCode(const QString &code)
{
    const QString key = code.trimmed().toLower();
    if (key.isEmpty())
        return std::nullopt;
    const auto &byCode = codeIndex();
    if (auto it = byCode.constFind(key); it != byCode.constEnd())
        return *it;
    if (auto alias = aliasIndex().constFind(key); alias != aliasIndex().constEnd()) {
        if (auto it = byCode.constFind(*alias); it != byCode.constEnd())
            return *it;
    }
    return std::nullopt;
}

std::optional<Language> Language::lookupLocaleIdentifier(const QString &localeIdentifier)
{
    if (const auto languageCode = IcuLocaleServices::shared().languageCode(localeIdentifier)) {
        if (auto language = lookupCode(*languageCode))
            return language;
    }
    return lookupCode(firstPart(localeIdentifier));
}

} // namespace lirwen
