# The web page: the WebAssembly module in two builds (cmake/web-module,
# freestanding), the page's files from web/, and one self-contained page
# with both modules inlined, all in ${OSTREL_WEB_DIR}. Each WebAssembly
# build is a sub-build of its own with its own toolchain, as the Windows
# ones are (tests/web adds the unit tests built for WASI).
# Without clang's WebAssembly tools the page is skipped with a message;
# scripts/setup.sh installs them.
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
  list(JOIN missing ", " missing)
  message(STATUS "Web page skipped: ${missing} not found (scripts/setup.sh web installs them)")
  return()
endif()
set(OSTREL_WEB_BUILT ON)

include(ExternalProject)
include(GNUInstallDirs)

ExternalProject_Add(ostrel_web_module
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/cmake/web-module
  BINARY_DIR ${PROJECT_BINARY_DIR}/web-module
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/wasm32.cmake
             -DCMAKE_BUILD_TYPE=
             -DOSTREL_SOURCE_DIR=${PROJECT_SOURCE_DIR}
             -DOSTREL_WEB_OUTPUT_DIR=${OSTREL_WEB_DIR}
             -DOSTREL_WARNINGS_AS_ERRORS=${OSTREL_WARNINGS_AS_ERRORS}
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${OSTREL_WEB_DIR}/ostrel-plain.wasm ${OSTREL_WEB_DIR}/ostrel-simd.wasm
  INSTALL_COMMAND "")

# The page's files and the npm package: web/CMakeLists.txt.
add_subdirectory(${PROJECT_SOURCE_DIR}/web ${PROJECT_BINARY_DIR}/web-page)
add_dependencies(ostrel_web_page ostrel_web_module)

install(DIRECTORY ${OSTREL_WEB_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ostrel/web)
