/*
 * Tests the libcanberra player by turning ALSA's default device into a file and counting the bytes
 * that land in it. The tests check that known sounds reach the device, that volume zero adds
 * nothing, and that an unknown name fails. A beep plays a bell from a one-sound theme the fixture
 * writes. readWav walks the RIFF chunks of the bundled sounds to check their format and length,
 * and writeSilentWav builds the bell file.
 */
#include "DrevanApp/Platform/Linux/CanberraSoundPlayer.h"

#include "DesktopSession.h"
#include "EventLoopWait.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

using drevan::CanberraSoundPlayer;
using drevan::testing::DesktopSession;
using drevan::testing::runUntil;

namespace {

struct WavFacts {
    bool pcm16 = false;
    int channels = 0;
    int rate = 0;
    std::int64_t dataBytes = 0;
    // The length assumes 16-bit samples: data bytes over two bytes, the channel count and the
    // rate. A missing rate or channel count, as after a failed parse, gives 0.
    double seconds() const {
        return rate > 0 && channels > 0 ? double(dataBytes) / (2.0 * channels * rate) : 0;
    }
};

// Reads size bytes at at as a little-endian number, folding from the last byte down. The bytes
// 0x10 0x27 give 0x2710, which is 10000.
std::uint32_t le(const QByteArray& bytes, int at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | std::uint8_t(bytes.at(at + i));
    return v;
}

// Walks the RIFF chunks of a WAV file as a decoder does, so a malformed file fails here.
WavFacts readWav(const QString& path) {
    QFile file(path);
    WavFacts facts;
    if (!file.open(QIODevice::ReadOnly))
        return facts;
    const QByteArray bytes = file.readAll();
    // Anything not a RIFF/WAVE container gives the default facts, which fail the pcm16 check.
    if (bytes.size() < 12 || bytes.left(4) != "RIFF" || bytes.mid(8, 4) != "WAVE")
        return facts;
    for (int at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const std::uint32_t size = le(bytes, at + 4, 4);
        // A chunk claiming more bytes than remain throws away everything read so far.
        if (at + 8 + qsizetype(size) > bytes.size())
            return WavFacts{};
        if (id == "fmt ") {
            // Offsets count from the chunk header, whose body starts at +8. So +8 is the format
            // tag, where 1 means PCM, and +22 is the body's bits-per-sample field.
            facts.pcm16 = le(bytes, at + 8, 2) == 1 && le(bytes, at + 22, 2) == 16;
            facts.channels = int(le(bytes, at + 10, 2));
            facts.rate = int(le(bytes, at + 12, 4));
        } else if (id == "data") {
            facts.dataBytes = size;
        }
        // Chunks pad to an even length, so an odd size skips one more byte: a 9-byte chunk moves
        // on 8+9+1=18.
        at += 8 + int(size) + int(size % 2);
    }
    return facts;
}

// Writes a mono, 16-bit, 44100 Hz PCM file of zeros: frames*2 data bytes after a 44-byte header.
// The RIFF size is 36 plus the data: 4 for WAVE, 24 for the fmt chunk and 8 for the data header.
void writeSilentWav(const std::string& path, int frames) {
    QByteArray data(frames * 2, '\0');
    QByteArray out = "RIFF";
    auto put = [&out](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    };
    put(36 + data.size(), 4);
    out += "WAVEfmt ";
    // This is a 16-byte fmt body: PCM, one channel, 44100 frames a second, 88200 bytes a second,
    // 2-byte frames and 16 bits.
    put(16, 4), put(1, 2), put(1, 2), put(44100, 4), put(88200, 4), put(2, 2), put(16, 2);
    out += "data";
    put(data.size(), 4);
    out += data;
    std::ofstream(path, std::ios::binary) << out.toStdString();
}

class CanberraSoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* desktop = DesktopSession::current();
        ASSERT_NE(desktop, nullptr);
        // The sink is removed before each test, so every byte counted comes from that test's
        // sounds.
        sink_ = QString::fromStdString(desktop->root() + "/alsa-sink.raw");
        QFile::remove(sink_);
        // ALSA's default device becomes a file: what canberra plays lands in the sink, appended.
        std::ofstream(desktop->home() + "/.asoundrc")
            << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" << sink_.toStdString()
            << "\"\n  format \"raw\"\n  truncate false\n}\n";
        ::setenv("CANBERRA_DRIVER", "alsa", 1);
        // A one-sound theme for the bell, in the test's own data folder.
        const std::string theme = desktop->dataHome() + "/sounds/freedesktop";
        // The theme goes under the desktop's data home, in a freedesktop folder holding one stereo
        // directory with bell.wav.
        std::filesystem::create_directories(theme + "/stereo");
        std::ofstream(theme + "/index.theme")
            << "[Sound Theme]\nName=Test\nDirectories=stereo\n\n[stereo]\nOutputProfile=stereo\n";
        writeSilentWav(theme + "/stereo/bell.wav", bellFrames);
    }

    // Reads 0 while the file doesn't exist, that is, before anything has been played into it.
    qint64 sinkBytes() const { return QFileInfo(sink_).exists() ? QFileInfo(sink_).size() : 0; }

    // At 2 bytes per mono frame, the bell puts 2468 bytes into the sink.
    static constexpr int bellFrames = 1234;
    QString sink_;
};

