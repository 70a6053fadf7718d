/*
 * Plays a WAV, WAVE-extensible or RF64 file on the default ALSA device. libsndfile decodes it to
 * interleaved 16-bit samples, which are written in blocks of 4096 frames until the file ends. The
 * device is then drained. Both handles are closed by their owning unique_ptrs on every return.
 */
#include <alsa/asoundlib.h>
#include <sndfile.h>

#include <memory>
#include <vector>

#include "fileutil/Fenlu32.h"

namespace {

bool isWave(const SF_INFO& info) {
  const int type = info.format & SF_FORMAT_TYPEMASK;
  return type == SF_FORMAT_WAV || type == SF_FORMAT_WAVEX || type == SF_FORMAT_RF64;
}

// Writes all frames, recovering from underruns.
bool writeFrames(snd_pcm_t* pcm, const short* data, snd_pcm_uframes_t frames, int channels) {
  while (frames > 0) {
    snd_pcm_sframes_t n = snd_pcm_writei(pcm, data, frames);
    if (n < 0) {
      // With silent set, snd_pcm_recover prepares the device again after an underrun or suspend,
      // and the same block is then retried.
      if (snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0) return false;
      continue;
    }
    // n counts frames, so the pointer moves n times the channel count in samples.
    data += n * channels;
    frames -= static_cast<snd_pcm_uframes_t>(n);
  }
  return true;
}

}  // namespace

int32_t PLAY_WAVE(const char* file) {
  if (file == nullptr || *file == '\0') return 0;
  SF_INFO info{};
  std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> sound(sf_open(file, SFM_READ, &info), sf_close);
  if (!sound || !isWave(info) || info.channels <= 0 || info.samplerate <= 0) return 0;

  snd_pcm_t* raw = nullptr;
  if (snd_pcm_open(&raw, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return 0;
  std::unique_ptr<snd_pcm_t, int (*)(snd_pcm_t*)> pcm(raw, snd_pcm_close);
  // Lets ALSA resample in software when the device lacks the file's rate, with up to half a second
  // of latency.
  if (snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                         static_cast<unsigned>(info.channels), static_cast<unsigned>(info.samplerate), 1, 500000) < 0)
    return 0;

  constexpr sf_count_t kFrames = 4096;
  std::vector<short> buffer(static_cast<size_t>(kFrames * info.channels));
  for (;;) {
    const sf_count_t got = sf_readf_short(sound.get(), buffer.data(), kFrames);
    if (got <= 0) break;
    if (!writeFrames(pcm.get(), buffer.data(), static_cast<snd_pcm_uframes_t>(got), info.channels)) return 0;
  }
  // A read error also ends the loop, so it is told apart from the end of the file here.
  if (sf_error(sound.get()) != SF_ERR_NO_ERROR) return 0;
  // Returns when the last sample has been played.
  return snd_pcm_drain(pcm.get()) < 0 ? 0 : -1;
}
