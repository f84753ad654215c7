#include "dictionary/DictionaryFileAddedAt.h"

#include "platform/ReferenceDate.h"

#include <QRegularExpression>
#include <cmath>

namespace lirwen {

namespace {

QDateTime utc(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, ms);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

int number(const QRegularExpressionMatch &match, int group)
{
    return match.capturedView(group).toInt();
}

// "2024-05-01 12:30:45", always UTC.
QDateTime parsePattern(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return {};
    return utc(number(m, 1), number(m, 2), number(m, 3), number(m, 4), number(m, 5), number(m, 6));
}

// The internet date-time with or without a fraction of a second: "2024-05-01T12:30:45.123Z",
// "2024-05-01T12:30:45+02:00".
QDateTime parseInternetDateTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?(?:(Z)|([+-])(\d{2}):(\d{2}))$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return {};
    int ms = 0;
    if (m.capturedLength(7) > 0)
        ms = (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    QDateTime date = utc(number(m, 1), number(m, 2), number(m, 3), number(m, 4), number(m, 5), number(m, 6), ms);
    if (!date.isValid() || m.capturedLength(8) > 0)
        return date;
    const int hours = number(m, 10);
    const int minutes = number(m, 11);
    if (hours > 23 || minutes > 59)
        return {};
    const int offset = (hours * 3600 + minutes * 60) * (m.captured(9) == u"-" ? -1 : 1);
    return date.addSecs(-offset);
}

} // namespace

QDateTime DictionaryFileAddedAt::distantPast()
{
    static const QDateTime value(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    return value;
}

DictionaryFileAddedAt::AddedAtJSONValue DictionaryFileAddedAt::AddedAtJSONValue::read(const QJsonValue &value)
{
    if (value.isString()) {
        const QString text = value.toString();
        QDateTime date = parsePattern(text);
        if (!date.isValid())
            date = parseInternetDateTime(text);
        return { date.isValid() ? date : distantPast() };
    }
    if (value.isDouble()) {
        // JSON numbers arrive as doubles; whole numbers are among them. An instant the date
        // type cannot hold (beyond some million years) counts as unreadable.
        const double seconds = value.toDouble();
        if (!std::isfinite(seconds) || std::abs(seconds) > 1e14)
            return { distantPast() };
        return { ReferenceDate::fromSeconds(seconds) };
    }
    return { distantPast() };
}

QDateTime DictionaryFileAddedAt::read(const QJsonObject &object, const QString &key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd() || it->isNull())
        return distantPast();
    return AddedAtJSONValue::read(*it).date;
}

QJsonValue DictionaryFileAddedAt::write(const QDateTime &date)
{
    if (date == distantPast())
        return QJsonValue::Null;
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace lirwen
