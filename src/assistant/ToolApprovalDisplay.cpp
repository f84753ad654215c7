#include "assistant/ToolApprovalDisplay.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <array>

namespace lirwen {
namespace {

const QString gmailSend = QStringLiteral("GMAIL_SEND_EMAIL");
const QString outlookSend = QStringLiteral("OUTLOOK_SEND_EMAIL");

const std::array<const char *, 12> preferredArgumentKeys { "summary", "title", "start_datetime", "end_datetime",
    "event_duration_minutes", "timezone", "location", "description", "attendees", "recipient_email", "to", "subject" };

bool isEmailSendTool(const QString &name)
{
    return name == gmailSend || name == outlookSend;
}

// Every word's first letter upper case, the rest lower case.
QString capitalized(const QString &text)
{
    QString result = text.toLower();
    bool wordStart = true;
    for (QChar &c : result) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    return result;
}

QString argumentLabel(const QString &key)
{
    if (key == QLatin1String("start_datetime"))
        return QStringLiteral("Start");
    if (key == QLatin1String("end_datetime"))
        return QStringLiteral("End");
    if (key == QLatin1String("event_duration_minutes"))
        return QStringLiteral("Duration");
    if (key == QLatin1String("recipient_email"))
        return QStringLiteral("Recipient");
    QString spaced = key;
    spaced.replace(QLatin1Char('_'), QLatin1Char(' '));
    return capitalized(spaced);
}

QString argumentValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        // Plain digits, never an exponent: 1715000000, not 1.715e+09.
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    default:
        return QStringLiteral("<null>");
    }
}

// The wrapped form's first entry, when "tools" is a non-empty array of objects.
std::optional<QJsonObject> firstToolEntry(const QJsonObject &input)
{
    const QJsonValue tools = input.value(QLatin1String("tools"));
    if (!tools.isArray())
        return std::nullopt;
    const QJsonArray array = tools.toArray();
    if (array.isEmpty())
        return std::nullopt;
    for (const QJsonValue &entry : array) {
        if (!entry.isObject())
            return std::nullopt;
    }
    return array.first().toObject();
}

void fillEmail(QJsonObject &arguments, const QString &slug, const QStringList &recipients, const QString &subject,
    const QString &body)
{
    if (slug == gmailSend || arguments.contains(QLatin1String("recipient_email"))) {
        arguments.insert(QStringLiteral("recipient_email"), recipients.isEmpty() ? QString() : recipients.first());
        arguments.insert(QStringLiteral("extra_recipients"), QJsonArray::fromStringList(recipients.mid(1)));
    } else {
        arguments.insert(QStringLiteral("to"), recipients.join(QLatin1Char(',')));
    }
    arguments.insert(QStringLiteral("subject"), subject);
    arguments.insert(QStringLiteral("body"), body);
}

} // namespace

QJsonObject parseToolInput(const QString &inputJSONString)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(inputJSONString.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    return document.object();
}

std::optional<UnwrappedToolInput> unwrapToolInput(const QJsonObject &input)
{
    const std::optional<QJsonObject> entry = firstToolEntry(input);
    if (!entry)
        return std::nullopt;
    const QJsonValue slug = entry->value(QLatin1String("tool_slug"));
    if (!slug.isString())
        return std::nullopt;
    const QJsonValue arguments = entry->value(QLatin1String("arguments"));
    return UnwrappedToolInput { slug.toString(), arguments.isObject() ? arguments.toObject() : QJsonObject() };
}

ToolApprovalDisplay ToolApprovalDisplay::fromApproval(const ToolApproval &approval)
{
    const QJsonObject input = parseToolInput(approval.inputJSONString);
    const std::optional<UnwrappedToolInput> unwrapped = unwrapToolInput(input);
    const QString toolName = unwrapped ? unwrapped->toolSlug : approval.toolName;
    const QJsonObject &argumentObject = unwrapped ? unwrapped->arguments : input;
    return { titleFor(toolName), toolName, systemImageFor(toolName), argumentsFrom(argumentObject),
        isEmailSendTool(toolName) };
}

QString ToolApprovalDisplay::titleFor(const QString &toolName)
{
    if (toolName == QLatin1String("GOOGLECALENDAR_CREATE_EVENT"))
        return QStringLiteral("Create calendar event");
    if (toolName == QLatin1String("GOOGLECALENDAR_UPDATE_EVENT"))
        return QStringLiteral("Update calendar event");
    if (toolName == QLatin1String("GOOGLECALENDAR_DELETE_EVENT"))
        return QStringLiteral("Delete calendar event");
    if (isEmailSendTool(toolName))
        return QStringLiteral("Send email");
    return capitalized(toolName.split(QLatin1Char('_'), Qt::SkipEmptyParts).join(QLatin1Char(' ')));
}

