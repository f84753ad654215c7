#include "updates/SoftwareUpdateWindowModel.h"

namespace lirwen {

SoftwareUpdateWindowModel::SoftwareUpdateWindowModel(QString currentVersion, QObject *parent)
    : QObject(parent)
    , m_currentVersion(std::move(currentVersion))
{
}

QString SoftwareUpdateWindowModel::title() const
{
    switch (m_state) {
    case State::Checking:
        return QStringLiteral("Checking for updates…");
    case State::UpToDate:
        return QStringLiteral("You're up to date!");
    case State::Available:
        return QStringLiteral("A new version of Pelko is available!");
    case State::Error:
        return QStringLiteral("Update Error");
    }
    return {};
}

QString SoftwareUpdateWindowModel::message() const
{
    switch (m_state) {
    case State::Checking:
        return QString();
    case State::UpToDate:
        return QStringLiteral("Pelko %1 is currently the newest version available.").arg(m_currentVersion);
    case State::Available:
        return QStringLiteral("Pelko %1 is now available (you have %2). It has been downloaded and verified; "
                              "install it from the download folder.")
            .arg(m_availableVersion, m_currentVersion);
    case State::Error:
        return m_error;
    }
    return {};
}

void SoftwareUpdateWindowModel::showChecking()
{
    set(State::Checking);
}

void SoftwareUpdateWindowModel::showUpToDate()
{
    set(State::UpToDate);
}

void SoftwareUpdateWindowModel::showAvailable(const QString &version, const QString &notes, const QString &downloadPath)
{
    m_availableVersion = version;
    m_notes = notes;
    m_downloadPath = downloadPath;
    set(State::Available);
}

void SoftwareUpdateWindowModel::showError(const QString &message)
{
    m_error = message;
    set(State::Error);
}

void SoftwareUpdateWindowModel::set(State state)
{
    m_state = state;
    emit changed();
}

} // namespace lirwen
