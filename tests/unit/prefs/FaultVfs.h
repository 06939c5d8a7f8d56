/*
 * Every file SQLite opens through this VFS becomes a File that pairs SQLite's handle with one from
 * the wrapped VFS, and kMethods forwards later calls from the first to the second. Open, Write,
 * Truncate, ShmMap and Delete look at the shared g_fault on each call, so a change of fault also
 * reaches files that are already open. FaultScope installs the VFS on first use and afterwards
 * only switches the fault; the VFS stays registered. Connections opened before the install keep
 * their old VFS and meet no faults.
 */
#pragma once
// A disk that refuses: an SQLite VFS installed as the default, wrapping the one it replaces.
// With Fault::None it passes everything through. ReadOnly acts like a file system mounted
// read-only (existing files open for reading only, nothing can be created, written or deleted);
// DiskFull refuses every write and every new shared-memory index with SQLITE_FULL. Works the same
// for root, unlike permission bits. It also counts the waits SQLite asks for. Process-wide; tests
// set it through FaultScope.
#include <sqlite3.h>

#include <cstring>

namespace vigil::test {

enum class Fault { None, ReadOnly, DiskFull };

namespace fault_vfs {

inline Fault g_fault = Fault::None;
inline sqlite3_vfs* g_real = nullptr;
inline int g_sleeps = 0;  // waits SQLite asked for (a busy handler waiting on a lock)

struct File {
  // Must stay the first member: SQLite knows only this part, and Real() casts its pointer back to
  // File.
  sqlite3_file base;
  sqlite3_file* real;  // the wrapped VFS's file, placed right after this struct
};

inline sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

// Closes the wrapped file and frees nothing, because both handles lie in one block that SQLite
// owns.
inline int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
inline int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
  return Real(f)->pMethods->xRead(Real(f), buf, n, off);
}
inline int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  // Overwriting existing pages fails too, not just growth of the file.
  if (g_fault == Fault::DiskFull) return SQLITE_FULL;
  if (g_fault == Fault::ReadOnly) return SQLITE_IOERR_WRITE;
  return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
}
// DiskFull lets this through, since cutting a file needs no new space.
inline int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (g_fault == Fault::ReadOnly) return SQLITE_IOERR_TRUNCATE;
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
inline int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
inline int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
inline int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
inline int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
inline int CheckReservedLock(sqlite3_file* f, int* out) {
  return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
inline int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
inline int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
inline int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
// Under a fault, a call with extend set fails even if the region exists; with extend zero it still
// reaches the wrapped VFS.
inline int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  // A new index cannot be made on a full or read-only disk.
  if (g_fault != Fault::None && extend) return SQLITE_IOERR_SHMSIZE;
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
inline int ShmLock(sqlite3_file* f, int off, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), off, n, flags);
}
inline void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
inline int ShmUnmap(sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); }
inline int Fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
  return Real(f)->pMethods->xFetch(Real(f), off, n, out);
}
inline int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), off, p); }

// The entries are positional. Version 3 lets SQLite call the shared-memory and fetch methods, so
// the wrapped VFS's files must offer them as well.
inline const sqlite3_io_methods kMethods = {
    3,        Close,     Read,       Write,        Truncate,   Sync,       FileSize,
    Lock,     Unlock,    CheckReservedLock,         FileControl, SectorSize, DeviceCharacteristics,
    ShmMap,   ShmLock,   ShmBarrier, ShmUnmap,     Fetch,      Unfetch};

inline int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<File*>(f);
  // SQLite calls xClose after a failed open if pMethods is set, so it stays null until the wrapped
  // open has succeeded.
  file->base.pMethods = nullptr;
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  if (g_fault == Fault::ReadOnly && (flags & SQLITE_OPEN_READWRITE)) {
    int exists = 0;
    // A null name asks for a temporary file, which would have to be created, so it is refused like
    // a missing one.
    if (!name || g_real->xAccess(g_real, name, SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK || !exists) {
      return SQLITE_CANTOPEN;
    }
    // Read-write with create (2 | 4) becomes read-only (1); the other flags, such as the file
    // type, stay. The wrapped open then reports the mode through outFlags.
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  }
  int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
  if (rc == SQLITE_OK) file->base.pMethods = &kMethods;
  return rc;
}
inline int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  if (g_fault == Fault::ReadOnly) return SQLITE_IOERR_DELETE;
  return g_real->xDelete(g_real, name, syncDir);
}
inline int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return g_real->xAccess(g_real, name, flags, out);
}
inline int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return g_real->xFullPathname(g_real, name, n, out);
}
inline void* DlOpen(sqlite3_vfs*, const char* name) { return g_real->xDlOpen(g_real, name); }
inline void DlError(sqlite3_vfs*, int n, char* out) { g_real->xDlError(g_real, n, out); }
inline void (*DlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return g_real->xDlSym(g_real, h, sym); }
inline void DlClose(sqlite3_vfs*, void* h) { g_real->xDlClose(g_real, h); }
inline int Randomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
inline int Sleep(sqlite3_vfs*, int us) {
  // The wait is counted and then really happens, so timing stays as it was.
  ++g_sleeps;
  return g_real->xSleep(g_real, us);
}
inline int CurrentTime(sqlite3_vfs*, double* t) { return g_real->xCurrentTime(g_real, t); }
inline int GetLastError(sqlite3_vfs*, int n, char* out) { return g_real->xGetLastError(g_real, n, out); }
inline int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return g_real->xCurrentTimeInt64(g_real, t); }

inline void Install() {
  // Static because SQLite keeps the pointer after registration.
  static sqlite3_vfs vfs;
  // A second pass would find this VFS as the default and make it forward to itself without end.
  if (g_real) return;
  g_real = sqlite3_vfs_find(nullptr);
  std::memset(&vfs, 0, sizeof vfs);
  vfs.iVersion = 2;
  // SQLite allocates this many bytes per file: File first, then the wrapped VFS's own struct,
  // where Open points real.
  vfs.szOsFile = static_cast<int>(sizeof(File)) + g_real->szOsFile;
  vfs.mxPathname = g_real->mxPathname;
  vfs.zName = "vigil-fault";
  vfs.xOpen = Open;
  vfs.xDelete = Delete;
  vfs.xAccess = Access;
  vfs.xFullPathname = FullPathname;
  vfs.xDlOpen = DlOpen;
  vfs.xDlError = DlError;
  vfs.xDlSym = DlSym;
  vfs.xDlClose = DlClose;
  vfs.xRandomness = Randomness;
  vfs.xSleep = Sleep;
  vfs.xCurrentTime = CurrentTime;
  vfs.xGetLastError = GetLastError;
  vfs.xCurrentTimeInt64 = CurrentTimeInt64;
  // The 1 makes it the default, so opens that name no VFS come here.
  sqlite3_vfs_register(&vfs, 1);
}

}  // namespace fault_vfs

// Scopes don't nest: when an inner one ends, the fault becomes None, not the outer one's value.
class FaultScope {
 public:
  explicit FaultScope(Fault f) {
    fault_vfs::Install();
    fault_vfs::g_fault = f;
  }
  ~FaultScope() { fault_vfs::g_fault = Fault::None; }
  FaultScope(const FaultScope&) = delete;
  FaultScope& operator=(const FaultScope&) = delete;
};

}  // namespace vigil::test
