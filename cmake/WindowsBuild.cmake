# The 32-bit Windows targets: one sub-build per toolchain (cmake/SubBuild.cmake),
# driven from this build so that one build makes everything:
#   windows/msvc   clang for the Microsoft ABI, linked by lld-link: the DLL
#                  Ostrel.Kalto and every program compiled as the DLL is (the
#                  filter-path and System palette tests, the Windows
#                  benchmark); cmake/windows-msvc
#   windows/mingw  mingw-w64: the Win32 host and the test programs that load
#                  the DLL; cmake/windows-mingw
# Both write into OSTREL_WINDOWS_BIN_DIR. Without the cross tools the Windows
# targets are skipped (cmake/Skips.cmake); scripts/setup.sh installs them.
set(OSTREL_WINDOWS_BIN_DIR "${PROJECT_BINARY_DIR}/windows/bin")
set(OSTREL_WINDOWS_MODULE "${OSTREL_WINDOWS_BIN_DIR}/Ostrel.Kalto")
set(OSTREL_WINDOWS_BUILT OFF)
option(OSTREL_WINE_DLL_TESTS "Run the Windows-only tests under Wine, not only the cross-build one" ON)

include(${CMAKE_CURRENT_LIST_DIR}/FindTools.cmake)
ostrel_find_tools(missing clang clang++ lld-link llvm-dlltool llvm-rc i686-w64-mingw32-gcc)
if(missing)
  ostrel_skip_for_missing("the Windows module and programs" ${missing})
  return()
endif()
set(OSTREL_WINDOWS_BUILT ON)
file(MAKE_DIRECTORY ${OSTREL_WINDOWS_BIN_DIR})

ostrel_sub_build(windows/msvc SOURCE ${PROJECT_SOURCE_DIR}/cmake/windows-msvc
                 TOOLCHAIN i686-windows-msvc BUILD_TYPE Release OUTPUT_DIR ${OSTREL_WINDOWS_BIN_DIR}
                 ARGS -DOSTREL_BENCHMARKS=${OSTREL_BENCHMARKS}
                 BYPRODUCTS ${OSTREL_WINDOWS_MODULE} ${OSTREL_WINDOWS_BIN_DIR}/Ostrel.scr)
ostrel_sub_build(windows/mingw SOURCE ${PROJECT_SOURCE_DIR}/cmake/windows-mingw
                 TOOLCHAIN i686-w64-mingw32 BUILD_TYPE Release OUTPUT_DIR ${OSTREL_WINDOWS_BIN_DIR}
                 BYPRODUCTS ${OSTREL_WINDOWS_BIN_DIR}/ostrel_win32_host.exe)
