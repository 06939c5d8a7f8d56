/*
 * Reads a SQLite database file and its "-wal" log straight from their bytes, without opening a
 * connection. Read parses both once and keeps the main file, the log's committed pages and the
 * pages of its first commit; the other methods only look at that copy. Image overlays the
 * committed pages on the main file to give one flat database, and SalvageRows decodes rows from
 * that result. Damaged or absent input gives empty or partial results, not errors.
 */
#include "platform/prefs/StoreImage.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

namespace vigil {
namespace {

constexpr uint32_t kWalMagic = 0x377f0682;  // the low bit says big-endian checksum words
constexpr uint32_t kWalVersion = 3007000;
constexpr size_t kWalHeader = 32;
constexpr size_t kFrameHeader = 24;
constexpr size_t kFileHeader = 100;
constexpr uint8_t kIndexLeaf = 0x0A;
constexpr uint8_t kIndexInterior = 0x02;  // an index b-tree keeps rows on interior pages too

// A file that can't be opened reads the same as an empty one.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Be32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
uint32_t Be16(const unsigned char* p) { return (uint32_t{p[0]} << 8) | uint32_t{p[1]}; }
uint32_t Le32(const unsigned char* p) {
  return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[0]};
}

bool ValidPageSize(uint32_t size) {
  return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

// The log's running checksum over `n` bytes (a multiple of 8), continuing from s[0], s[1].
void Checksum(const unsigned char* p, size_t n, bool bigEndian, uint32_t s[2]) {
  // Order matters: s[1] takes in the s[0] just updated, and both sums wrap modulo 2^32. Bytes past
  // the last full group of 8 are ignored.
  for (size_t i = 0; i + 8 <= n; i += 8) {
    uint32_t x0 = bigEndian ? Be32(p + i) : Le32(p + i);
    uint32_t x1 = bigEndian ? Be32(p + i + 4) : Le32(p + i + 4);
    s[0] += x0 + s[1];
    s[1] += x1 + s[0];
  }
}

// SQLite's variable-length integer at p (at most 9 bytes, none past end). Returns its length, 0
// when it runs past end.
size_t Varint(const unsigned char* p, const unsigned char* end, uint64_t& out) {
  out = 0;
  for (size_t i = 0; i < 9; ++i) {
    if (p + i >= end) return 0;
    // Eight bytes give 7 bits each and the ninth gives all 8, which makes 64. For example, 0x81
    // 0x00 has one continuation bit and decodes to 1 * 128 + 0 = 128, length 2.
    if (i == 8) {
      out = (out << 8) | p[i];
      return 9;
    }
    out = (out << 7) | (p[i] & 0x7f);
    if (!(p[i] & 0x80)) return i + 1;
  }
  return 0;
}

// Decodes one record of (TEXT key, INTEGER/REAL/TEXT value); false for anything else.
bool DecodeRow(const std::string& rec, std::string& key, SqlitePrefStore::Value& v) {
  const auto* p = reinterpret_cast<const unsigned char*>(rec.data());
  const unsigned char* end = p + rec.size();
  uint64_t headerSize = 0;
  size_t n = Varint(p, end, headerSize);
  // The header size counts its own varint, so a value below n is malformed.
  if (n == 0 || headerSize > rec.size() || headerSize < n) return false;
  const unsigned char* h = p + n;
  const unsigned char* hend = p + headerSize;
  uint64_t types[2];
  for (uint64_t& t : types) {
    size_t m = Varint(h, hend, t);
    if (m == 0) return false;
    h += m;
  }
  if (h != hend) return false;  // exactly two columns
  // Text has an odd type of 13 or more, and its length is (type - 13) / 2: type 23 is 5 bytes.
  if (types[0] < 13 || types[0] % 2 == 0) return false;
  const unsigned char* body = hend;
  uint64_t keyLen = (types[0] - 13) / 2;
  if (keyLen > static_cast<uint64_t>(end - body)) return false;
  key.assign(reinterpret_cast<const char*>(body), keyLen);
  body += keyLen;
  const uint64_t t = types[1];
  const size_t left = static_cast<size_t>(end - body);
  static constexpr size_t kIntBytes[] = {0, 1, 2, 3, 4, 6, 8};
  if (t >= 1 && t <= 6) {
    size_t bytes = kIntBytes[t];
    if (bytes > left) return false;
    // Starting from all ones when the top bit is set keeps short negatives negative: the single
    // byte 0xFE becomes -2. The length check above guarantees that body[0] exists.
    uint64_t u = (body[0] & 0x80) ? ~uint64_t{0} : 0;  // sign extension
    for (size_t i = 0; i < bytes; ++i) u = (u << 8) | body[i];
    v.kind = SqlitePrefStore::Value::Kind::Int;
    v.i = static_cast<int64_t>(u);
    return true;
  }
  if (t == 7) {
    if (left < 8) return false;
    uint64_t u = 0;
    for (size_t i = 0; i < 8; ++i) u = (u << 8) | body[i];
    v.kind = SqlitePrefStore::Value::Kind::Float;
    std::memcpy(&v.f, &u, sizeof v.f);
    return true;
  }
  // These two types are the constants 0 and 1 and take no bytes in the body.
  if (t == 8 || t == 9) {
    v.kind = SqlitePrefStore::Value::Kind::Int;
    v.i = t == 8 ? 0 : 1;
    return true;
  }
  if (t >= 13 && t % 2 == 1) {
    uint64_t len = (t - 13) / 2;
    if (len > left) return false;
    v.kind = SqlitePrefStore::Value::Kind::Text;
    v.s.assign(reinterpret_cast<const char*>(body), len);
    return true;
  }
  return false;  // NULL or a blob: never written by the store
}

}  // namespace

StoreImage StoreImage::Read(const std::string& path) {
  StoreImage img;
  img._main = ReadFile(path);
  const auto* m = reinterpret_cast<const unsigned char*>(img._main.data());
  if (img._main.size() >= kFileHeader && std::memcmp(m, "SQLite format 3", 16) == 0) {
    // The field is two bytes wide, so 65536 can't be stored as itself and is written as 1.
    uint32_t size = Be16(m + 16);
    if (size == 1) size = 65536;
    if (ValidPageSize(size)) img._pageSize = size;
  }

  const std::string log = ReadFile(path + "-wal");
  Wal& w = img._wal;
  w.present = log.size() >= kWalHeader;
  if (!w.present) return img;
  const auto* l = reinterpret_cast<const unsigned char*>(log.data());
  const uint32_t magic = Be32(l);
  if ((magic & ~1u) != kWalMagic || Be32(l + 4) != kWalVersion || !ValidPageSize(Be32(l + 8)))
    return img;
  const bool bigEndian = magic & 1u;
  // The sum is carried on from the header through every frame, so a frame verifies only if all the
  // frames before it were intact and read in order.
  uint32_t sum[2] = {0, 0};
  Checksum(l, 24, bigEndian, sum);
  if (sum[0] != Be32(l + 24) || sum[1] != Be32(l + 28)) return img;
  w.valid = true;
  w.pageSize = Be32(l + 8);
  const uint32_t salt1 = Be32(l + 16), salt2 = Be32(l + 20);
  const size_t frameSize = kFrameHeader + w.pageSize;
  std::map<uint32_t, std::string> uncommitted;
  bool firstDone = false;
  uint32_t frame = 0;
  for (size_t at = kWalHeader; at + frameSize <= log.size(); at += frameSize) {
    const unsigned char* f = l + at;
    const uint32_t pgno = Be32(f), commit = Be32(f + 4);
    // Other salts mark frames left over from before the log was restarted; the valid part ends
    // here.
    if (pgno == 0 || Be32(f + 8) != salt1 || Be32(f + 12) != salt2) break;
    Checksum(f, 8, bigEndian, sum);
    Checksum(f + kFrameHeader, w.pageSize, bigEndian, sum);
    if (sum[0] != Be32(f + 16) || sum[1] != Be32(f + 20)) break;
    ++frame;
    // A page written twice in one transaction keeps its later content.
    uncommitted[pgno].assign(reinterpret_cast<const char*>(f + kFrameHeader), w.pageSize);
    if (commit == 0) continue;
    if (!firstDone) {
      // Copied before the loop below moves the page bytes out of `uncommitted`.
      w.firstCommit = uncommitted;
      firstDone = true;
    }
    // Only a commit frame, which carries the database size in pages, publishes the pages gathered
    // so far. With frames for page 3 (commit 0), page 1 (commit 5) and page 3 (commit 0), the
    // first two count: committedFrames is 2, dbPages is 5, and the last frame is dropped.
    for (auto& [page, bytes] : uncommitted) w.pages[page] = std::move(bytes);
    uncommitted.clear();
    w.committedFrames = frame;
    w.dbPages = commit;
  }
  if (img._pageSize == 0) img._pageSize = w.pageSize;
  return img;
}

// Searches the raw bytes of the page as the log's first transaction left it. An empty identity is
// refused because it would be found in any page.
bool StoreImage::WalBelongs(uint32_t identityPage, const std::string& identity) const {
  auto it = _wal.firstCommit.find(identityPage);
  if (it == _wal.firstCommit.end() || identity.empty()) return false;
  return it->second.find(identity) != std::string::npos;
}

std::string StoreImage::Image() const {
  if (_pageSize == 0) return {};
  // A log with another page size is left out, since its pages could not replace those of the main
  // file one for one.
  const bool useWal = hasCommittedWal() && _wal.pageSize == _pageSize;
  uint32_t pages = static_cast<uint32_t>(_main.size() / _pageSize);
  // The last commit decides the size, so the image may be longer or shorter than the main file.
  // Pages held by neither source become zeros.
  if (useWal) pages = _wal.dbPages;
  std::string out;
  out.reserve(size_t{pages} * _pageSize);
  for (uint32_t p = 1; p <= pages; ++p) {
    auto it = useWal ? _wal.pages.find(p) : _wal.pages.end();
    if (it != _wal.pages.end()) {
      out += it->second;
      continue;
    }
    size_t at = size_t{p - 1} * _pageSize;
    std::string page = at < _main.size() ? _main.substr(at, _pageSize) : std::string();
    page.resize(_pageSize, '\0');
    out += page;
  }
  if (out.size() >= kFileHeader) {
    out[18] = 1;  // read and write versions: legacy journal, so memory can hold it
    out[19] = 1;
  }
  return out;
}

// Visits every page by number instead of descending from a root, so a damaged parent page doesn't
// hide the leaves below it. If a key turns up more than once, the highest page number wins, then
// the later cell.
std::map<std::string, SqlitePrefStore::Value, std::less<>> StoreImage::SalvageRows() const {
  std::map<std::string, SqlitePrefStore::Value, std::less<>> rows;
  const std::string img = Image();
  if (img.size() < kFileHeader || _pageSize == 0) return rows;
  const auto* base = reinterpret_cast<const unsigned char*>(img.data());
  const uint32_t pages = static_cast<uint32_t>(img.size() / _pageSize);
  // Byte 20 of the file header is the space reserved at the end of each page. The minimum of 480
  // also keeps the unsigned subtractions for maxLocal and minLocal from wrapping.
  const uint32_t usable = _pageSize - base[20];
  if (usable < 480) return rows;
  const bool useWal = hasCommittedWal() && _wal.pageSize == _pageSize;
  // A page that neither the file nor the log holds (a file cut short) does not read.
  auto page = [&](uint32_t p) -> const unsigned char* {
    if (p < 1 || p > pages) return nullptr;
    const bool there = (useWal && _wal.pages.count(p)) || size_t{p} * _pageSize <= _main.size();
    return there ? base + size_t{p - 1} * _pageSize : nullptr;
  };

  // The free list: trunk pages, each naming leaf pages. Their old contents are not rows.
  std::set<uint32_t> free;
  uint32_t trunk = Be32(base + 32);
  // Both the guard and the check for a trunk already seen end the walk if a damaged list loops.
  for (uint32_t guard = 0; trunk && guard < pages && !free.count(trunk); ++guard) {
    const unsigned char* t = page(trunk);
    if (!t) break;
    free.insert(trunk);
    uint32_t count = Be32(t + 4);
    for (uint32_t i = 0; i < count && 8 + 4 * (i + 1) <= usable; ++i)
      free.insert(Be32(t + 8 + 4 * i));
    trunk = Be32(t);
  }

  // The largest and smallest payload part kept on the page itself when a record is long. With 4096
  // usable bytes these are 1002 and 489.
  const uint32_t maxLocal = (usable - 12) * 64 / 255 - 23;
  const uint32_t minLocal = (usable - 12) * 32 / 255 - 23;
  std::string record, key;
  for (uint32_t p = 1; p <= pages; ++p) {
    if (free.count(p)) continue;
    const unsigned char* pg = page(p);
    // Page 1 holds the file header before its b-tree header, yet its cell offsets still count from
    // the start of the page.
    const size_t hdr = p == 1 ? kFileHeader : 0;
    if (!pg || (pg[hdr] != kIndexLeaf && pg[hdr] != kIndexInterior)) continue;
    const size_t headerSize = pg[hdr] == kIndexLeaf ? 8 : 12;
    // An interior cell begins with a 4-byte child page number, which is skipped to reach the
    // payload.
    const size_t childPointer = pg[hdr] == kIndexLeaf ? 0 : 4;
    const uint32_t cells = Be16(pg + hdr + 3);
    const size_t firstCell = hdr + headerSize + 2 * size_t{cells};
    if (firstCell > usable) continue;
    const unsigned char* pend = pg + usable;
    for (uint32_t c = 0; c < cells; ++c) {
      const size_t off = Be16(pg + hdr + headerSize + 2 * c) + childPointer;
      // A cell can't lie inside the page header or the cell pointer array, so such an offset is
      // damage and only that cell is skipped.
      if (off < firstCell + childPointer || off >= usable) continue;
      uint64_t payload = 0;
      size_t n = Varint(pg + off, pend, payload);
      if (n == 0 || payload == 0 || payload > (uint64_t{1} << 31)) continue;
      uint64_t local = payload;
      if (payload > maxLocal) {
        // Picks the local part so that the rest fills whole overflow pages where possible. With
        // 4096 usable bytes, a payload of 5000 gives 489 + 4511 % 4092 = 908, leaving exactly one
        // page of 4092. A payload of 2000 gives 2000, above 1002, so 489 bytes stay local.
        uint64_t k = minLocal + (payload - minLocal) % (usable - 4);
        local = k <= maxLocal ? k : minLocal;
      }
      const unsigned char* start = pg + off + n;
      if (local > static_cast<uint64_t>(pend - start)) continue;
      record.assign(reinterpret_cast<const char*>(start), local);
      if (local < payload) {
        if (4 > pend - (start + local)) continue;
        uint32_t next = Be32(start + local);
        // Each overflow page starts with the number of the next one, 0 at the end, followed by
        // data. The guard bounds a chain that loops, and a free page in the chain means its
        // content is no longer this record's.
        for (uint32_t guard = 0; next && record.size() < payload && guard < pages; ++guard) {
          const unsigned char* ov = page(next);
          if (!ov || free.count(next)) break;
          size_t take = std::min<uint64_t>(usable - 4, payload - record.size());
          record.append(reinterpret_cast<const char*>(ov + 4), take);
          next = Be32(ov);
        }
        if (record.size() < payload) continue;  // the overflow chain is broken
      }
      SqlitePrefStore::Value v;
      if (DecodeRow(record, key, v)) rows[key] = std::move(v);
    }
  }
  return rows;
}

}  // namespace vigil
