#pragma once
// The program's build id: the linker's GNU build-id note (a digest of the linked program, so
// two builds of other sources or flags differ), as hex; "unknown" where there is none.
#include <string>

namespace vigil {

std::string ProgramBuildId();

}  // namespace vigil
