// Feeds arbitrary bytes to both readers of stored recordings, the Ogg Opus decoder and the WAV
// reader, and writes what they accept back as a WAV file with its waveform, as playback does.
#include "audio/OggOpusDecoder.h"
#include "audio/OggOpusDecoderError.h"

#include <cstddef>
#include <cstdint>

namespace {

void playBack(const lirwen::DecodedAudio &audio)
{
    const QByteArray wav = lirwen::OggOpusDecoder::makeWAVData(audio.samples, audio.channelCount, audio.sampleRate);
    lirwen::OggOpusDecoder::computeWaveformLevels(64, audio.samples, audio.channelCount);
    lirwen::OggOpusDecoder::decodeWAV(wav);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        playBack(lirwen::OggOpusDecoder::decodeOggOpus(bytes));
    } catch (const lirwen::OggOpusDecoderError &) {
    }
    try {
        playBack(lirwen::OggOpusDecoder::decodeWAV(bytes));
    } catch (const lirwen::OggOpusDecoderError &) {
    }
    return 0;
}
