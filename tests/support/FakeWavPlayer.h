#pragma once

#include "platform/WavPlayer.h"

#include <QList>
#include <QStringList>
#include <memory>

namespace lirwen::test {

class FakeWavPlayer;

// What every FakeWavPlayer made from it does, and what they were asked; the test moves the
// playing position and ends the sound itself.
class FakeWavPlayerScript {
public:
    bool failCreation = false; // the factory throws WavPlayerError::noOutputDevice
    bool playSucceeds = true;

    int created() const { return m_created; }
    QStringList events() const { return m_events; } // "create", "play", "pause", "stop", "seek:<s>"
    FakeWavPlayer *last() const { return m_players.isEmpty() ? nullptr : m_players.last(); }
    QList<FakeWavPlayer *> players() const { return m_players; }

private:
    friend class FakeWavPlayer;
    int m_created = 0;
    QStringList m_events;
    QList<FakeWavPlayer *> m_players; // the live ones
};

// A player that plays nothing: its duration comes from the WAV header, its position from the test.
class FakeWavPlayer final : public WavPlayer {
public:
    FakeWavPlayer(const QByteArray &wav, std::shared_ptr<FakeWavPlayerScript> script);
    ~FakeWavPlayer() override;

    bool play() override;
    void pause() override;
    void stop() override;
    double currentTime() const override { return m_position; }
    void setCurrentTime(double seconds) override;
    double duration() const override { return m_duration; }

    bool isPlaying() const { return m_playing; }
    QByteArray wav() const { return m_wav; }
    void advance(double seconds); // the sound moves on while playing
    void finish(); // the sound reached its end: calls onFinished

    static WavPlayerFactory factory(std::shared_ptr<FakeWavPlayerScript> script);

private:
    std::shared_ptr<FakeWavPlayerScript> m_script;
    QByteArray m_wav;
    double m_duration = 0.0;
    double m_position = 0.0;
    bool m_playing = false;
};

} // namespace lirwen::test
