# The 32-bit Windows targets, each kind with its own compiler in a sub-build
# of its own, driven from this build so that one build makes everything:
#   windows/dll       Ostrel.Kalto (clang for the Microsoft ABI, lld-link)
#   windows/programs  the Win32 host and the test programs (mingw-w64)
# Both write into OSTREL_WINDOWS_BIN_DIR. Without the cross tools the Windows
# targets are skipped with a message; scripts/setup.sh installs them.
set(OSTREL_WINDOWS_BIN_DIR "${PROJECT_BINARY_DIR}/windows/bin")
set(OSTREL_WINDOWS_MODULE "${OSTREL_WINDOWS_BIN_DIR}/Ostrel.Kalto")
set(OSTREL_WINDOWS_BUILT OFF)
option(OSTREL_WINE_DLL_TESTS "Run the Windows-only tests under Wine, not only the cross-build one" ON)

set(missing)
foreach(tool IN ITEMS clang clang++ lld-link llvm-dlltool i686-w64-mingw32-gcc)
  string(MAKE_C_IDENTIFIER "OSTREL_TOOL_${tool}" variable)
  find_program(${variable} ${tool})
  if(NOT ${variable})
    list(APPEND missing ${tool})
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " missing)
  message(STATUS "Windows targets skipped: ${missing} not found (scripts/setup.sh installs them)")
  return()
endif()
set(OSTREL_WINDOWS_BUILT ON)

include(ExternalProject)

# A sub-build of cmake/${folder} with its own toolchain, into windows/${folder}.
# BUILD_ALWAYS: the sub-build itself knows which of its sources changed.
function(ostrel_windows_sub_build folder toolchain)
  ExternalProject_Add(ostrel_windows_${folder}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/cmake/windows-${folder}
    BINARY_DIR ${PROJECT_BINARY_DIR}/windows/${folder}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/${toolchain}.cmake
               -DCMAKE_BUILD_TYPE=Release
               -DOSTREL_SOURCE_DIR=${PROJECT_SOURCE_DIR}
               -DOSTREL_WINDOWS_OUTPUT_DIR=${OSTREL_WINDOWS_BIN_DIR}
               -DOSTREL_WARNINGS_AS_ERRORS=${OSTREL_WARNINGS_AS_ERRORS}
    BUILD_ALWAYS ON
    ${ARGN}
    INSTALL_COMMAND "")
endfunction()

ostrel_windows_sub_build(dll i686-windows-msvc BUILD_BYPRODUCTS ${OSTREL_WINDOWS_MODULE})
ostrel_windows_sub_build(programs i686-w64-mingw32)
