# The fuzz targets: a sub-build of cmake/fuzz with clang++ and its
# libFuzzer, whatever compiler this build uses (tests/CMakeLists.txt runs
# them). OSTREL_FUZZ_DIR is where they are built.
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
ostrel_sub_build(fuzz SOURCE ${PROJECT_SOURCE_DIR}/cmake/fuzz BUILD_TYPE RelWithDebInfo
                 ARGS -DCMAKE_CXX_COMPILER=${OSTREL_TOOL_clang__})
