// Writes tarnwick's own alert sounds as 16-bit mono WAV files: every sample is computed here, so the
// app never depends on a platform's or a sound theme's files.
// usage: tarnwick-sound-synthesiser <output folder>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int sampleRate = 44100;
constexpr double twoPi = 2.0 * std::numbers::pi;

struct Sound {
    const char* name;
    double seconds;
    std::function<double(double)> sample; // t in seconds -> amplitude in [-1, 1]
};

double partials(double t, double base, const std::vector<std::pair<double, double>>& ratioAndGain,
                double decay) {
    double sum = 0;
    for (std::size_t i = 0; i < ratioAndGain.size(); ++i) {
        const auto [ratio, gain] = ratioAndGain[i];
        // Higher partials die away faster, as they do on a struck object.
        sum += gain * std::sin(twoPi * base * ratio * t) * std::exp(-t * decay * (1.0 + 0.8 * double(i)));
    }
    return sum;
}

// A short attack ramp so no sound starts with a click.
double attack(double t, double seconds) {
    return t < seconds ? t / seconds : 1.0;
}

const std::vector<Sound>& sounds() {
    static const std::vector<Sound> all = {
        // A struck glass: a bright fundamental with inharmonic overtones ringing out.
        {"Glass", 1.1,
         [](double t) {
             return 0.55 * attack(t, 0.002) *
                    partials(t, 1244.5, {{1.0, 1.0}, {2.32, 0.45}, {4.25, 0.22}, {6.63, 0.1}}, 4.2);
         }},
        // A single clear ping, slightly detuned against itself for a little shimmer.
        {"Ping", 0.7,
         [](double t) {
             const double env = attack(t, 0.003) * std::exp(-t * 6.5);
             return 0.5 * env * (std::sin(twoPi * 1760.0 * t) + 0.35 * std::sin(twoPi * 1764.0 * t));
         }},
        // A pop: a sine whose pitch falls fast under a very short envelope.
        {"Pop", 0.12,
         [](double t) {
             const double f0 = 900.0, f1 = 180.0, k = 40.0;
             // Phase of a frequency falling exponentially from f0 towards f1.
             const double phase = twoPi * (f1 * t + (f0 - f1) * (1.0 - std::exp(-k * t)) / k);
             return 0.8 * attack(t, 0.001) * std::exp(-t * 38.0) * std::sin(phase);
         }},
        // A purr: a low tone with a fast flutter of its loudness, fading in and out.
        {"Purr", 0.9,
         [](double t) {
             const double flutter = 0.55 + 0.45 * std::sin(twoPi * 26.0 * t);
             const double swell = std::sin(std::numbers::pi * t / 0.9);
             const double tone = std::sin(twoPi * 140.0 * t) + 0.4 * std::sin(twoPi * 280.0 * t) +
                                 0.15 * std::sin(twoPi * 420.0 * t);
             return 0.45 * swell * flutter * tone;
         }},
    };
    return all;
}

void putLE(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

std::string wav(const Sound& sound) {
    const int frames = int(sound.seconds * sampleRate);
    const int fade = sampleRate / 100; // 10 ms to silence at the end
    std::string data;
    data.reserve(std::size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        double v = sound.sample(double(i) / sampleRate);
        if (i > frames - fade)
            v *= double(frames - i) / fade;
        v = std::fmax(-1.0, std::fmin(1.0, v));
        putLE(data, std::uint16_t(std::int16_t(std::lround(v * 32767.0))), 2);
    }
    std::string out = "RIFF";
    putLE(out, std::uint32_t(36 + data.size()), 4);
    out += "WAVEfmt ";
    putLE(out, 16, 4);
    putLE(out, 1, 2); // PCM
    putLE(out, 1, 2); // mono
    putLE(out, sampleRate, 4);
    putLE(out, sampleRate * 2, 4);
    putLE(out, 2, 2);
    putLE(out, 16, 2);
    out += "data";
    putLE(out, std::uint32_t(data.size()), 4);
    return out + data;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarnwick-sound-synthesiser <output folder>\n");
        return 64;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const auto& sound : sounds()) {
        const auto path = folder / (std::string(sound.name) + ".wav");
        const auto temporary = folder / (std::string(sound.name) + ".wav.tmp");
        {
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            file << wav(sound);
            if (!file) {
                std::fprintf(stderr, "tarnwick-sound-synthesiser: cannot write %s\n", temporary.c_str());
                return 1;
            }
        }
        std::filesystem::rename(temporary, path, error);
        if (error) {
            std::fprintf(stderr, "tarnwick-sound-synthesiser: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
