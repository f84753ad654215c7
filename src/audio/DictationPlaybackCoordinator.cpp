#include "audio/DictationPlaybackCoordinator.h"

#include "audio/DictationAudioPlayer.h"

namespace lirwen {

DictationPlaybackCoordinator &DictationPlaybackCoordinator::shared()
{
    static DictationPlaybackCoordinator coordinator;
    return coordinator;
}

void DictationPlaybackCoordinator::activate(DictationAudioPlayer *player, const QUuid &id)
{
    const QPointer<DictationAudioPlayer> previous = m_activePlayer;
    // The new id first: the old player's own deactivate then finds another id and does nothing.
    m_activeID = id;
    m_activePlayer = player;
    if (previous && previous != player)
        previous->stop();
}

void DictationPlaybackCoordinator::deactivate(const QUuid &id)
{
    if (m_activeID && *m_activeID == id) {
        m_activeID.reset();
        m_activePlayer.clear();
    }
}

} // namespace lirwen
