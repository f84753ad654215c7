#pragma once

#include <QByteArray>
#include <functional>
#include <memory>

namespace lirwen {

// Plays one complete WAV file held in memory. Made from the file's bytes (the factory throws
// WavPlayerError when they cannot be played or no output exists). GUI thread only.
class WavPlayer {
public:
    virtual ~WavPlayer() = default;

    // Starts, or resumes after pause(); false when no sound could be started.
    virtual bool play() = 0;
    virtual void pause() = 0;
    // Ends the sound; the position stays where it was.
    virtual void stop() = 0;
    virtual double currentTime() const = 0; // seconds
    virtual void setCurrentTime(double seconds) = 0;
    virtual double duration() const = 0; // seconds

    // Called on the GUI thread once the last sample has been played.
    std::function<void()> onFinished;
};

using WavPlayerFactory = std::function<std::unique_ptr<WavPlayer>(const QByteArray &wav)>;

} // namespace lirwen
