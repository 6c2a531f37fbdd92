/*
 * Builds sound effects as buffers of float samples and packs them into WAV bytes in memory. A Mix
 * is created with a fixed length, voices add themselves into it at start times given in seconds,
 * and EncodeWav clamps the sum and turns it into 16-bit samples. Register stores a path and a
 * maker function for each sound, so a Mix exists only while its sound is being made. Voices that
 * overlap are summed, so their amplitudes must be chosen together to stay clear of the clamp.
 */
#include "art/SoundGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Resources.h"
#include "art/AssetPaths.h"

namespace {
constexpr float Pi = 3.14159265358979f;
constexpr float Rate = static_cast<float>(SoundGenerator::SampleRate);

class Mix {
public:
    // The length is fixed here, and voices that run past it are cut off; one second gives 22050
    // samples.
    explicit Mix(float seconds) : samples_(static_cast<size_t>(seconds * Rate), 0.f) {}

    // A sine that starts at `at` seconds and dies away with time constant `decay`.
    void Ping(float at, float frequency, float amplitude, float decay, float length) {
        // After `decay` seconds about 37% of the amplitude is left. Nothing fades the cut at
        // `length`, so `length` should span several decays: 0.25 s with a decay of 0.08 ends at
        // about 4%.
        Each(at, length, [&](float t) { return amplitude * std::sin(2.f * Pi * frequency * t) * std::exp(-t / decay); });
    }

    // A sine whose pitch slides from `from` to `to` Hz.
    void Slide(float at, float from, float to, float amplitude, float length) {
        float phase = 0.f;
        Each(at, length, [&](float t) {
            const float progress = t / length;
            // The phase is summed step by step because the pitch changes. Multiplying the current
            // pitch by t instead would make the slide go twice as far: 180 to 90 Hz would end at 0
            // Hz.
            phase += 2.f * Pi * (from + (to - from) * progress) / Rate;
            return amplitude * std::sin(phase) * (1.f - progress);
        });
    }

    // Noise smoothed by a one-pole low-pass (smaller `smoothing`, duller), under an envelope that
    // rises over `rise` seconds and then falls to silence.
    void Swish(float at, float amplitude, float smoothing, float rise, float length) {
        float level = 0.f;
        Each(at, length, [&](float t) {
            // The filter carries `level` from one sample to the next, so it relies on Each calling
            // the voice once per sample, in order.
            level += smoothing * (NextNoise() - level);
            // With a rise of 0.015 and a length of 0.13, the envelope peaks at 0.015 s and is back
            // to one half at 0.0725 s. `rise` must be shorter than `length`.
            const float envelope = t < rise ? t / rise : 1.f - (t - rise) / (length - rise);
            return amplitude * level * envelope;
        });
    }

    void Click(float at, float amplitude, float pitch) {
        // The partials are not whole multiples of the pitch, which sounds like a knock rather than
        // a note. Each gets a third of the amplitude, so together they stay within it.
        for (float partial : {1.f, 1.47f, 1.91f}) Ping(at, pitch * partial, amplitude / 3.f, 0.008f, 0.05f);
        Swish(at, amplitude * 0.6f, 0.9f, 0.001f, 0.006f);
    }

    const std::vector<float>& Samples() const { return samples_; }

private:
    // Calls `voice` with the time since the voice's own start, not since the start of the mix.
    // `at` must not be negative, as it becomes an unsigned index.
    template <typename Voice>
    void Each(float at, float length, Voice voice) {
        const size_t start = static_cast<size_t>(at * Rate);
        const size_t count = static_cast<size_t>(length * Rate);
        for (size_t i = 0; i < count && start + i < samples_.size(); ++i) {
            samples_[start + i] += voice(static_cast<float>(i) / Rate);
        }
    }

    // A fixed sequence, so every run makes the same sounds.
    float NextNoise() {
        seed_ = seed_ * 1664525u + 1013904223u;
        // Dropping the weak low 8 bits leaves 24, which a float holds exactly. Dividing by 2^23
        // gives 0 to just under 2, so the result runs from -1 to just under 1.
        return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 23) - 1.f;
    }

