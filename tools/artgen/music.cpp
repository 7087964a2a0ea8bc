/*
 * Synthesises a short chord loop by adding sine notes into one float buffer, then scales it to
 * 16-bit samples and stores them as a WAV file. Notes are added without limiting, so the level is
 * settled once at the end from the highest peak.
 */
#include "tools/artgen/music.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

namespace tools {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kBar = 3.0f;  // seconds per chord
constexpr int kBars = 4;

float midi_hz(int note) {
  // Equal temperament around note 69 at 440 Hz: note 60 is nine semitones lower, about 261.6 Hz.
  return 440.0f * std::pow(2.0f, (note - 69) / 12.0f);
}

// Adds one note into the loop buffer, wrapping past the end so the loop joins seamlessly.
void add_note(std::vector<float>& buf, float start, float length, int note, float gain,
              float attack, float release, float brightness) {
  const float hz = midi_hz(note);
  const int n = static_cast<int>(buf.size());
  const int s0 = static_cast<int>(start * kMusicRate);
  const int total = static_cast<int>((length + release) * kMusicRate);
  for (int i = 0; i < total; ++i) {
    const float t = static_cast<float>(i) / kMusicRate;
    float env = t < attack ? t / attack : 1.0f;
    // The fade reaches exp(-5), under 1 percent, when the release ends, so cutting the note there
    // is hardly audible.
    if (t > length) env *= std::exp(-(t - length) * 5.0f / release);
    const float ph = kTwoPi * hz * t;
    const float v = std::sin(ph) + brightness * 0.35f * std::sin(2 * ph) +
                    brightness * 0.12f * std::sin(3 * ph);
    // The last chord starts at 9 s and sounds for 3 + 1.2 s, so its final 1.2 s land at the start
    // of the 12 s buffer.
    buf[(s0 + i) % n] += gain * env * v;
  }
}

}  // namespace

std::vector<int16_t> music_loop() {
  const int n = static_cast<int>(kBar * kBars * kMusicRate);
  std::vector<float> buf(static_cast<size_t>(n), 0.0f);
  // I - vi - IV - V in C major, voiced close around middle C, with a root in the bass.
  const int chords[kBars][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  const int roots[kBars] = {48, 45, 41, 43};
  for (int b = 0; b < kBars; ++b) {
    const float t0 = b * kBar;
    for (int k = 0; k < 3; ++k) add_note(buf, t0, kBar, chords[b][k], 0.07f, 0.6f, 1.2f, 0.2f);
    add_note(buf, t0, kBar * 0.9f, roots[b], 0.12f, 0.05f, 0.8f, 0.5f);
    // A soft arpeggio in eighths, an octave up.
    const float step = kBar / 8;
    for (int e = 0; e < 8; ++e) {
      // The chord tones run 0 1 2 1 1 2 0 1, so the first bar plays 72 76 79 76 76 79 72 76.
      const int tone = chords[b][(e % 4 == 3) ? 1 : e % 3] + 12;
      add_note(buf, t0 + e * step, 0.05f, tone, 0.06f, 0.01f, 0.6f, 0.6f);
    }
  }
  // Starting above zero keeps the division below valid for a silent buffer.
  float peak = 1e-6f;
  for (float v : buf) peak = std::max(peak, std::abs(v));
  const float scale = 0.5f / peak;  // about -6 dBFS: background, not foreground
  std::vector<int16_t> out(buf.size());
  for (size_t i = 0; i < buf.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(buf[i] * scale, -1.0f, 1.0f) * 32767));
  return out;
}

bool write_wav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  // Writes the bytes lowest first, as WAV requires, whatever the byte order of the machine.
  auto u32 = [&](uint32_t v) {
    const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff),
                       char((v >> 24) & 0xff)};
    f.write(b, 4);
  };
  auto u16 = [&](uint16_t v) {
    const char b[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
    f.write(b, 2);
  };
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  f.write("RIFF", 4);
  // The size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data header make 36.
  u32(36 + data);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rate));
  // Bytes per second: one channel of two bytes per sample.
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(data);
  for (int16_t s : samples) u16(static_cast<uint16_t>(s));
  return static_cast<bool>(f);
}

}  // namespace tools
