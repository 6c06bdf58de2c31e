/*
 * Writes the game's samples straight into a running QAudioSink. m_device is set only if the sink
 * started, and while it is null play() does nothing, so callers need not ask whether there is
 * sound.
 */
#include "ui/play/GameAudio.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <algorithm>

namespace talvik::ui::play {

namespace {
// Two 16-bit samples, left and right.
constexpr int kBytesPerFrame = 4;
// About a tenth of a second between the game and the speaker.
constexpr int kBufferFrames = GameAudio::kSampleRate / 10;
}  // namespace

GameAudio::GameAudio(QObject* parent) : GameAudio(QMediaDevices::defaultAudioOutput(), parent) {}

GameAudio::GameAudio(const QAudioDevice& output, QObject* parent) : QObject(parent) {
    if (output.isNull()) return;
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!output.isFormatSupported(format)) return;
    m_sink = std::make_unique<QAudioSink>(output, format);
    // Must be set before start() to take effect: 4800 pairs, or 19200 bytes.
    m_sink->setBufferSize(kBufferFrames * kBytesPerFrame);
    m_device = m_sink->start();
    if (!m_device) m_sink.reset();
}

GameAudio::~GameAudio() {
    if (m_sink) m_sink->stop();
}

void GameAudio::play(const std::int16_t* interleaved, int frames) {
    if (!m_device) return;
    qint64 bytes = std::min<qint64>(qint64(frames) * kBytesPerFrame, m_sink->bytesFree());
    // With 1002 bytes free, 1000 are written, which is 250 pairs.
    bytes -= bytes % kBytesPerFrame;  // whole pairs only, or left and right swap
    if (bytes > 0) m_device->write(reinterpret_cast<const char*>(interleaved), bytes);
}

void GameAudio::setMuted(bool muted) {
    m_muted = muted;
    // Only the volume changes; the samples are still played, so unmuting joins the game at its
    // current moment.
    if (m_sink) m_sink->setVolume(muted ? 0.0 : 1.0);
}

void GameAudio::suspend() {
    if (!m_sink || m_suspended) return;
    m_sink->suspend();
    m_suspended = true;
}

void GameAudio::resume() {
    if (!m_sink || !m_suspended) return;
    m_sink->resume();
    m_suspended = false;
}

}  // namespace talvik::ui::play
