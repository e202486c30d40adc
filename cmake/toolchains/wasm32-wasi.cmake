# WebAssembly programs for WASI, with Debian's wasi-libc and libc++ for
# wasm32: the unit tests, run by node's WASI.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)

# WASI has no exceptions and no threads.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions")
