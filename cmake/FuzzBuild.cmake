# The fuzz targets: a sub-build of cmake/fuzz with clang++ and its
# libFuzzer, whatever compiler this build uses (tests/CMakeLists.txt runs
# them). OSTREL_FUZZ_DIR is where they are built. It builds the declared
# programs' and plugins' parts (cmake/Programs.cmake) and the module's
# code from their description (cmake/TargetDescriptions.cmake), so
# included after them.
set(OSTREL_FUZZ_BUILT OFF)
set(OSTREL_FUZZ_DIR ${PROJECT_BINARY_DIR}/fuzz)
include(${CMAKE_CURRENT_LIST_DIR}/FindTools.cmake)
ostrel_find_tools(missing "clang++|clang++-14")
if(NOT missing)
  execute_process(COMMAND ${OSTREL_TOOL_clang__} -print-file-name=libclang_rt.fuzzer-x86_64.a
                  OUTPUT_VARIABLE fuzzer_library OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS "${fuzzer_library}")
    set(missing "libFuzzer, from libclang-rt-14-dev")
  endif()
endif()
if(missing)
  ostrel_skip("the fuzz targets" "no ${missing}")
  return()
endif()
set(OSTREL_FUZZ_BUILT ON)
include(${CMAKE_CURRENT_LIST_DIR}/TargetDescriptions.cmake)
get_property(parts GLOBAL PROPERTY OSTREL_DECLARED_PARTS)
set(descriptions ${PROJECT_BINARY_DIR}/fuzz-targets.cmake)
ostrel_describe_targets(${descriptions} ${parts} OstrelKalto)
# The programs' command-line fuzz targets, short:source:part,part...
get_property(command_lines GLOBAL PROPERTY OSTREL_COMMAND_LINE_FUZZ)
list(JOIN command_lines "|" command_lines)
ostrel_sub_build(fuzz SOURCE ${PROJECT_SOURCE_DIR}/cmake/fuzz BUILD_TYPE RelWithDebInfo
                 ARGS -DCMAKE_CXX_COMPILER=${OSTREL_TOOL_clang__}
                      -DOSTREL_DESCRIBED_TARGETS=${descriptions}
                      "-DOSTREL_COMMAND_LINE_FUZZ=${command_lines}")
