#include "dictation/TextCharacter.h"

#include <QChar>
#include <QList>
#include <QStringView>

namespace lirwen {

bool TextCharacter::isWhitespace(const QString &character)
{
    if (character.isEmpty())
        return false;
    return QChar::isSpace(QStringView(character).toUcs4().first());
}

bool TextCharacter::isBlank(const QString &character)
{
    if (character.isEmpty())
        return false;
    for (const uint scalar : QStringView(character).toUcs4()) {
        if (scalar != '\t' && QChar::category(scalar) != QChar::Separator_Space)
            return false;
    }
    return true;
}

bool TextCharacter::isSpaceOrTab(const QString &character)
{
    return character == QLatin1String(" ") || character == QLatin1String("\t");
}

} // namespace lirwen
