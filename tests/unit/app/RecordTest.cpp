// The record's text form: what the writer writes reads back the same, and a bad or cut-off record
// names the line (or byte) of its first fault instead of playing something half read.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/LaunchOptions.h"
#include "app/Record.h"

namespace vigil::test {
namespace {

namespace fs = std::filesystem;

// Binary mode leaves line ends untouched, so sizes and patterns checked below are those on disk. A
// file that cannot be opened gives an empty string, which ParseRecord refuses.
std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

const char* kHeader =
    "vigil-record 1\n"
    "build abc\n"
    "seed 7\n"
    "flags --scene game\n"
    "lang en\n"
    "online 1\n"
    "ads timed\n"
    "hashes transforms prefs\n"
    "start\n";

// Writes awkward values into the header, events and frames, then parses the file and compares it
// with what went in. Floats are compared exactly, so the text must hold enough digits to give back
// the same value, not just a close one.
TEST(Record, WhatIsWrittenReadsBackTheSame) {
  const fs::path path = fs::temp_directory_path() / "vigil_record_roundtrip.rec";
  RecordHeader h;
  h.build = "0123abcd";
  h.seed = 18446744073709551615ull;
  // A space, quotes, a last backslash and an empty flag: splitting the line at spaces alone would
  // give back a different list.
  h.flags = {"--scene", "game", "--prefs", "a folder/with \"quotes\"\\", ""};
  h.lang = "ru";
  h.online = true;
  h.categories = {"transforms", "prefs"};
  h.prefs = {{'i', "CurQuest", 2, 0, ""},
             {'f', "MusicVolume", 0, 0.3f, ""},
             {'s', "Name with space", 0, 0, "line\nbreak \xd0\xb9"},
             {'s', "Empty", 0, 0, ""}};
  std::vector<WindowEvent> events;
  using T = WindowEvent::Type;
  events.push_back({T::Size, 0, false, 0, 1280, 720, 2560, 1440});
  events.push_back({T::Key, 26, true, 0x100, 0, 0, 0, 0});
  events.push_back({T::MouseDown, 1, false, 0, 640, 360, 0, 0});
  events.push_back({T::MouseMove, 0, false, 0, -5, 9000, 0, 0});
  // 1/3 as a float has no short decimal form; a writer that rounded it to six digits would fail
  // the comparison of entries.
  WindowEvent finger{T::FingerDown, 0, false, 0, 0.123456789f, 1.f / 3, 0, 0};
  finger.touch = -2;  // SDL's mouse-as-touch device id
  finger.finger = 1ll << 40;
  events.push_back(finger);
  events.push_back({T::LowMemory});
  events.push_back({T::PadSticks, 0, false, 0, -0.75f, 1e-7f, 3.0000002f, -0.1f});
  events.push_back({T::PadButton, 0, true, 0, 0, 0, 0, 0});
  events.push_back({T::Window, WindowEvent::FocusLost, false, 0, 0, 0, 0, 0});
  events.push_back({T::App, 0, true, 0, 0, 0, 0, 0});
  events.push_back({T::Quit});
  {
    // The block ends the writer's life before ReadAll opens the path, so the text compared is the
    // finished file.
    std::string err;
    auto w = RecordWriter::Open(path.string(), h, err);
    ASSERT_TRUE(w) << err;
    for (const WindowEvent& e : events) w->Event(e);
    w->Online(false);
    w->Asleep();
    w->Asleep();  // one pass without a frame and another with nothing between: one line
    // A frame line closes the entries written before it: the eleven events, the online change and
    // the asleep mark belong to this frame.
    w->Frame(16683421);
    w->FixedFrame();
    w->Hash(2, 0xfedcba9876543210ull, {1, 2});
    w->End(2);
  }
  const std::string text = ReadAll(path);
  EXPECT_EQ(text.find("z\nz\n"), std::string::npos);
  Record r;
  std::string err;
  ASSERT_TRUE(ParseRecord(text, "r", r, err)) << err << "\n" << text;
  EXPECT_EQ(r.header.build, h.build);
  EXPECT_EQ(r.header.seed, h.seed);
  EXPECT_EQ(r.header.flags, h.flags);
  EXPECT_EQ(r.header.lang, "ru");
  EXPECT_TRUE(r.header.online);
  EXPECT_FALSE(r.header.adsInstant);
  EXPECT_EQ(r.header.categories, h.categories);
  ASSERT_EQ(r.header.prefs.size(), 4u);
  EXPECT_EQ(r.header.prefs[0].i, 2);
  EXPECT_EQ(r.header.prefs[1].f, 0.3f);
  EXPECT_EQ(r.header.prefs[2].key, "Name with space");
  EXPECT_EQ(r.header.prefs[2].s, "line\nbreak \xd0\xb9");
  EXPECT_EQ(r.header.prefs[3].s, "");
  ASSERT_EQ(r.frames.size(), 2u);
  const auto& entries = r.frames[0].entries;
  // Eleven events, the online change and one asleep mark make 13 entries, with the two extras at
  // indexes 11 and 12. Asserting the size first keeps the loop from indexing past a shorter list.
  ASSERT_EQ(entries.size(), events.size() + 2);
  for (size_t i = 0; i < events.size(); ++i)
    EXPECT_EQ(entries[i].event, events[i]) << FormatEvent(events[i]);
  EXPECT_EQ(entries[events.size()].kind, RecordEntry::Kind::Online);
  EXPECT_EQ(entries[events.size() + 1].kind, RecordEntry::Kind::Asleep);
  // Measured frames are nanoseconds as std::chrono turns them into seconds; fixed ones exact.
  EXPECT_EQ(r.frames[0].dt,
            std::chrono::duration<double>(std::chrono::nanoseconds(16683421)).count());
  EXPECT_EQ(r.frames[1].dt, 1.0 / 60.0);
  ASSERT_EQ(r.hashes.size(), 1u);
  // Hash frames count from 1: 2 means the state after the second frame, which is r.frames[1].
  EXPECT_EQ(r.hashes[0].frame, 2u);
  EXPECT_EQ(r.hashes[0].combined, 0xfedcba9876543210ull);
  EXPECT_EQ(r.hashes[0].parts, (std::vector<uint64_t>{1, 2}));
  EXPECT_EQ(r.endFrame, 2u);
  EXPECT_FALSE(r.cut);
  fs::remove(path);
}

// The writer keeps its own limit: instead of growing past it or stopping in the middle of a line,
// it ends the record itself, so the file still parses.
TEST(Record, PastItsBoundTheWriterEndsTheRecordMarkedCut) {
  const fs::path path = fs::temp_directory_path() / "vigil_record_bound.rec";
  RecordHeader h;
  h.categories = {"transforms"};
  std::string err;
  {
    auto w = RecordWriter::Open(path.string(), h, err, 4096);
    ASSERT_TRUE(w) << err;
    for (int i = 0; i < 2000; ++i) {
      w->Event({WindowEvent::Type::MouseMove, 0, false, 0, 100, 100, 0, 0});
      w->Frame(16666667);
    }
    EXPECT_TRUE(w->stopped());
    w->End(2000);  // nothing more once stopped
  }
  const std::string text = ReadAll(path);
  EXPECT_LE(text.size(), 4096u);
  Record r;
  // Parsed without the flag that accepts cut-off text: a record the writer ended itself is
  // complete in form, and its cut mark tells it from a full run.
  ASSERT_TRUE(ParseRecord(text, "r", r, err)) << err;
  EXPECT_TRUE(r.cut);
  // The end line holds the number of frames that fitted, not the 2000 passed to End.
  EXPECT_EQ(r.endFrame, r.frames.size());
  EXPECT_GT(r.frames.size(), 50u);
  fs::remove(path);
}

TEST(Record, ABadOrCutOffRecordNamesWhereAndWhat) {
  const std::string h = kHeader;
  struct Case {
    std::string text;
    std::string error;  // a part of the message
  };
  // Lines count from 1, bytes from 0. In the NUL case the first line takes 15 bytes and "build a"
  // seven more, so the NUL is byte 22; the explicit length 25 keeps the string from ending there.
  // After the header, "f 100\n" (6 bytes) and "f 10" (4) end the text at h.size() + 10.
  const Case cases[] = {
      {"", "r: empty: not a record"},
      {"vigil-record 1\nbuild a\n", "r:3: no 'start' line"},
      {"hello\n", "r:1: not a record"},
      {"vigil-record 2\n", "r:1: version 2 records are not read"},
      {"vigil-record x\n", "r:1: bad version"},
      {"vigil-record 1\nbuild a\nstart\n", "r:3: the header has no 'seed' line"},
      {"vigil-record 1\nseed 1\nseed 2\n", "r:3: 'seed' given twice"},
      {"vigil-record 1\ncolour red\n", "r:2: unknown header line 'colour'"},
      {"vigil-record 1\nlang de\n", "r:2: 'lang' takes en or ru"},
      {"vigil-record 1\npref x Key 1\n", "r:2: 'pref' takes"},
      {"vigil-record 1\npref i Key 1.5\n", "r:2: pref Key: not a whole number"},
      {"vigil-record 1\npref s Key a\\x4\n", "r:2: pref Key: a bad escape"},
      {"vigil-record 1\npref s Key a\"b\n", "r:2: pref Key: a quote inside a text"},
      {"vigil-record 1\npref f Key nan\n", "r:2: pref Key: not a finite number"},
      {h + "k 26 1\n", "r:10: 'k' takes SCANCODE DOWN MODS"},
      {h + "k 9999 1 0\n", "r:10: bad key"},
      {h + "md 1 10\n", "r:10: 'md' takes BUTTON X Y"},
      {h + "td 1 2 0.5 inf\n", "r:10: bad finger"},
      {h + "td 1 0.5 0.5\n", "r:10: 'td' takes TOUCH FINGER X Y"},
      {h + "ps 1 2 3 x\n", "r:10: bad pad sticks"},
      {h + "w sideways\n", "r:10: unknown window change 'sideways'"},
      {h + "s 0 720 1280 720\n", "r:10: bad size"},
      {h + "bogus 1\n", "r:10: unknown line 'bogus'"},
      {h + "f -5\n", "r:10: 'f' takes the frame's time"},
      {h + "f 1/0\n", "r:10: 'f' takes the frame's time"},
      {h + "f 100\nh 2 0000000000000000 0000000000000000 0000000000000000\n",
       "r:11: hash for frame 2 after frame 1"},
      {h + "f 100\nh 1 00 00 00\n", "r:11: a hash is 16 hex digits"},
      {h + "f 100\nh 1 0000000000000000\n", "r:11: 'h' takes FRAME"},
      {h + "f 100\nend 2\n", "r:11: the end line counts 2 frames; the record holds 1"},
      {h + "f 100\nend 1\nf 100\n", "r:12: a line after the end line"},
      {h + "f 100\nf 100\n", "r:12: no end line after frame 2: the run was cut off"},
      {h + "f 100\nf 10",
       "r:11: cut off in the middle of a line (byte " + std::to_string(h.size() + 10) + ")"},
      {std::string("vigil-record 1\nbuild a\0b\n", 25), "r: byte 22: not text"},
      {"vigil-record 1\nbu", "r:2: cut off in the middle of a line (byte 17) inside the header"},
  };
  for (const Case& c : cases) {
    Record r;
    std::string err;
    EXPECT_FALSE(ParseRecord(c.text, "r", r, err)) << c.text;
    EXPECT_NE(err.find(c.error), std::string::npos) << "got: " << err << "\nwanted: " << c.error;
  }
}

TEST(Record, ACutOffRecordPlaysItsWholeFramesWhenAskedTo) {
  const std::string text = std::string(kHeader) + "k 26 1 0\nf 100\nf 200\nk 26 0 0\nf 3";
  Record r;
  std::string err;
  // The last argument accepts a record without an end line. Two frames are whole; the key release
  // and the unfinished "f 3" after them belong to no finished frame, so the count stays 2.
  ASSERT_TRUE(ParseRecord(text, "r", r, err, true)) << err;
  EXPECT_TRUE(r.cut);
  EXPECT_EQ(r.endFrame, 2u);
  EXPECT_EQ(r.frames.size(), 2u);
}

// Seed, scene, prefs and input come from the record, so flags that would set them again are
// refused, while --headless, --script and --seconds may go with a replay.
TEST(LaunchOptionsRecord, ReplayRefusesWhatTheRecordFixes) {
  struct Case {
    std::vector<std::string> args;
    std::string error;  // "" when the flags are good
  };
  const Case cases[] = {
      {{"--replay", "a.rec", "--headless", "--script", "s.txt", "--seconds", "3"}, ""},
      {{"--replay", "a.rec", "--seed", "3"}, "--seed cannot be given with --replay"},
      {{"--replay", "a.rec", "--scene", "game"}, "--scene cannot be given with --replay"},
      {{"--replay", "a.rec", "--prefs", "p.sqlite"}, "--prefs cannot be given with --replay"},
      {{"--record", "a.rec", "--no-record"}, "contradict"},
      {{"--replay", "a.rec", "--touch-input"}, "a replay's input is the record's"},
      {{"--replay-cut"}, "--replay-cut needs --replay"},
      {{"--replay"}, "--replay needs a value"},
      {{"--record", "no-such-folder/a.rec"}, "does not exist"},
  };
  for (const Case& c : cases) {
    LaunchOptions o;
    std::string err;
    EXPECT_EQ(ParseLaunchOptions(c.args, o, err), c.error.empty()) << c.args[0] << " " << err;
    if (!c.error.empty()) {
      EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
  }
}

}  // namespace
}  // namespace vigil::test
