/*
 * Writes a run's input as lines of text and reads such text back. RecordWriter::Open writes the
 * header; after it events, connection changes, sleeps, frames and hashes go through Line, which
 * holds the file under its bound, until End or the bound closes the record. ParseRecord reads the
 * header up to "start", then gathers entries until an "f" line closes the frame they came before.
 * FormatEvent and ParseEventWords share the name tables and must agree on the order and form of
 * the fields, so a change to the format touches both sides.
 */
#include "app/Record.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <string_view>

#include "platform/core/Log.h"

namespace vigil {

namespace {

using T = WindowEvent::Type;

constexpr size_t kMaxLine = 1u << 20;      // a stored string may be long; nothing else is
constexpr size_t kMaxRecord = 256u << 20;  // far past any writer's bound
// The longest closing line, "end " with a 20-digit count and " cut", takes 29 bytes with its
// newline, so it fits.
constexpr size_t kEndReserve = 64;         // room kept for the end line under the bound

struct EventName {
  const char* name;
  T type;
};
// Used in both directions, so names must stay unique. ParseRecord tests for f, h, n, z and end
// before it tries events, so an event with one of those names could not be read back.
constexpr EventName kEventNames[] = {
    {"k", T::Key},         {"md", T::MouseDown},     {"mu", T::MouseUp},  {"mm", T::MouseMove},
    {"td", T::FingerDown}, {"tm", T::FingerMove},    {"tu", T::FingerUp}, {"pb", T::PadButton},
    {"ps", T::PadSticks},  {"w", T::Window},         {"a", T::App},       {"s", T::Size},
    {"q", T::Quit},        {"lowmem", T::LowMemory},
};
// The position is the event's code: "maximised" is 2. Records hold the word, but the order here
// must match the codes that the window events carry.
constexpr const char* kWindowChanges[] = {"minimised", "restored",   "maximised",   "hidden",
                                          "shown",     "focus-lost", "focus-gained"};

const char* NameOf(T type) {
  for (const EventName& n : kEventNames) {
    if (n.type == type) return n.name;
  }
  // No entry has this name, so a reader refuses such a line.
  return "?";
}

// The words are views into line and last only as long as its text does. Runs of spaces and tabs
// count as one gap, so an empty field would vanish; Escape writes "" for that reason.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// True only if the whole word is a number that fits N: "12a" and an overflow both fail. A minus
// sign passes for signed N only. After a failure out may already have been changed.
template <typename N>
bool Whole(std::string_view s, N& out, int base = 10) {
  if (s.empty() || s[0] == '+') return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
  return ec == std::errc() && p == s.data() + s.size();
}

// Lets "inf" and "nan" through, as from_chars does; readers of event and preference values use
// Finite.
bool Real(std::string_view s, float& out) {
  if (s.empty() || s[0] == '+') return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool Finite(std::string_view s, float& out) { return Real(s, out) && std::isfinite(out); }

bool Flag(std::string_view s, bool& out) {
  if (s != "0" && s != "1") return false;
  out = s == "1";
  return true;
}

// Zero-padded because ParseRecord demands 16 digits: 255 becomes 00000000000000ff. The buffer's
// 17th byte is for the terminator.
std::string Hex16(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// Bytes 0x21..0x7e stand as they are, except '\' and '"'; others are \xHH; "" is the empty text.
std::string Escape(std::string_view s) {
  if (s.empty()) return "\"\"";
  std::string out;
  // Read as unsigned char so that bytes from 0x80 up print as two hex digits and are not
  // sign-extended. "a b" becomes a\x20b and so stays one word for Split.
  for (unsigned char c : s) {
    if (c > 0x20 && c < 0x7f && c != '\\' && c != '"') {
      out += static_cast<char>(c);
    } else {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out;
}

// Undoes Escape. It also takes escapes that Escape would not produce, such as \x41 for A; on
// failure out holds the part read so far.
bool Unescape(std::string_view s, std::string& out, std::string& err) {
  out.clear();
  if (s == "\"\"") return true;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '"') {
      err = "a quote inside a text (written \\x22)";
      return false;
    }
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    unsigned v = 0;
    // The last hex digit sits at i + 3 and must lie inside the text, so "\x4" is refused before
    // any digit is read.
    if (i + 3 >= s.size() + 0 || s[i + 1] != 'x' || !Whole(s.substr(i + 2, 2), v, 16)) {
      err = "a bad escape (want \\xHH)";
      return false;
    }
    out += static_cast<char>(v);
    // Together with the loop's own step this passes the four characters of \xHH.
    i += 3;
  }
  return true;
}

}  // namespace

std::string FloatText(float v) {
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

std::string FormatEvent(const WindowEvent& e) {
  std::string s = NameOf(e.type);
  // Takes the flags and codes as whole numbers; a bool goes out as 0 or 1, the form Flag reads.
  auto num = [&](long long v) { s += ' ' + std::to_string(v); };
  auto real = [&](float v) { s += ' ' + FloatText(v); };
  switch (e.type) {
    case T::Key:
      num(e.code);
      num(e.down);
      num(e.mods);
      break;
    case T::MouseDown:
    case T::MouseUp:
      num(e.code);
      // The cast drops any fraction, 12.7 becoming 12, since the reader takes whole points only.
      num(static_cast<long long>(e.x));
      num(static_cast<long long>(e.y));
      break;
    case T::MouseMove:
      num(static_cast<long long>(e.x));
      num(static_cast<long long>(e.y));
      break;
    case T::FingerDown:
    case T::FingerMove:
    case T::FingerUp:
      s += ' ' + std::to_string(e.touch) + ' ' + std::to_string(e.finger);
      real(e.x);
      real(e.y);
      break;
    case T::PadButton:
      num(e.code);
      num(e.down);
      break;
    case T::PadSticks:
      real(e.x);
      real(e.y);
      real(e.z);
      real(e.w);
      break;
    case T::Window:
      s += ' ';
      // The range test keeps a code outside the table from indexing past it; the "?" written
      // instead is not readable back.
      s += e.code >= 0 && e.code < static_cast<int>(std::size(kWindowChanges))
               ? kWindowChanges[e.code]
               : "?";
      break;
    case T::App:
      s += e.down ? " background" : " foreground";
      break;
    case T::Size:
      for (float v : {e.x, e.y, e.z, e.w}) num(static_cast<long long>(v));
      break;
    case T::Quit:
    case T::LowMemory:
      break;
  }
  return s;
}

namespace {

// Needs at least one word, as w[0] is read at once; Split's result must be checked for empty
// first. A failure can leave e half filled.
bool ParseEventWords(const std::vector<std::string_view>& w, WindowEvent& e, std::string& err) {
  const EventName* kind = nullptr;
  for (const EventName& n : kEventNames) {
    if (w[0] == n.name) kind = &n;
  }
  if (!kind) {
    err = "unknown line '" + std::string(w[0]) + "'";
    return false;
  }
  // Cleared first, so fields that this kind of event does not carry hold their defaults and not
  // those of an earlier event.
  e = WindowEvent{};
  e.type = kind->type;
  auto want = [&](size_t n, const char* form) {
    // One more than n, for the kind word itself. Each case calls this before it indexes w, which
    // keeps the reads in range.
    if (w.size() == n + 1) return true;
    err = "'" + std::string(w[0]) + "' takes " + form;
    return false;
  };
  int a = 0, b = 0;
  switch (e.type) {
    case T::Key:
      if (!want(3, "SCANCODE DOWN MODS")) return false;
      if (!Whole(w[1], e.code) || e.code < 0 || e.code >= 512 || !Flag(w[2], e.down) ||
          !Whole(w[3], e.mods) || e.mods > 0xFFFF) {
        err = "bad key: want a scancode 0..511, 0 or 1, modifiers 0..65535";
        return false;
      }
      return true;
    case T::MouseDown:
    case T::MouseUp:
      if (!want(3, "BUTTON X Y")) return false;
      // The 100000 limit is far below 2^24, so the whole numbers turn into floats without
      // rounding.
      if (!Whole(w[1], e.code) || e.code < 1 || e.code > 32 || !Whole(w[2], a) || !Whole(w[3], b) ||
          std::abs(a) > 100000 || std::abs(b) > 100000) {
        err = "bad mouse button: want a button 1..32 and whole window points";
        return false;
      }
      e.x = static_cast<float>(a);
      e.y = static_cast<float>(b);
      return true;
    case T::MouseMove:
      if (!want(2, "X Y")) return false;
      if (!Whole(w[1], a) || !Whole(w[2], b) || std::abs(a) > 100000 || std::abs(b) > 100000) {
        err = "bad mouse motion: want whole window points";
        return false;
      }
      e.x = static_cast<float>(a);
      e.y = static_cast<float>(b);
      return true;
    case T::FingerDown:
    case T::FingerMove:
    case T::FingerUp:
      if (!want(4, "TOUCH FINGER X Y")) return false;
      if (!Whole(w[1], e.touch) || !Whole(w[2], e.finger) || !Finite(w[3], e.x) ||
          !Finite(w[4], e.y)) {
        err = "bad finger: want two whole numbers (device and finger) and two finite numbers";
        return false;
      }
      return true;
    case T::PadButton:
      if (!want(2, "BUTTON DOWN")) return false;
      if (!Whole(w[1], e.code) || e.code < 0 || e.code > 64 || !Flag(w[2], e.down)) {
        err = "bad pad button: want a button 0..64 and 0 or 1";
        return false;
      }
      return true;
    case T::PadSticks:
      if (!want(4, "H V LOOKX LOOKY")) return false;
      if (!Finite(w[1], e.x) || !Finite(w[2], e.y) || !Finite(w[3], e.z) || !Finite(w[4], e.w)) {
        err = "bad pad sticks: want four finite numbers";
        return false;
      }
      return true;
    case T::Window:
      if (!want(1, "a change (minimised, restored, ...)")) return false;
      for (size_t i = 0; i < std::size(kWindowChanges); ++i) {
        if (w[1] == kWindowChanges[i]) {
          // The position in the table becomes the code, the reverse of the lookup in FormatEvent.
          e.code = static_cast<int>(i);
          return true;
        }
      }
      err = "unknown window change '" + std::string(w[1]) + "'";
      return false;
    case T::App:
      if (!want(1, "background or foreground")) return false;
      if (w[1] != "background" && w[1] != "foreground") {
        err = "'a' takes background or foreground";
        return false;
      }
      e.down = w[1] == "background";
      return true;
    case T::Size: {
      if (!want(4, "W H DRAWW DRAWH")) return false;
      // Same order as FormatEvent writes: x and y are the window's size, z and w the drawing size.
      float* v[] = {&e.x, &e.y, &e.z, &e.w};
      for (int i = 0; i < 4; ++i) {
        int n = 0;
        if (!Whole(w[i + 1], n) || n < 1 || n > 32768) {
          err = "bad size: want four whole numbers 1..32768";
          return false;
        }
        *v[i] = static_cast<float>(n);
      }
      return true;
    }
    case T::Quit:
    case T::LowMemory:
      return want(0, "nothing");
  }
  return false;
}

// Carries what an error message needs through ParseRecord. It holds references, so it must not
// outlive that call's arguments.
struct Parser {
  const std::string& text;
  const std::string& label;
  Record& out;
  std::string& err;
  int line = 0;

  bool Fail(const std::string& what) {
    // Gives "label:12: what". The false it returns lets callers report and leave in one statement.
    err = label + ":" + std::to_string(line) + ": " + what;
    return false;
  }
};

// Reads both forms of a frame's time: "16666667" is nanoseconds and gives 0.016666667 s, while
// "1/60" is divided as doubles and so carries no rounding to nanoseconds. Both are limited to 1000
// seconds, and a zero divisor is refused before the division.
bool ParseDt(std::string_view s, double& dt) {
  const size_t slash = s.find('/');
  if (slash == std::string_view::npos) {
    uint64_t ns = 0;
    if (!Whole(s, ns) || ns > 1'000'000'000'000ull) return false;
    dt = static_cast<double>(ns) / 1e9;  // as std::chrono's nanoseconds to seconds
    return true;
  }
  uint64_t n = 0, d = 0;
  if (!Whole(s.substr(0, slash), n) || !Whole(s.substr(slash + 1), d) || d == 0 || n > d * 1000)
    return false;
  dt = static_cast<double>(n) / static_cast<double>(d);
  return true;
}

}  // namespace

// Takes input events only: the record's own lines, such as "f 1/60" or "n 1", are unknown here.
bool ParseEvent(const std::string& line, WindowEvent& out, std::string& err) {
  std::vector<std::string_view> w = Split(line);
  if (w.empty()) {
    err = "empty line";
    return false;
  }
  return ParseEventWords(w, out, err);
}

// One pass over the lines, with inBody and ended as its state. A false result can leave out partly
// filled. allowCut excuses a missing end, but never an incomplete header or a bad line.
bool ParseRecord(const std::string& text, const std::string& label, Record& out, std::string& err,
                 bool allowCut) {
  out = Record{};
  Parser p{text, label, out, err};
  if (text.size() > kMaxRecord) {
    err = label + ": larger than " + std::to_string(kMaxRecord >> 20) + " MB: not a record";
    return false;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Checked over the whole text before any line is split, so a binary file is reported by byte
    // position. Bytes from 0x80 up pass.
    if ((c < 0x20 && c != '\n' && c != '\r' && c != '\t') || c == 0x7f) {
      err = label + ": byte " + std::to_string(i) + ": not text (control byte " +
            std::to_string(c) + ")";
      return false;
    }
  }
  if (text.empty()) {
    err = label + ": empty: not a record";
    return false;
  }
  RecordHeader& h = out.header;
  bool inBody = false, ended = false;
  bool seen[7] = {};  // build seed flags lang online ads hashes
  std::vector<RecordEntry> pending;
  size_t pos = 0;
  std::string cutNote;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    ++p.line;
    if (nl == std::string::npos) {
      // The writer ends every line: a last line without one was cut off mid-write.
      cutNote = "cut off in the middle of a line (byte " + std::to_string(text.size()) + ")";
      // The partial line is not parsed even if it looks complete: "f 1666" may be the start of "f
      // 16666667".
      break;
    }
    std::string_view raw(text.data() + pos, nl - pos);
    pos = nl + 1;
    if (raw.size() > kMaxLine) return p.Fail("line longer than 1 MB");
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::vector<std::string_view> w = Split(raw);
    // Comes before the skipping of blank and '#' lines, so neither may stand ahead of the magic
    // line.
    if (p.line == 1) {
      if (w.size() != 2 || w[0] != kRecordMagic)
        return p.Fail("not a record: the first line must be '" + std::string(kRecordMagic) +
                      " VERSION'");
      if (!Whole(w[1], h.version)) return p.Fail("bad version '" + std::string(w[1]) + "'");
      if (h.version != kRecordVersion)
        return p.Fail("version " + std::to_string(h.version) +
                      " records are not read (this build reads version " +
                      std::to_string(kRecordVersion) + ")");
      continue;
    }
    // Skipped after the line was counted, so later messages still give true line numbers. Such
    // lines are also allowed after the end line.
    if (w.empty() || w[0][0] == '#') continue;
    if (ended) return p.Fail("a line after the end line");
    const std::string_view key = w[0];
    if (!inBody) {
      // The index is the key's place in seen, which has to match the names array under "start".
      auto once = [&](int i) {
        if (seen[i]) return p.Fail("'" + std::string(key) + "' given twice");
        seen[i] = true;
        return true;
      };
      if (key == "build") {
        if (!once(0)) return false;
        if (w.size() != 2) return p.Fail("'build' takes one word");
        h.build = w[1];
      } else if (key == "seed") {
        if (!once(1)) return false;
        if (w.size() != 2 || !Whole(w[1], h.seed)) return p.Fail("'seed' takes a whole number");
      } else if (key == "flags") {
        if (!once(2)) return false;
        // Word 0 is the key, so the number in the message counts flags from 1. A bare "flags" line
        // is valid and means none were given.
        for (size_t i = 1; i < w.size(); ++i) {
          std::string f, e;
          if (!Unescape(w[i], f, e)) return p.Fail("flag " + std::to_string(i) + ": " + e);
          h.flags.push_back(f);
        }
      } else if (key == "lang") {
        if (!once(3)) return false;
        if (w.size() != 2 || (w[1] != "en" && w[1] != "ru")) return p.Fail("'lang' takes en or ru");
        h.lang = w[1];
      } else if (key == "online") {
        if (!once(4)) return false;
        if (w.size() != 2 || !Flag(w[1], h.online)) return p.Fail("'online' takes 0 or 1");
      } else if (key == "ads") {
        if (!once(5)) return false;
        if (w.size() != 2 || (w[1] != "instant" && w[1] != "timed"))
          return p.Fail("'ads' takes instant or timed");
        h.adsInstant = w[1] == "instant";
      } else if (key == "hashes") {
        if (!once(6)) return false;
        if (w.size() < 2) return p.Fail("'hashes' names at least one category");
        // The number of names sets how many hashes each "h" line must carry.
        for (size_t i = 1; i < w.size(); ++i) h.categories.emplace_back(w[i]);
      } else if (key == "pref") {
        RecordedPref pr;
        std::string e;
        // The type must be a single letter before w[1][0] is looked up among i, f and s; it then
        // decides which one of the value fields is filled.
        if (w.size() != 4 || w[1].size() != 1 ||
            std::string_view("ifs").find(w[1][0]) == std::string_view::npos)
          return p.Fail("'pref' takes i|f|s KEY VALUE");
        pr.type = w[1][0];
        if (!Unescape(w[2], pr.key, e)) return p.Fail("pref key: " + e);
        if (pr.key.empty()) return p.Fail("pref key is empty");
        if (pr.type == 'i' && !Whole(w[3], pr.i))
          return p.Fail("pref " + pr.key + ": not a whole number");
        if (pr.type == 'f' && !Finite(w[3], pr.f))
          return p.Fail("pref " + pr.key + ": not a finite number");
        if (pr.type == 's' && !Unescape(w[3], pr.s, e)) return p.Fail("pref " + pr.key + ": " + e);
        h.prefs.push_back(std::move(pr));
      } else if (key == "start") {
        // Same order as the indices given to once. Preferences are not listed, since a run may
        // have none.
        const char* names[] = {"build", "seed", "flags", "lang", "online", "ads", "hashes"};
        for (int i = 0; i < 7; ++i) {
          if (!seen[i]) return p.Fail("the header has no '" + std::string(names[i]) + "' line");
        }
        if (w.size() != 1) return p.Fail("'start' takes nothing");
        inBody = true;
      } else {
        return p.Fail("unknown header line '" + std::string(key) + "'");
      }
      continue;
    }
    if (key == "f") {
      RecordedFrame f;
      if (w.size() != 2 || !ParseDt(w[1], f.dt))
        return p.Fail("'f' takes the frame's time: nanoseconds, or N/D seconds");
      // The entries gathered since the last "f" line belong to this frame: they come before it in
      // the file. Any left when the record ends belong to no frame and are dropped.
      f.entries = std::move(pending);
      // A moved-from vector has no promised content, so it is emptied before the next frame's
      // entries go in.
      pending.clear();
      f.line = p.line;
      out.frames.push_back(std::move(f));
    } else if (key == "h") {
      RecordedHash rh;
      rh.line = p.line;
      // Three words besides the categories: the key, the frame and the combined hash. Two
      // categories make five words.
      if (w.size() != h.categories.size() + 3 || !Whole(w[1], rh.frame))
        return p.Fail("'h' takes FRAME, the combined hash and " +
                      std::to_string(h.categories.size()) + " category hashes");
      // The number is the count of frames read so far, so the hash after the third "f" line is "h
      // 3".
      if (rh.frame != out.frames.size())
        return p.Fail("hash for frame " + std::to_string(rh.frame) + " after frame " +
                      std::to_string(out.frames.size()));
      if (!out.hashes.empty() && out.hashes.back().frame >= rh.frame)
        return p.Fail("a second hash for a frame");
      for (size_t i = 2; i < w.size(); ++i) {
        uint64_t v = 0;
        if (w[i].size() != 16 || !Whole(w[i], v, 16)) return p.Fail("a hash is 16 hex digits");
        if (i == 2)
          rh.combined = v;
        else
          rh.parts.push_back(v);
      }
      out.hashes.push_back(std::move(rh));
    } else if (key == "n") {
      RecordEntry en;
      en.kind = RecordEntry::Kind::Online;
      if (w.size() != 2 || !Flag(w[1], en.online)) return p.Fail("'n' takes 0 or 1");
      pending.push_back(en);
    } else if (key == "z") {
      if (w.size() != 1) return p.Fail("'z' takes nothing");
      RecordEntry en;
      en.kind = RecordEntry::Kind::Asleep;
      pending.push_back(en);
    } else if (key == "end") {
      uint64_t n = 0;
      // Two words for a run that ended by itself, three with "cut" for one stopped by the writer's
      // bound.
      if (w.size() < 2 || w.size() > 3 || !Whole(w[1], n) || (w.size() == 3 && w[2] != "cut"))
        return p.Fail("'end' takes the number of frames, then 'cut' if the bound stopped it");
      // The count must agree with the "f" lines, which shows up lines lost or added in between.
      if (n != out.frames.size())
        return p.Fail("the end line counts " + std::to_string(n) + " frames; the record holds " +
                      std::to_string(out.frames.size()));
      out.endFrame = n;
      out.cut = w.size() == 3;
      ended = true;
    } else {
      // Whatever is not one of the record's own keys must be an input event; the event parser
      // reports an unknown word.
      RecordEntry en;
      std::string e;
      if (!ParseEventWords(w, en.event, e)) return p.Fail(e);
      pending.push_back(en);
    }
  }
  if (ended) return true;
  if (cutNote.empty()) ++p.line;  // where the missing line would be
  const std::string why = cutNote.empty() ? "no end line" : cutNote;
  if (!inBody)
    return p.Fail(cutNote.empty() ? "no 'start' line: the header is incomplete"
                                  : why + " inside the header");
  if (!allowCut) {
    return p.Fail(
        why + " after frame " + std::to_string(out.frames.size()) +
        ": the run was cut off (crashed or killed); --replay-cut plays the frames it holds");
  }
  // With no end line to state it, the count is that of the complete frames, and the record is
  // marked cut just as one stopped at the bound.
  out.endFrame = out.frames.size();
  out.cut = true;
  return true;
}

// Returns null and sets err if the file cannot be opened. The header's build must be a single word
// and its lang en or ru, or ParseRecord will refuse the result.
std::unique_ptr<RecordWriter> RecordWriter::Open(const std::string& path, const RecordHeader& h,
                                                 std::string& err, size_t maxBytes) {
  // Empties a file already there. Binary mode keeps newlines as one byte, so _bytes matches the
  // file's size.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    err = "cannot write the record " + path;
    return nullptr;
  }
  std::unique_ptr<RecordWriter> w(new RecordWriter());
  // From here the writer owns the file, and its destructor closes it.
  w->_file = f;
  w->_path = path;
  w->_maxBytes = maxBytes;
  // Must come before the first write to the stream; the C library then provides a 64 KB buffer.
  std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
  std::string head = std::string(kRecordMagic) + " " + std::to_string(kRecordVersion) + "\n";
  // An empty id would leave the line with no value, and the reader asks for exactly one word.
  head += "build " + (h.build.empty() ? std::string("unknown") : h.build) + "\n";
  head += "seed " + std::to_string(h.seed) + "\n";
  head += "flags";
  for (const std::string& a : h.flags) head += " " + Escape(a);
  head += "\nlang " + h.lang + "\n";
  head += std::string("online ") + (h.online ? "1" : "0") + "\n";
  head += std::string("ads ") + (h.adsInstant ? "instant" : "timed") + "\n";
  head += "hashes";
  for (const std::string& c : h.categories) head += " " + c;
  head += "\n";
  for (const RecordedPref& p : h.prefs) {
    head += std::string("pref ") + p.type + " " + Escape(p.key) + " ";
    head += p.type == 'i' ? std::to_string(p.i) : p.type == 'f' ? FloatText(p.f) : Escape(p.s);
    head += "\n";
  }
  head += "start\n";
  std::fputs(head.c_str(), f);
  // Puts the whole header on its way to the file at once, so a run that crashes early still leaves
  // one that --replay-cut can read.
  std::fflush(f);
  w->_bytes = head.size();
  return w;
}

// Adds no end line: a writer destroyed without End leaves a record that reads as cut off, unless
// the bound had already closed it.
RecordWriter::~RecordWriter() {
  if (_file) std::fclose(_file);
}

// Text must come without its newline. Once the record is stopped, lines are dropped silently, so
// callers need not check.
void RecordWriter::Line(const std::string& text) {
  if (_stopped) return;
  // Counts the new line, its newline and the reserve, so the closing line written below still fits
  // under the bound.
  if (_bytes + text.size() + 1 + kEndReserve > _maxBytes) {
    Log::Info("record: " + _path + " reached its bound of " + std::to_string(_maxBytes >> 20) +
              " MB at frame " + std::to_string(_frames) + "; recording stops here");
    const std::string end = "end " + std::to_string(_frames) + " cut\n";
    std::fputs(end.c_str(), _file);
    std::fflush(_file);
    _stopped = true;
    return;
  }
  std::fputs(text.c_str(), _file);
  std::fputc('\n', _file);
  _bytes += text.size() + 1;
}

void RecordWriter::Event(const WindowEvent& e) {
  Line(FormatEvent(e));
  // An entry now stands between two sleeps, so the next Asleep must write its own line.
  _lastWasAsleep = false;
}

void RecordWriter::Online(bool online) {
  Line(online ? "n 1" : "n 0");
  _lastWasAsleep = false;
}

void RecordWriter::Asleep() {
  if (_lastWasAsleep) return;  // passes with nothing between them are one
  Line("z");
  _lastWasAsleep = true;
}

void RecordWriter::Frame(uint64_t nanoseconds) { WriteFrame("f " + std::to_string(nanoseconds)); }

// Written as a fraction because 1/60 s is no whole number of nanoseconds; ParseDt divides it again
// on reading.
void RecordWriter::FixedFrame() { WriteFrame("f 1/60"); }

void RecordWriter::WriteFrame(const std::string& s) {
  if (_stopped) return;
  Line(s);
  // Line may have just hit the bound and dropped this frame. Leaving it uncounted keeps _frames
  // equal to the "f" lines in the file and to the count in the closing line.
  if (!_stopped) ++_frames;
  _lastWasAsleep = false;
}

// Call it after the frame it describes, at most once per frame, with one part per category in the
// header's order; ParseRecord checks the number and the counts.
void RecordWriter::Hash(uint64_t frame, uint64_t combined, const std::vector<uint64_t>& parts) {
  std::string s = "h " + std::to_string(frame) + " " + Hex16(combined);
  for (uint64_t p : parts) s += " " + Hex16(p);
  Line(s);
  // Other lines wait in the buffer, so after a crash the file holds at least everything up to the
  // last hash.
  if (_file) std::fflush(_file);
}

// Takes the caller's count, which must equal the frames written or ParseRecord refuses the record.
// Does nothing if the bound already closed it, so there is never a second end line.
void RecordWriter::End(uint64_t frames) {
  if (_stopped) return;
  const std::string end = "end " + std::to_string(frames) + "\n";
  std::fputs(end.c_str(), _file);
  std::fflush(_file);
  _stopped = true;
}

}  // namespace vigil
