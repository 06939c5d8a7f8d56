#pragma once
// A run's record: what the window received, frame by frame, with everything else a run reads
// from outside (seed, language, reachability, stored preferences, the sizes), and the state
// hash every second, so that `--replay` plays the run again and says where it drifts.
// The text format is docs/engine/record.md. RecordWriter writes one as the run goes (bounded in
// size); ParseRecord reads one whole, naming the line (or byte) of the first fault.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/WindowInput.h"

namespace vigil {

constexpr int kRecordVersion = 1;
constexpr const char* kRecordMagic = "vigil-record";

struct RecordedPref {
  char type = 'i';  // 'i' whole number, 'f' float, 's' string
  std::string key;
  int i = 0;
  float f = 0;
  std::string s;
};

// The state hash at the end of a frame: the combined digest and one per category, by name.
struct RecordedHash {
  uint64_t frame = 0;  // frames run so far (the hash after frame N-1, counting from 0, is N)
  uint64_t combined = 0;
  std::vector<uint64_t> parts;  // in the order of RecordHeader::categories
  int line = 0;
};

// One thing that happened before a frame ran, in order.
struct RecordEntry {
  enum class Kind { Event, Online, Asleep };
  Kind kind = Kind::Event;
  WindowEvent event;    // Event
  bool online = false;  // Online: reachability from here on
};

struct RecordedFrame {
  std::vector<RecordEntry> entries;  // before the frame ran
  double dt = 0;                     // the frame's real delta, seconds
  int line = 0;                      // its "f" line
};

struct RecordHeader {
  int version = kRecordVersion;
  std::string build;  // the program's build id
  uint64_t seed = 0;
  std::vector<std::string> flags;       // the launch flags as given
  std::string lang = "en";              // the language the texts followed: en or ru
  bool online = false;                  // reachability at the first frame
  bool adsInstant = false;              // adverts complete at once (as headless runs)
  std::vector<std::string> categories;  // hash categories, in the order of "h" lines
  std::vector<RecordedPref> prefs;      // the store as the run found it
};

struct Record {
  RecordHeader header;
  std::vector<RecordedFrame> frames;
  std::vector<RecordedHash> hashes;  // by frame, ascending
  uint64_t endFrame = 0;
  bool cut = false;  // the writer stopped at its size bound: the run went on past endFrame
};

// False + err "LABEL:LINE: what" (or "LABEL: byte N: what") on the first fault: a missing or
// other version, an unknown or malformed line, a frame count that disagrees, a hash out of
// order, no end line (a run that crashed or was killed: `allowCut` plays the frames it holds,
// setting endFrame to them and cut). Never throws.
bool ParseRecord(const std::string& text, const std::string& label, Record& out, std::string& err,
                 bool allowCut = false);

// One line of a WindowEvent ("k 26 1 0"), and back (false when malformed).
std::string FormatEvent(const WindowEvent& e);
bool ParseEvent(const std::string& line, WindowEvent& out, std::string& err);

// Writes a record as the run goes. Past `maxBytes` it writes the end line marked cut, logs it
// once, and writes nothing more. Lines are buffered and flushed with every hash (once a second)
// and at the end, so a crash loses at most the last second.
class RecordWriter {
 public:
  static constexpr size_t kDefaultMaxBytes = 8u << 20;
  // nullptr + err when the file cannot be made.
  static std::unique_ptr<RecordWriter> Open(const std::string& path, const RecordHeader& header,
                                            std::string& err, size_t maxBytes = kDefaultMaxBytes);
  ~RecordWriter();
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  void Event(const WindowEvent& e);
  void Online(bool online);
  void Asleep();                     // a loop pass that ran no frame
  void Frame(uint64_t nanoseconds);  // a frame of measured time (replayed as ns / 1e9 s)
  void FixedFrame();                 // a headless frame of exactly 1/60 s
  void Hash(uint64_t frame, uint64_t combined, const std::vector<uint64_t>& parts);
  void End(uint64_t frames);  // the last line; nothing is written after it
  bool stopped() const { return _stopped; }
  const std::string& path() const { return _path; }

 private:
  RecordWriter() = default;
  void Line(const std::string& text);
  void WriteFrame(const std::string& text);
  std::FILE* _file = nullptr;
  std::string _path;
  size_t _bytes = 0, _maxBytes = 0;
  uint64_t _frames = 0;
  bool _stopped = false;
  bool _lastWasAsleep = false;
};

// The record's text form of a float: shortest decimal that reads back to the same bits.
std::string FloatText(float v);

}  // namespace vigil
