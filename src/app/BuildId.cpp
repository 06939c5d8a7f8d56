/*
 * Reads the build id from the running program's own ELF notes as they lie in memory.
 * ProgramBuildId passes its string to FromMainProgram, which appends the digest's hex digits; if
 * nothing was appended, the answer is "unknown".
 */
#include "app/BuildId.h"

#include <cstdio>
#include <cstring>

#if defined(__linux__) || defined(__ANDROID__)
#include <elf.h>
#include <link.h>
#endif

namespace vigil {

#if defined(__linux__) || defined(__ANDROID__)
namespace {

int FromMainProgram(dl_phdr_info* info, size_t, void* data) {
  auto* out = static_cast<std::string*>(data);
  // The first object listed is the program itself.
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_NOTE) continue;
    const char* p = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
    const char* end = p + ph.p_memsz;
    while (p + sizeof(ElfW(Nhdr)) <= end) {
      ElfW(Nhdr) n;
      std::memcpy(&n, p, sizeof n);
      const char* name = p + sizeof n;
      // Name and digest are each padded to 4 bytes: after the 12-byte header, a 4-byte name and a
      // 20-byte digest put next at p + 36.
      const char* desc = name + ((n.n_namesz + 3) & ~3u);
      const char* next = desc + ((n.n_descsz + 3) & ~3u);
      if (next > end) break;
      if (n.n_type == NT_GNU_BUILD_ID && n.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
        char hex[3];
        for (unsigned k = 0; k < n.n_descsz; ++k) {
          std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(desc[k]));
          *out += hex;
        }
        // A nonzero return ends dl_iterate_phdr's walk, so the shared libraries listed later
        // cannot add their ids.
        return 1;
      }
      p = next;
    }
  }
  return 1;  // only the program itself is looked at
}

}  // namespace
#endif

std::string ProgramBuildId() {
  std::string id;
#if defined(__linux__) || defined(__ANDROID__)
  dl_iterate_phdr(FromMainProgram, &id);
#endif
  return id.empty() ? "unknown" : id;
}

}  // namespace vigil
