// pelko-history-context --text T [--delete-before N] [--sent-context S]
//     [--edit-target X --edit-replacement Y [--edit-suffix Z]] [--original O]
// How a processed dictation is kept in the history with the text around it, printed as one
// JSON object: the five fields of the representation (absent ones as null), and the styled
// texts of the formatted mode ("formattedSpans") and of the original mode ("originalSpans",
// of O, T when not given). Usage errors exit with 2.
#include "ToolSupport.h"
#include "dictation/DictationInsertionFormatting.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QTextStream>

namespace {

using lirwen::DictationInsertionFormatting;
using lirwen::HistoryText;
using lirwen::HistoryTextStyle;

QString styleName(HistoryTextStyle style)
{
    switch (style) {
    case HistoryTextStyle::Plain:
        return QStringLiteral("plain");
    case HistoryTextStyle::Secondary:
        return QStringLiteral("secondary");
    case HistoryTextStyle::Seam:
        return QStringLiteral("seam");
    case HistoryTextStyle::PlusMarker:
        return QStringLiteral("plusMarker");
    }
    return {};
}

QJsonArray spans(const HistoryText &text)
{
    QJsonArray array;
    for (const auto &span : text)
        array.append(
            QJsonObject { { QStringLiteral("text"), span.text }, { QStringLiteral("style"), styleName(span.style) } });
    return array;
}

QJsonValue optional(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

int usage(const QString &problem)
{
    QTextStream(stderr) << "pelko-history-context: " << problem << "\n"
                        << "usage: pelko-history-context --text T [--delete-before N] [--sent-context S] "
                           "[--edit-target X --edit-replacement Y [--edit-suffix Z]] [--original O]\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption text(
        QStringLiteral("text"), QStringLiteral("The formatted dictation."), QStringLiteral("T"));
    const QCommandLineOption deleteBefore(QStringLiteral("delete-before"),
        QStringLiteral("The backend's deletion before the caret."), QStringLiteral("N"));
    const QCommandLineOption sent(QStringLiteral("sent-context"),
        QStringLiteral("The text before the caret that was sent."), QStringLiteral("S"));
    const QCommandLineOption target(
        QStringLiteral("edit-target"), QStringLiteral("The edit's target."), QStringLiteral("X"));
    const QCommandLineOption replacement(
        QStringLiteral("edit-replacement"), QStringLiteral("The edit's replacement."), QStringLiteral("Y"));
    const QCommandLineOption suffix(
        QStringLiteral("edit-suffix"), QStringLiteral("The text after the edit's target."), QStringLiteral("Z"));
    const QCommandLineOption original(
        QStringLiteral("original"), QStringLiteral("The verbatim transcript."), QStringLiteral("O"));
    parser.addOptions({ text, deleteBefore, sent, target, replacement, suffix, original });
    if (!parser.parse(app.arguments()))
        return usage(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return usage(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));
    if (!parser.isSet(text))
        return usage(QStringLiteral("--text is required"));

    std::optional<qint64> deletion;
    if (parser.isSet(deleteBefore)) {
        bool ok = false;
        deletion = parser.value(deleteBefore).toLongLong(&ok);
        if (!ok)
            return usage(QStringLiteral("--delete-before takes an integer"));
    }
    std::optional<lirwen::RetroactiveEditPayload> edit;
    if (parser.isSet(target) || parser.isSet(replacement) || parser.isSet(suffix)) {
        if (!parser.isSet(target) || !parser.isSet(replacement))
            return usage(QStringLiteral("an edit needs --edit-target and --edit-replacement"));
        edit = lirwen::RetroactiveEditPayload { parser.value(target), parser.value(replacement), parser.value(suffix) };
    }
    const std::optional<QString> sentContext = lirwen::optionValue(parser, sent);

    const QString dictated = parser.value(text);
    const auto h = DictationInsertionFormatting::historyRepresentation(dictated, deletion, edit, sentContext);
    const QString originalText = parser.isSet(original) ? parser.value(original) : dictated;
    lirwen::printJSONLine({
        { QStringLiteral("connectedPrecedingText"), optional(h.connectedPrecedingText) },
        { QStringLiteral("connectedDeletedText"), optional(h.connectedDeletedText) },
        { QStringLiteral("connectedSeamText"), optional(h.connectedSeamText) },
        { QStringLiteral("connectedFollowingText"), optional(h.connectedFollowingText) },
        { QStringLiteral("text"), h.text },
        { QStringLiteral("formattedSpans"),
            spans(DictationInsertionFormatting::connectedAttributedText(
                h.connectedPrecedingText, h.connectedSeamText, h.connectedFollowingText, h.text)) },
        { QStringLiteral("originalSpans"),
            spans(DictationInsertionFormatting::emphasizedAttributedText(
                h.connectedPrecedingText, h.connectedDeletedText, h.connectedFollowingText, originalText)) },
    });
    return 0;
}
