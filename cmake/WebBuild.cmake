# The web page: the WebAssembly module in two builds (cmake/web-module,
# freestanding), the page's files from web/, and one self-contained page
# with both modules inlined, all in ${OSTREL_WEB_DIR}. Each WebAssembly
# build is a sub-build of its own with its own toolchain, as the Windows
# ones are (cmake/SubBuild.cmake), and so are the unit tests built for WASI
# that tests/web runs. Without clang's WebAssembly tools or esbuild the page
# is skipped (cmake/Skips.cmake); scripts/setup.sh installs them.
option(OSTREL_WEB "Build the web page and its WebAssembly module" ${OSTREL_PART_DEFAULT})
set(OSTREL_WEB_DIR "${PROJECT_BINARY_DIR}/web")
set(OSTREL_WEB_TESTS_DIR "${PROJECT_BINARY_DIR}/web-tests")
set(OSTREL_WEB_BUILT OFF)
if(NOT OSTREL_WEB)
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/FindTools.cmake)
ostrel_find_tools(missing clang++ wasm-ld python3 "llvm-strip|llvm-strip-14")
# esbuild bundles and minifies the page's scripts and the package's module:
# the version web/tools pins, where scripts/setup.sh installs it (npm ci in
# web/tools), so the build fetches nothing. Another version would make other
# bytes.
set(OSTREL_WEB_TOOLS ${PROJECT_SOURCE_DIR}/web/tools/node_modules)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/tools/package.json)
file(READ ${PROJECT_SOURCE_DIR}/web/tools/package.json tools_manifest)
string(JSON esbuild_pinned GET "${tools_manifest}" dependencies esbuild)
set(OSTREL_ESBUILD ${OSTREL_WEB_TOOLS}/.bin/esbuild)
set(esbuild_installed)
if(EXISTS ${OSTREL_ESBUILD})
  execute_process(COMMAND ${OSTREL_ESBUILD} --version OUTPUT_VARIABLE esbuild_installed
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT esbuild_installed STREQUAL esbuild_pinned)
  list(APPEND missing "esbuild ${esbuild_pinned} in ${OSTREL_WEB_TOOLS}")
endif()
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
