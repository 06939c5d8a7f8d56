# Cross build for 64-bit ARM Linux with Debian's aarch64 cross compiler (g++-aarch64-linux-gnu)
# against a folder of Debian arm64 packages unpacked with dpkg -x (VIGIL_SYSROOT), never
# installed into the host. scripts/arm64.sh makes the folder and drives the build.
# The C library and libstdc++ are the cross compiler's own (/usr/aarch64-linux-gnu); the rest
# comes from VIGIL_SYSROOT, where usr/local (Bullet and Recast/Detour built from source there)
# is searched before the packages' usr.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
if(NOT VIGIL_SYSROOT)
  set(VIGIL_SYSROOT $ENV{VIGIL_SYSROOT})
endif()
if(NOT VIGIL_SYSROOT)
  message(FATAL_ERROR "set VIGIL_SYSROOT to the folder of unpacked arm64 packages (scripts/arm64.sh)")
endif()
set(VIGIL_SYSROOT ${VIGIL_SYSROOT} CACHE PATH "Unpacked Debian arm64 packages")
# The compiler checks' own projects read the toolchain file again.
set(ENV{VIGIL_SYSROOT} ${VIGIL_SYSROOT})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VIGIL_SYSROOT)
set(CMAKE_FIND_ROOT_PATH ${VIGIL_SYSROOT} /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(_lib ${VIGIL_SYSROOT}/usr/lib/aarch64-linux-gnu)
# Shared libraries find their own dependencies there too; PulseAudio keeps its core in a
# private folder of its own.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT
      "-L${_lib} -Wl,-rpath-link,${_lib} -Wl,-rpath-link,${_lib}/pulseaudio -Wl,-rpath-link,${VIGIL_SYSROOT}/lib/aarch64-linux-gnu")
endforeach()
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${VIGIL_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    "${VIGIL_SYSROOT}/usr/local/lib/pkgconfig:${_lib}/pkgconfig:${VIGIL_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# Tests and tools run under qemu, finding the arm64 libraries (and Mesa's software GL driver)
# where they were unpacked. qemu cannot start an arm64 program from inside one (no binfmt),
# so death tests fork instead of re-running the test program.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64;-L;/usr/aarch64-linux-gnu
    -E;LD_LIBRARY_PATH=${_lib}:${_lib}/pulseaudio:${VIGIL_SYSROOT}/lib/aarch64-linux-gnu
    -E;LIBGL_DRIVERS_PATH=${_lib}/dri;-E;GTEST_DEATH_TEST_STYLE=fast)
