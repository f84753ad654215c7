#include "account/EmailAddress.h"

#include "platform/UnicodeText.h"

#include <QRegularExpression>

namespace lirwen {

bool isValidEmail(const QString &text)
{
    // Anchored as a whole: a bare "$" would also match before a final line break.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(
            R"(^[^\s@]+@[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?(?:\.[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?)*\.[a-z]{2,}$)")),
        QRegularExpression::UseUnicodePropertiesOption);
    const QString candidate = UnicodeText::lowercased(UnicodeText::trimmedBlanks(text));
    if (candidate.isEmpty() || !pattern.isValid())
        return false;
    return pattern.match(candidate).hasMatch();
}

} // namespace lirwen