QString ToolApprovalDisplay::systemImageFor(const QString &toolName)
{
    if (toolName.contains(QLatin1String("CALENDAR")))
        return QStringLiteral("calendar.badge.plus");
    if (toolName.contains(QLatin1String("EMAIL")) || toolName.contains(QLatin1String("GMAIL"))
        || toolName.contains(QLatin1String("OUTLOOK")))
        return QStringLiteral("envelope.fill");
    return QStringLiteral("checkmark.shield.fill");
}

QStringList ToolApprovalDisplay::orderedArgumentKeys(const QJsonObject &arguments)
{
    QStringList keys;
    for (const char *key : preferredArgumentKeys) {
        if (arguments.contains(QLatin1String(key)))
            keys << QString::fromLatin1(key);
    }
    QStringList others;
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        if (!keys.contains(it.key()))
            others << it.key();
    }
    // Code-point order, upper case first.
    std::sort(others.begin(), others.end(), [](const QString &a, const QString &b) { return a.compare(b) < 0; });
    return keys + others;
}

QList<ToolApprovalArgument> ToolApprovalDisplay::argumentsFrom(const QJsonObject &arguments)
{
    QList<ToolApprovalArgument> rows;
    for (const QString &key : orderedArgumentKeys(arguments))
        rows.append({ QUuid::createUuid(), argumentLabel(key), argumentValue(arguments.value(key)) });
    return rows;
}

QString editedEmailInputJSON(
    const QString &inputJSONString, const QString &recipients, const QString &subject, const QString &body)
{
    QJsonObject input = parseToolInput(inputJSONString);
    const QStringList addresses = splitRecipients(recipients);
    if (std::optional<QJsonObject> entry = firstToolEntry(input)) {
        const QJsonValue slug = entry->value(QLatin1String("tool_slug"));
        const QJsonValue argumentValue = entry->value(QLatin1String("arguments"));
        QJsonObject arguments = argumentValue.isObject() ? argumentValue.toObject() : QJsonObject();
        fillEmail(arguments, slug.isString() ? slug.toString() : QString(), addresses, subject, body);
        entry->insert(QStringLiteral("arguments"), arguments);
        QJsonArray tools = input.value(QLatin1String("tools")).toArray();
        tools.replace(0, *entry);
        input.insert(QStringLiteral("tools"), tools);
    } else {
        fillEmail(input, QString(), addresses, subject, body);
    }
    // QJsonObject keeps its keys sorted, so the compact text has them sorted too.
    return QString::fromUtf8(QJsonDocument(input).toJson(QJsonDocument::Compact));
}

QStringList splitRecipients(const QString &text)
{
    QStringList addresses;
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            addresses << trimmed;
    }
    return addresses;
}

QStringList emailRecipients(const QJsonObject &arguments)
{
    const QJsonValue to = arguments.value(QLatin1String("to"));
    if (to.isString())
        return splitRecipients(to.toString());
    QStringList recipients;
    const QJsonValue recipient = arguments.value(QLatin1String("recipient_email"));
    if (recipient.isString() && !recipient.toString().trimmed().isEmpty())
        recipients << recipient.toString();
    const QJsonValue extra = arguments.value(QLatin1String("extra_recipients"));
    if (extra.isArray()) {
        const QJsonArray array = extra.toArray();
        const bool allStrings
            = std::all_of(array.begin(), array.end(), [](const QJsonValue &v) { return v.isString(); });
        if (allStrings) {
            for (const QJsonValue &value : array)
                recipients << value.toString();
        }
    }
    return recipients;
}

std::optional<EmailFields> emailFields(const ToolApproval &approval)
{
    const QJsonObject input = parseToolInput(approval.inputJSONString);
    const std::optional<UnwrappedToolInput> unwrapped = unwrapToolInput(input);
    const QString toolName = unwrapped ? unwrapped->toolSlug : approval.toolName;
    if (!isEmailSendTool(toolName))
        return std::nullopt;
    const QJsonObject &arguments = unwrapped ? unwrapped->arguments : input;
    const QJsonValue subject = arguments.value(QLatin1String("subject"));
    const QJsonValue body = arguments.value(QLatin1String("body"));
    return EmailFields { emailRecipients(arguments).join(QStringLiteral(", ")),
        subject.isString() ? subject.toString() : QString(), body.isString() ? body.toString() : QString() };
}

} // namespace lirwen
