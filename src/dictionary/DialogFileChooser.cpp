#include "dictionary/DialogFileChooser.h"

namespace lirwen {

DialogFileChooser::DialogFileChooser(QObject *parent)
    : QObject(parent)
{
}

void DialogFileChooser::choose(const FileChoiceRequest &request, std::function<void(std::optional<QString>)> done)
{
    finish(std::nullopt); // a panel still open counts as cancelled
    m_request = request;
    m_done = std::move(done);
    emit requestChanged();
    emit chooseRequested();
}

QStringList DialogFileChooser::nameFilters() const
{
    QStringList filters;
    for (const QString &patterns : m_request.nameFilters)
        filters << QStringLiteral("Comma-separated text (%1)").arg(patterns);
    return filters;
}

QUrl DialogFileChooser::startFolder() const
{
    return m_request.startFolder.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_request.startFolder);
}

void DialogFileChooser::accept(const QUrl &url)
{
    finish(url.isLocalFile() ? std::optional(url.toLocalFile()) : std::nullopt);
}

void DialogFileChooser::cancel()
{
    finish(std::nullopt);
}

void DialogFileChooser::finish(std::optional<QString> path)
{
    if (auto done = std::exchange(m_done, nullptr))
        done(std::move(path));
}

} // namespace lirwen
