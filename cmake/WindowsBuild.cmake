# The 32-bit Windows targets: one sub-build per toolchain, driven from this
# build so that one build makes everything:
#   windows/msvc   clang for the Microsoft ABI, linked by lld-link: the DLL
#                  Ostrel.Kalto and every program compiled as the DLL is (the
#                  filter-path and System palette tests, the Windows
#                  benchmark); cmake/windows-msvc
#   windows/mingw  mingw-w64: the Win32 host and the test programs that load
#                  the DLL; cmake/windows-mingw
# Both write into OSTREL_WINDOWS_BIN_DIR. Without the cross tools the Windows
# targets are skipped with a message; scripts/setup.sh installs them.
set(OSTREL_WINDOWS_BIN_DIR "${PROJECT_BINARY_DIR}/windows/bin")
set(OSTREL_WINDOWS_MODULE "${OSTREL_WINDOWS_BIN_DIR}/Ostrel.Kalto")
set(OSTREL_WINDOWS_BUILT OFF)
option(OSTREL_WINE_DLL_TESTS "Run the Windows-only tests under Wine, not only the cross-build one" ON)

include(${CMAKE_CURRENT_LIST_DIR}/FindTools.cmake)
ostrel_find_tools(missing clang clang++ lld-link llvm-dlltool llvm-rc i686-w64-mingw32-gcc)
if(missing)
  list(JOIN missing ", " missing)
  message(STATUS "Windows targets skipped: ${missing} not found (scripts/setup.sh installs them)")
  return()
endif()
set(OSTREL_WINDOWS_BUILT ON)

include(ExternalProject)

# A sub-build of cmake/windows-${name} with its own toolchain, into
# windows/${name}. BUILD_ALWAYS: the sub-build itself knows which of its
# sources changed.
function(ostrel_windows_sub_build name toolchain)
  ExternalProject_Add(ostrel_windows_${name}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/cmake/windows-${name}
    BINARY_DIR ${PROJECT_BINARY_DIR}/windows/${name}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/${toolchain}.cmake
               -DCMAKE_BUILD_TYPE=Release
               -DOSTREL_SOURCE_DIR=${PROJECT_SOURCE_DIR}
               -DOSTREL_WINDOWS_OUTPUT_DIR=${OSTREL_WINDOWS_BIN_DIR}
               -DOSTREL_WARNINGS_AS_ERRORS=${OSTREL_WARNINGS_AS_ERRORS}
               -DOSTREL_BENCHMARKS=${OSTREL_BENCHMARKS}
    BUILD_ALWAYS ON
    ${ARGN}
    INSTALL_COMMAND "")
endfunction()

ostrel_windows_sub_build(msvc i686-windows-msvc BUILD_BYPRODUCTS ${OSTREL_WINDOWS_MODULE})
ostrel_windows_sub_build(mingw i686-w64-mingw32)
