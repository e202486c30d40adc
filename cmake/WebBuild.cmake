# The web page: the WebAssembly module in two builds (cmake/web-module,
# freestanding), the page's files from web/, and one self-contained page
# with both modules inlined, all in ${OSTREL_WEB_DIR}. Each WebAssembly
# build is a sub-build of its own with its own toolchain, as the Windows
# ones are (cmake/SubBuild.cmake), and so are the unit tests built for WASI
# that tests/web runs. Without clang's WebAssembly tools the page is skipped
# (cmake/Skips.cmake); scripts/setup.sh installs them.
option(OSTREL_WEB "Build the web page and its WebAssembly module" ON)
set(OSTREL_WEB_DIR "${PROJECT_BINARY_DIR}/web")
set(OSTREL_WEB_TESTS_DIR "${PROJECT_BINARY_DIR}/web-tests")
set(OSTREL_WEB_BUILT OFF)
if(NOT OSTREL_WEB)
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/FindTools.cmake)
ostrel_find_tools(missing clang++ wasm-ld python3 "llvm-strip|llvm-strip-14")
if(missing)
  ostrel_skip_for_missing("the web page" ${missing})
  return()
endif()
set(OSTREL_WEB_BUILT ON)
file(MAKE_DIRECTORY ${OSTREL_WEB_DIR})
include(GNUInstallDirs)

ostrel_sub_build(web-module SOURCE ${PROJECT_SOURCE_DIR}/cmake/web-module TOOLCHAIN wasm32
                 OUTPUT_DIR ${OSTREL_WEB_DIR}
                 BYPRODUCTS ${OSTREL_WEB_DIR}/ostrel-plain.wasm ${OSTREL_WEB_DIR}/ostrel-simd.wasm)

# The unit tests built for WASI, which tests/web runs under node; they need
# the WASI C and C++ libraries and GoogleTest's sources.
set(OSTREL_WEB_TESTS_BUILT OFF)
if(OSTREL_TESTS)
  set(missing)
  set(googletest_dir /usr/src/googletest/googletest)
  foreach(file IN ITEMS /usr/include/wasm32-wasi/stdio.h /usr/lib/wasm32-wasi/libc++.a
                        ${googletest_dir}/src/gtest-all.cc)
    if(NOT EXISTS ${file})
      list(APPEND missing ${file})
    endif()
  endforeach()
  if(missing)
    ostrel_skip_for_missing("the web page's unit tests" ${missing})
  else()
    set(OSTREL_WEB_TESTS_BUILT ON)
    ostrel_sub_build(web-tests SOURCE ${PROJECT_SOURCE_DIR}/cmake/web-tests TOOLCHAIN wasm32-wasi
                     ARGS -DOSTREL_GOOGLETEST_DIR=${googletest_dir})
  endif()
endif()

# The page's files and the npm package: web/CMakeLists.txt.
add_subdirectory(${PROJECT_SOURCE_DIR}/web ${PROJECT_BINARY_DIR}/web-page)
add_dependencies(ostrel_web_page ostrel_web-module)

install(DIRECTORY ${OSTREL_WEB_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ostrel/web COMPONENT web)
