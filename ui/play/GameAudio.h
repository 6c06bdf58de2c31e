#pragma once

#include <QObject>
#include <cstdint>
#include <memory>

class QAudioDevice;
class QAudioSink;
class QIODevice;

namespace talvik::ui::play {

// The game's sound on the system's default output, 16-bit stereo. Without an output device, or
// with one that takes no such sound, the game plays silently.
class GameAudio final : public QObject {
public:
    static constexpr int kSampleRate = 48000;

    // On the system's default output.
    explicit GameAudio(QObject* parent = nullptr);
    // On `output`; a null device plays nothing.
    GameAudio(const QAudioDevice& output, QObject* parent);
    ~GameAudio() override;

    bool available() const { return m_device != nullptr; }
    // Hands over stereo pairs; what the output has no room for is dropped, so a slow output
    // never holds the game back.
    void play(const std::int16_t* interleaved, int frames);
    void setMuted(bool muted);
    bool muted() const { return m_muted; }
    void suspend();
    void resume();

private:
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_device = nullptr;
    bool m_muted = false;
    bool m_suspended = false;
};

}  // namespace talvik::ui::play
