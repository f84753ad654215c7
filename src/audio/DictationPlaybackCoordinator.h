#pragma once

#include <QPointer>
#include <QUuid>
#include <optional>

namespace lirwen {

class DictationAudioPlayer;

// Lets one history row play at a time: activating a player stops the one that played.
// GUI thread only.
class DictationPlaybackCoordinator final {
public:
    static DictationPlaybackCoordinator &shared();

    void activate(DictationAudioPlayer *player, const QUuid &id);
    void deactivate(const QUuid &id);

    DictationAudioPlayer *activePlayer() const { return m_activePlayer; }
    std::optional<QUuid> activeID() const { return m_activeID; }

private:
    QPointer<DictationAudioPlayer> m_activePlayer;
    std::optional<QUuid> m_activeID;
};

} // namespace lirwen
