#pragma once
// The bytes of a preference store as SQLite would see them, read without SQLite: the main file
// with the committed frames of its `-wal` laid over it. Used where SQLite itself cannot help:
//
// - Deciding whether a `-wal` belongs to the main file. SQLite's log carries no mark of the
//   database it was written for (only salts and checksums that tie its frames to its own header),
//   so it replays any well-formed log of the same page size. Every log our store writes starts
//   with a frame of the `store_identity` table's page, which holds the store's random identity;
//   `WalBelongs` looks for that frame.
// - Reading a store whose last commits are still in its log from a folder where the `-shm` index
//   cannot be made (a read-only file system): SQLite opens it only as immutable, which ignores
//   the log. `Image()` gives the committed state for sqlite3_deserialize.
// - Salvaging a damaged store: `SalvageRows` walks every page that still reads and takes each
//   row of the `prefs` table (an index b-tree, WITHOUT ROWID) from the leaf pages, so a lost root
//   page or a missing last page costs only the rows that were on the pages that are gone.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/prefs/SqlitePrefStore.h"

namespace vigil {

class StoreImage {
 public:
  // Reads `path` and `path-wal` (either may be missing or short). Never throws.
  static StoreImage Read(const std::string& path);

  // The log's committed frames, as SQLite's recovery finds them: a valid header, then frames
  // whose salts match and whose running checksum holds, up to the last commit frame.
  struct Wal {
    bool present = false;  // a -wal file with at least a header's worth of bytes
    bool valid = false;    // the header's magic, version and checksum hold
    uint32_t pageSize = 0;
    uint32_t committedFrames = 0;
    uint32_t dbPages = 0;  // database size in pages after the last commit (0: no commit)
    std::map<uint32_t, std::string> firstCommit;  // pages of the first committed transaction
    std::map<uint32_t, std::string> pages;        // the latest committed image of each page
  };

  const Wal& wal() const { return _wal; }
  bool hasCommittedWal() const { return _wal.valid && _wal.committedFrames > 0; }
  // Page size from the main file's header (or the log's when the header is unreadable); 0 if none.
  uint32_t pageSize() const { return _pageSize; }

  // True when the log's first transaction wrote page `identityPage` and that page holds the
  // identity bytes.
  bool WalBelongs(uint32_t identityPage, const std::string& identity) const;

  // The committed database: main file pages with the log's latest frames over them, cut to the
  // last commit's size, marked as a rollback-journal file so an in-memory copy opens.
  std::string Image() const;

  // Every (key, value) row found on the leaf pages of index b-trees in Image() (pages on the
  // free list are skipped). Rows whose payload runs into an unreadable overflow page are dropped.
  // A key found twice keeps the copy from the later page.
  std::map<std::string, SqlitePrefStore::Value, std::less<>> SalvageRows() const;

 private:
  std::string _main;
  Wal _wal;
  uint32_t _pageSize = 0;
};

}  // namespace vigil
