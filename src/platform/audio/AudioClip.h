#pragma once
// A sound read from a WAV file (16-bit PCM; any rate and channel count SDL reads), shared by
// every source that plays it. With an audio device open it holds the mixer's converted copy;
// without one only its length, which is all the null backend needs.
#include <memory>
#include <string>

struct Mix_Chunk;

namespace vigil {

class AudioClip {
 public:
  // `seconds` [Limit: >= 0]. Takes ownership of `chunk` (may be null).
  AudioClip(std::string name, float seconds, Mix_Chunk* chunk = nullptr);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return _name; }
  float length() const { return _length; }  // seconds
  Mix_Chunk* chunk() const { return _chunk; }

  // Reads the WAV at `fullPath`; with `forMixer` it is converted for the open device.
  // nullptr + err when the file is missing or not a WAV SDL can read.
  static std::shared_ptr<const AudioClip> Load(const std::string& fullPath, const std::string& name,
                                               bool forMixer, std::string& err);

 private:
  std::string _name;
  float _length = 0;
  Mix_Chunk* _chunk = nullptr;
};

}  // namespace vigil
