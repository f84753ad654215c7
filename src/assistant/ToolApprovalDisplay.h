#pragma once

#include "backend/ToolApproval.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace lirwen {

// One labelled argument row of an approval card.
struct ToolApprovalArgument {
    QUuid id = QUuid::createUuid();
    QString label;
    QString value;
};

// What the approval card shows of a tool approval: its title, symbol and argument rows.
struct ToolApprovalDisplay {
    QString title;
    QString subtitle; // the tool name the title was made from
    QString systemImage;
    QList<ToolApprovalArgument> arguments;
    bool isEmailSend = false;

    static ToolApprovalDisplay fromApproval(const ToolApproval &approval);

    static QString titleFor(const QString &toolName);
    static QString systemImageFor(const QString &toolName);
    static QStringList orderedArgumentKeys(const QJsonObject &arguments);
    static QList<ToolApprovalArgument> argumentsFrom(const QJsonObject &arguments);
};

// The tool input as an object; the empty object for text that is not a JSON object.
QJsonObject parseToolInput(const QString &inputJSONString);

struct UnwrappedToolInput {
    QString toolSlug;
    QJsonObject arguments;
};
// The first entry of a wrapped input's "tools" array; none for the flat form.
std::optional<UnwrappedToolInput> unwrapToolInput(const QJsonObject &input);

// The input with the card's edited recipients, subject and body written in, as compact JSON
// with sorted keys.
QString editedEmailInputJSON(
    const QString &inputJSONString, const QString &recipients, const QString &subject, const QString &body);

// The To text's addresses: split at ",", trimmed, blanks dropped.
QStringList splitRecipients(const QString &text);
QStringList emailRecipients(const QJsonObject &arguments);

struct EmailFields {
    QString recipients; // joined with ", "
    QString subject;
    QString body;
};
// The editable fields of an e-mail send; none for every other tool.
std::optional<EmailFields> emailFields(const ToolApproval &approval);

} // namespace lirwen