TEST_F(CanberraSoundPlayerTest, EveryGeneratedSoundIsAShortPcmWav) {
    for (const char* name : {"Glass", "Ping", "Pop", "Purr"}) {
        SCOPED_TRACE(name);
        // TARNWICK_SOUND_FOLDER is pasted at compile time ahead of each sound's file name.
        const WavFacts facts = readWav(QStringLiteral(TARNWICK_SOUND_FOLDER "/%1.wav").arg(name));
        EXPECT_TRUE(facts.pcm16);
        EXPECT_EQ(facts.channels, 1);
        // Each sound must last between 0.05 and 1.5 seconds by its data size.
        EXPECT_GE(facts.seconds(), 0.05);
        EXPECT_LE(facts.seconds(), 1.5);
    }
}

TEST_F(CanberraSoundPlayerTest, PlaysAKnownSoundIntoTheAudioDevice) {
    CanberraSoundPlayer player(TARNWICK_SOUND_FOLDER);
    // Only sample data reaches the raw sink, so Glass's data chunk size is the least the sink must
    // reach.
    const qint64 glassBytes = readWav(TARNWICK_SOUND_FOLDER "/Glass.wav").dataBytes;
    ASSERT_GT(glassBytes, 0);
    EXPECT_TRUE(player.play("Glass", 0.8));
    EXPECT_TRUE(runUntil([&] { return sinkBytes() >= glassBytes; })) << sinkBytes();
}

TEST_F(CanberraSoundPlayerTest, VolumeZeroPlaysNothing) {
    CanberraSoundPlayer player(TARNWICK_SOUND_FOLDER);
    const qint64 popBytes = readWav(TARNWICK_SOUND_FOLDER "/Pop.wav").dataBytes;
    EXPECT_TRUE(player.play("Glass", 0.0));
    // Sounds start in order; once the later Pop is in the device, a Glass would have been before it.
    EXPECT_TRUE(player.play("Pop", 1.0));
    ASSERT_TRUE(runUntil([&] { return sinkBytes() >= popBytes; }));
    // The sink holds exactly Pop's bytes, so the Glass call returned true yet added nothing.
    EXPECT_EQ(sinkBytes(), popBytes);
}

TEST_F(CanberraSoundPlayerTest, AnUnknownNameIsNotFoundAndTheBellRings) {
    CanberraSoundPlayer player(TARNWICK_SOUND_FOLDER);
    // The unknown name returns false and leaves the sink untouched.
    EXPECT_FALSE(player.play("Basso", 0.8));
    EXPECT_EQ(sinkBytes(), 0);
    player.beep();
    // The bell's zero samples come to 2 bytes per frame, 2468 bytes in all.
    EXPECT_TRUE(runUntil([&] { return sinkBytes() >= 2 * bellFrames; })) << sinkBytes();
}

TEST_F(CanberraSoundPlayerTest, WithoutAnAudioDeviceItStaysSilentAndReturns) {
    // The default device now names a hardware card by number, which this test takes to be absent.
    // The test passes if both calls return without hanging or crashing.
    std::ofstream(DesktopSession::current()->home() + "/.asoundrc")
        << "pcm.!default {\n  type hw\n  card 97\n}\n";
    CanberraSoundPlayer player(TARNWICK_SOUND_FOLDER);
    // play still reports true though no device could take the sound.
    EXPECT_TRUE(player.play("Ping", 1.0));
    player.beep();
}

TEST(CanberraSoundPlayerGain, VolumeBecomesDecibels) {
    EXPECT_DOUBLE_EQ(CanberraSoundPlayer::decibels(1.0), 0.0);
    // The results match 20·log10(volume): 0.8 gives about −1.938 and 0.1 gives exactly −20.
    EXPECT_NEAR(CanberraSoundPlayer::decibels(0.8), -1.938, 0.001);
    EXPECT_NEAR(CanberraSoundPlayer::decibels(0.1), -20.0, 1e-9);
}

} // namespace
