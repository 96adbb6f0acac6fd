# A cross build in name only: this machine's own compilers, but CMake is told the target is another
# system, so the build must treat its programs as ones it cannot run (as with the NDK's toolchain file).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER "$ENV{GLIMMORA_CROSS_CC}")
set(CMAKE_CXX_COMPILER "$ENV{GLIMMORA_CROSS_CXX}")
