// The background music: a short, gentle chord loop synthesised from nothing but maths, so the
// build needs no audio files and always produces the same bytes. The loop is seamless: the
// tails of the last notes are folded back onto its start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

constexpr int kMusicRate = 22050;

// Mono 16-bit samples of the whole loop.
std::vector<int16_t> music_loop();

// Writes mono 16-bit PCM as a RIFF WAVE file.
bool write_wav(const std::string& path, const std::vector<int16_t>& samples, int rate);

}  // namespace tools
