#include "support/FakeWavPlayer.h"

#include "platform/WavFile.h"
#include "platform/WavPlayerError.h"

namespace lirwen::test {

FakeWavPlayer::FakeWavPlayer(const QByteArray &wav, std::shared_ptr<FakeWavPlayerScript> script)
    : m_script(std::move(script))
    , m_wav(wav)
{
    QString reason;
    const auto layout = WavFile::layoutOf(wav, &reason);
    if (!layout)
        throw WavPlayerError::unsupportedData(reason);
    const qint64 bytesPerFrame = qint64(layout->channelCount) * (layout->bitsPerSample / 8);
    if (bytesPerFrame > 0)
        m_duration = double(layout->dataLength / bytesPerFrame) / layout->sampleRate;
    ++m_script->m_created;
    m_script->m_events.append(QStringLiteral("create"));
    m_script->m_players.append(this);
}

FakeWavPlayer::~FakeWavPlayer()
{
    m_script->m_players.removeAll(this);
}

bool FakeWavPlayer::play()
{
    m_script->m_events.append(QStringLiteral("play"));
    if (!m_script->playSucceeds)
        return false;
    m_playing = true;
    return true;
}

void FakeWavPlayer::pause()
{
    m_script->m_events.append(QStringLiteral("pause"));
    m_playing = false;
}

void FakeWavPlayer::stop()
{
    m_script->m_events.append(QStringLiteral("stop"));
    m_playing = false;
}

void FakeWavPlayer::setCurrentTime(double seconds)
{
    m_script->m_events.append(QStringLiteral("seek:%1").arg(seconds));
    m_position = seconds;
}

void FakeWavPlayer::advance(double seconds)
{
    if (m_playing)
        m_position = std::min(m_duration, m_position + seconds);
}

void FakeWavPlayer::finish()
{
    m_playing = false;
    m_position = m_duration;
    if (onFinished)
        onFinished();
}

WavPlayerFactory FakeWavPlayer::factory(std::shared_ptr<FakeWavPlayerScript> script)
{
    return [script](const QByteArray &wav) -> std::unique_ptr<WavPlayer> {
        if (script->failCreation)
            throw WavPlayerError::noOutputDevice();
        return std::make_unique<FakeWavPlayer>(wav, script);
    };
}

} // namespace lirwen::test
