/*
 * Tests PLAY_WAVE against a temporary ALSA configuration that sets up either a recording default
 * device or no device at all. A 16-bit stereo WAV tone written with libsndfile must reach the
 * device byte for byte. Missing, fake, AIFF, empty and null names, and a missing device, all give
 * 0.
 */
#include <sndfile.h>
#include <stdlib.h>

#include <cmath>
#include <vector>

#include "TempDir.h"
#include "fileutil/Fenlu32.h"

namespace {

// ALSA reads its whole configuration from ALSA_CONFIG_PATH, so each test chooses the
// default device: none at all, or one that writes the played samples to a file.
class PlayWaveTest : public TempDirTest {
 protected:
  void TearDown() override {
    // Unset first, so later tests do not read a configuration from a directory that is about to be
    // removed.
    unsetenv("ALSA_CONFIG_PATH");
    TempDirTest::TearDown();
  }

  void useDevice(const std::string& config) {
    write("alsa.conf", config);
    setenv("ALSA_CONFIG_PATH", path("alsa.conf").c_str(), 1);
  }
  void useRecordingDevice() {
    // The file plugin copies every sample sent to the default PCM into played.raw and passes the
    // samples on to a null device.
    useDevice("pcm.!default {\n type file\n slave.pcm { type null }\n file \"" + path("played.raw") +
              "\"\n format raw\n}\n");
  }

  // A short 16-bit stereo tone; gives its samples.
  std::vector<short> writeSound(const std::string& name, int format) {
    std::vector<short> samples;
    for (int i = 0; i < 4000; ++i) {
      // The left channel is a sine and the right a falling ramp, so a swapped or reordered frame
      // changes the bytes.
      samples.push_back(static_cast<short>(10000 * std::sin(i * 0.05)));
      samples.push_back(static_cast<short>(-i));
    }
    SF_INFO info{};
    info.samplerate = 16000;
    info.channels = 2;
    info.format = format | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path(name).c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    // The count is in frames: 8000 interleaved shorts make 4000 stereo frames.
    sf_writef_short(f, samples.data(), static_cast<sf_count_t>(samples.size() / 2));
    sf_close(f);
    return samples;
  }
};

TEST_F(PlayWaveTest, PlaysAWaveFileToTheEnd) {
  useRecordingDevice();
  const std::vector<short> samples = writeSound("ding.wav", SF_FORMAT_WAV);

  EXPECT_EQ(PLAY_WAVE("ding.wav"), -1);

  const std::string played = read("played.raw");
  // 4000 frames of two 16-bit channels are 16000 bytes, so the whole tone must arrive.
  ASSERT_EQ(played.size(), samples.size() * sizeof(short));
  EXPECT_EQ(played, std::string(reinterpret_cast<const char*>(samples.data()), played.size()));
}

TEST_F(PlayWaveTest, NothingToPlayGivesFalse) {
  useRecordingDevice();
  write("text.wav", "RIFF but not really a sound");
  writeSound("sound.aiff", SF_FORMAT_AIFF);
  for (const char* file : {"missing.wav", "text.wav", "sound.aiff", ""}) EXPECT_EQ(PLAY_WAVE(file), 0) << file;
  EXPECT_EQ(PLAY_WAVE(nullptr), 0);
  EXPECT_FALSE(exists("played.raw"));
}

TEST_F(PlayWaveTest, NoSoundDeviceGivesFalse) {
  useDevice("# no devices\n");
  writeSound("ding.wav", SF_FORMAT_WAV);
  EXPECT_EQ(PLAY_WAVE("ding.wav"), 0);
}

}  // namespace
