/*
 * Turns WAV bytes or a sound file into a sound the pet can play again and again. Both makers ask
 * for an audio output first and give null without one; fromWav also gives null when pcm() cannot
 * read the bytes. The sound is bound to the output that was the default when it was made, and
 * play() starts it from the beginning even while it is still sounding.
 */
#include "pet/qt/QtPetSound.h"

#include "storage/Log.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

#include <cstring>

namespace pelorix::QtPetSounds {

namespace {

// Reads four bytes, lowest first: 44 AC 00 00 gives 0xAC44, which is 44100. Each byte is widened
// before its shift, since a byte shifted by 24 as an int could run into the sign bit. The caller
// checks that at + 3 is inside the data.
std::uint32_t word(const std::vector<std::uint8_t>& d, std::size_t at) {
    return std::uint32_t(d[at]) | std::uint32_t(d[at + 1]) << 8 | std::uint32_t(d[at + 2]) << 16 |
           std::uint32_t(d[at + 3]) << 24;
}
std::uint16_t half(const std::vector<std::uint8_t>& d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | d[at + 1] << 8);
}
bool tag(const std::vector<std::uint8_t>& d, std::size_t at, const char* name) {
    return std::memcmp(d.data() + at, name, 4) == 0;
}

class SinkSound final : public PetSound {
  public:
    SinkSound(const QAudioDevice& device, Pcm pcm) {
        QAudioFormat format;
        format.setSampleRate(pcm.rate);
        format.setChannelCount(pcm.channels);
        format.setSampleFormat(QAudioFormat::Int16);
        // A copy of the samples, so the sound does not depend on the vector it was made from.
        data_ = QByteArray(reinterpret_cast<const char*>(pcm.samples.data()), static_cast<qsizetype>(pcm.samples.size()));
        buffer_.setData(data_);
        sink_ = std::make_unique<QAudioSink>(device, format);
    }
    ~SinkSound() override { sink_->stop(); }
    float volume() const override { return level_; }
    void setVolume(float level) override {
        // Kept here so that volume() gives back exactly what was set, and 1 before that.
        level_ = level;
        sink_->setVolume(level);
    }
    void play() override {
        // The sink stops reading before its buffer is closed. Opening the buffer again puts it
        // back at position 0, which is what makes a second play() start over.
        sink_->stop();
        buffer_.close();
        buffer_.open(QIODevice::ReadOnly);
        sink_->start(&buffer_);
    }
    void stop() override { sink_->stop(); }
    bool playing() const override {
        // Turns false once the sink has read the last of the buffer, or when it is stopped.
        return sink_->state() == QAudio::ActiveState && buffer_.isOpen() && !buffer_.atEnd();
    }

  private:
    QByteArray data_;
    QBuffer buffer_;
    // Declared after the buffer it reads from, so it is destroyed first.
    std::unique_ptr<QAudioSink> sink_;
    float level_ = 1;
};

class PlayerSound final : public PetSound {
  public:
    PlayerSound(const QAudioDevice& device, const std::filesystem::path& file) : output_(device) {
        player_.setAudioOutput(&output_);
        player_.setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    }
    float volume() const override { return output_.volume(); }
    void setVolume(float level) override { output_.setVolume(level); }
    void play() override {
        player_.stop();
        player_.setPosition(0);
        player_.play();
    }
    void stop() override { player_.stop(); }
    bool playing() const override { return player_.playbackState() == QMediaPlayer::PlayingState; }
    bool failed() const { return player_.error() != QMediaPlayer::NoError; }

  private:
    // Declared before the player that plays into it, so it outlives the player.
    QAudioOutput output_;
    QMediaPlayer player_;
};

} // namespace

std::optional<Pcm> pcm(const std::vector<std::uint8_t>& wav) {
    if (wav.size() < 12 || !tag(wav, 0, "RIFF") || !tag(wav, 8, "WAVE")) return std::nullopt;
    std::optional<Pcm> out;
    bool format = false;
    std::size_t at = 12;
    // Walks the chunks, each with a 4-byte name, a 4-byte size and a body. A 16-byte "fmt " chunk
    // at 12 has its body at 20, so the next chunk starts at 36 and its body at 44.
    while (at + 8 <= wav.size()) {
        const std::size_t size = word(wav, at + 4);
        const std::size_t body = at + 8;
        // The loop's condition keeps body within the data, so the subtraction cannot wrap; adding
        // size to body instead might overflow where size_t is 32 bits.
        if (size > wav.size() - body) return std::nullopt;
        if (tag(wav, at, "fmt ") && size >= 16) {
            // PCM, 16 bits a sample.
            if (half(wav, body) != 1 || half(wav, body + 14) != 16) return std::nullopt;
            out = Pcm{static_cast<int>(word(wav, body + 4)), half(wav, body + 2), {}};
            format = true;
        } else if (tag(wav, at, "data") && format) {
            if (out->rate <= 0 || out->channels <= 0) return std::nullopt;
            out->samples.assign(wav.begin() + static_cast<std::ptrdiff_t>(body),
                                wav.begin() + static_cast<std::ptrdiff_t>(body + size));
            return out;
        }
        // Chunks start on even offsets: a body of 5 bytes at 44 is followed by a pad byte, and the
        // next chunk is at 50. Unknown chunks, and a "data" chunk before the format is known, are
        // passed over here.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

// Asks for the default output on every call, so sounds made after one is plugged in are real ones.
bool audible() {
    static bool told = false;
    if (!QMediaDevices::defaultAudioOutput().isNull()) return true;
    if (!told) {
        told = true;
        Log::note(Log::Category::settings, "no audio output: the pet stays silent");
    }
    return false;
}

std::shared_ptr<PetSound> fromWav(const std::vector<std::uint8_t>& wav) {
    if (!audible()) return nullptr;
    auto samples = pcm(wav);
    if (!samples) return nullptr;
    return std::make_shared<SinkSound>(QMediaDevices::defaultAudioOutput(), std::move(*samples));
}

std::shared_ptr<PetSound> fromFile(const std::filesystem::path& file) {
    if (!audible()) return nullptr;
    auto sound = std::make_shared<PlayerSound>(QMediaDevices::defaultAudioOutput(), file);
    if (sound->failed()) return nullptr;
    return sound;
}

} // namespace pelorix::QtPetSounds
