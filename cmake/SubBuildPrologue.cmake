# What every sub-build (cmake/SubBuild.cmake) starts with, included right
# after its project(): the language standards; where the repository is;
# OSTREL_OUTPUT_DIR, the folder its products go to, made here so that
# nothing writes into a folder that is not there; OSTREL_TESTS, whether it
# builds its test programs; and the project's warnings (ostrel_warnings).
set(CMAKE_C_STANDARD 11)
set(CMAKE_C_STANDARD_REQUIRED ON)
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

set(OSTREL_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." CACHE PATH "The repository")
set(OSTREL_OUTPUT_DIR "${PROJECT_BINARY_DIR}" CACHE PATH "Where the products go")
file(MAKE_DIRECTORY ${OSTREL_OUTPUT_DIR})
option(OSTREL_TESTS "Build the test programs" ON)
include(${OSTREL_SOURCE_DIR}/cmake/Warnings.cmake)
