/*
 * Packs a baked navigation mesh into one binary file and loads it back only if it matches the
 * caller's key and is intact. Write builds the whole image in memory, fills in the checksum last
 * and then puts the file in place. Read takes the fields in the same order through a
 * bounds-checked cursor, so a layout change must be made on both sides. Its status tells an absent
 * file, another key and damage apart.
 */
#include "platform/nav/NavBakeFile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace vigil {
namespace {

constexpr char kMagic[8] = {'V', 'G', 'N', 'A', 'V', 'B', 'K', '2'};
// Tiles of the game's city are tens of kilobytes; anything near this is a damaged size field.
constexpr uint32_t kMaxTileBytes = 64u << 20;

// Detour trusts tile data past its header, so every byte after the checksum is covered by it:
// a bake damaged on disk is refused before Detour ever sees it.
uint64_t Checksum(const unsigned char* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

// Appends the object's raw memory, so T must be trivially copyable, and the file follows this
// build's byte order and struct padding.
template <class T>
void Put(std::vector<unsigned char>& out, const T& v) {
  const auto* p = reinterpret_cast<const unsigned char*>(&v);
  out.insert(out.end(), p, p + sizeof v);
}

// Cursor over a buffer it only references, so the vector must outlive it. A failed read leaves the
// position alone, which keeps _at within the size and the unsigned subtractions from wrapping.
class Reader {
 public:
  explicit Reader(const std::vector<unsigned char>& data) : _data(data) {}
  template <class T>
  bool Get(T& v) {
    if (_data.size() - _at < sizeof v) return false;
    std::memcpy(&v, _data.data() + _at, sizeof v);
    _at += sizeof v;
    return true;
  }
  bool Bytes(std::vector<unsigned char>& out, size_t n) {
    if (_data.size() - _at < n) return false;
    out.assign(_data.begin() + static_cast<std::ptrdiff_t>(_at),
               _data.begin() + static_cast<std::ptrdiff_t>(_at + n));
    _at += n;
    return true;
  }
  size_t at() const { return _at; }
  bool done() const { return _at == _data.size(); }

 private:
  const std::vector<unsigned char>& _data;
  size_t _at = 0;
};

}  // namespace

bool NavBakeFile::Write(const std::string& path, uint64_t key, const BakedNavMesh& mesh,
                        std::string& err) {
  std::vector<unsigned char> out;
  out.insert(out.end(), std::begin(kMagic), std::end(kMagic));
  Put(out, key);
  // The checksum's value depends on bytes not yet appended, so zero holds its place: 8 magic bytes
  // and an 8-byte key put it at 16, and the hashed body starts at 24.
  const size_t sumAt = out.size();
  Put(out, uint64_t{0});
  Put(out, mesh.params);
  Put(out, static_cast<int32_t>(mesh.polyCount));
  Put(out, static_cast<uint32_t>(mesh.tiles.size()));
  for (const auto& tile : mesh.tiles) {
    Put(out, static_cast<uint32_t>(tile.size()));
    out.insert(out.end(), tile.begin(), tile.end());
  }
  const size_t body = sumAt + sizeof(uint64_t);
  const uint64_t sum = Checksum(out.data() + body, out.size() - body);
  std::memcpy(out.data() + sumAt, &sum, sizeof sum);
  std::error_code ec;
  const std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  // Written beside and renamed, so a reader never sees half a file.
  const std::string tmp = path + ".part";
  {
    // The inner scope closes the stream, flushing its buffer, before the rename.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f.write(reinterpret_cast<const char*>(out.data()),
                 static_cast<std::streamsize>(out.size()))) {
      err = "cannot write '" + tmp + "'";
      return false;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    err = "cannot rename '" + tmp + "' to '" + path + "': " + ec.message();
    return false;
  }
  return true;
}

std::shared_ptr<const BakedNavMesh> NavBakeFile::Read(const std::string& path, uint64_t key,
                                                      Status& status, std::string& err) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    status = Status::Missing;
    return nullptr;
  }
  const std::vector<unsigned char> data((std::istreambuf_iterator<char>(f)),
                                        std::istreambuf_iterator<char>());
  Reader r(data);
  // The reported offset is the start of a field that did not fit, or the byte just past one whose
  // value was refused.
  auto corrupt = [&](const std::string& what) -> std::shared_ptr<const BakedNavMesh> {
    status = Status::Corrupt;
    err = "'" + path + "': " + what + " at byte " + std::to_string(r.at());
    return nullptr;
  };
  char magic[sizeof kMagic];
  if (!r.Get(magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0)
    return corrupt("not a navigation bake");
  uint64_t fileKey = 0;
  if (!r.Get(fileKey)) return corrupt("cut short");
  // Compared before the checksum, so a bake for another key is Stale without being hashed, and err
  // stays untouched.
  if (fileKey != key) {
    status = Status::Stale;
    return nullptr;
  }
  uint64_t sum = 0;
  if (!r.Get(sum)) return corrupt("cut short");
  if (Checksum(data.data() + r.at(), data.size() - r.at()) != sum)
    return corrupt("damaged (checksum)");
  auto mesh = std::make_shared<BakedNavMesh>();
  int32_t polys = 0;
  uint32_t count = 0;
  if (!r.Get(mesh->params) || !r.Get(polys) || !r.Get(count)) return corrupt("cut short");
  if (count == 0 || count > static_cast<uint32_t>(mesh->params.maxTiles))
    return corrupt("bad tile count");
  mesh->polyCount = polys;
  mesh->tiles.resize(count);
  for (auto& tile : mesh->tiles) {
    uint32_t size = 0;
    // The size is bounded here and checked against the remaining bytes in Bytes, before the tile's
    // memory is allocated.
    if (!r.Get(size) || size == 0 || size > kMaxTileBytes) return corrupt("bad tile size");
    if (!r.Bytes(tile, size)) return corrupt("cut short");
  }
  // The tiles must end exactly where the file does.
  if (!r.done()) return corrupt("trailing bytes");
  status = Status::Loaded;
  return mesh;
}

}  // namespace vigil