    std::vector<float> samples_;
    uint32_t seed_ = 12345u;
};

// WAV numbers are little-endian, so the low byte goes first whatever the machine's own order:
// 0x1234 is written as 34 12.
void Put16(std::string& out, uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void Put32(std::string& out, uint32_t value) {
    Put16(out, static_cast<uint16_t>(value & 0xFFFF));
    Put16(out, static_cast<uint16_t>(value >> 16));
}
}  // namespace

std::string SoundGenerator::EncodeWav(const std::vector<float>& samples) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes, hence 36 and not 44. One second of sound has
    // 44100 data bytes, so 44136 is written.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, SampleRate);
    // Bytes per second: one channel of two-byte samples.
    Put32(out, SampleRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (float sample : samples) {
        // Clamping comes first because overlapping voices can pass 1, and a larger value would
        // wrap round in 16 bits. Scaling by 32767 lets both ends fit.
        const auto value = static_cast<int16_t>(std::lround(std::clamp(sample, -1.f, 1.f) * 32767.f));
        Put16(out, static_cast<uint16_t>(value));
    }
    return out;
}

int SoundGenerator::Register(MemoryResources& resources) {
    int count = 0;
    // Each sound is synthesised when it is first loaded.
    auto add = [&](const char* path, Mix (*make)()) {
        // `make` is captured by value, since the stored function runs after this call's parameters
        // are gone. It is a plain function pointer, so the makers below cannot capture anything.
        resources.AddMade(path, [make]() -> std::optional<std::string> { return EncodeWav(make().Samples()); });
        ++count;
    };
    add(AssetPaths::SoundClick, [] {
        Mix click(0.04f);
        click.Click(0.f, 0.6f, 1800.f);
        return click;
    });
    add(AssetPaths::SoundCard, [] {
        Mix card(0.14f);
        card.Swish(0.f, 0.9f, 0.35f, 0.015f, 0.13f);
        return card;
    });
    add(AssetPaths::SoundChips, [] {
        Mix chips(0.30f);
        for (float at : {0.f, 0.05f, 0.09f, 0.16f}) chips.Click(at, 0.5f, 3200.f);
        return chips;
    });
    add(AssetPaths::SoundBet, [] {
        Mix bet(0.16f);
        bet.Click(0.f, 0.6f, 2500.f);
        bet.Click(0.06f, 0.45f, 2700.f);
        return bet;
    });
    add(AssetPaths::SoundFold, [] {
        Mix fold(0.22f);
        fold.Swish(0.f, 0.8f, 0.12f, 0.03f, 0.2f);
        fold.Slide(0.f, 180.f, 90.f, 0.4f, 0.15f);
        return fold;
    });
    add(AssetPaths::SoundWin, [] {
        Mix win(0.80f);
        const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
        for (int i = 0; i < 4; ++i) {
            // Notes start 0.12 s apart and ring for 0.4 s, so they overlap. The last runs from
            // 0.36 to 0.76 s, inside the 0.80 s mix. The quieter octave above dies away sooner.
            win.Ping(i * 0.12f, notes[i], 0.35f, 0.12f, 0.4f);
            win.Ping(i * 0.12f, notes[i] * 2.f, 0.08f, 0.06f, 0.2f);
        }
        return win;
    });
    add(AssetPaths::SoundTimer, [] {
        Mix timer(1.f);
        // The last tick starts at 0.75 s and the buffer lasts a full second, so the quarter-second
        // beat stays even if the sound is repeated end to end.
        for (int i = 0; i < 4; ++i) timer.Ping(i * 0.25f, 1000.f, 0.5f, 0.015f, 0.06f);
        return timer;
    });
    add(AssetPaths::SoundPlayerEntry, [] {
        Mix entry(0.40f);
        entry.Ping(0.f, 880.f, 0.4f, 0.08f, 0.25f);
        entry.Ping(0.12f, 1318.5f, 0.4f, 0.1f, 0.28f);
        return entry;
    });
    return count;
}
