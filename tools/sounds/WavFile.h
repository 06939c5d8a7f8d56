#pragma once
// 16-bit PCM mono WAV files at 44.1 kHz: written atomically (temporary file, then rename, so
// two builds writing the same file never leave a torn one) and read back for checking.
#include <string>
#include <vector>

#include "Wave.h"

namespace sounds {

bool WriteWav(const std::string& path, const Wave& w, std::string& err);
// Samples as -1..1 floats; false + err unless the file is 16-bit PCM mono at 44.1 kHz.
bool ReadWav(const std::string& path, std::vector<float>& out, std::string& err);

}  // namespace sounds
