# The unit tests and their helpers: built natively (tests/CMakeLists.txt)
# and for WASI with the web page's flags (cmake/web-tests). Both link them
# with the scene's sources (cmake/SceneSources.cmake).
set(OSTREL_UNIT_TEST_SOURCES
  FillPatternTest.cpp
  FilterPassTest.cpp
  FilterPathTest.cpp
  FixedArenaTest.cpp
  PalettePresetTest.cpp
  PanningTest.cpp
  SceneRandTest.cpp
  SceneStartupTest.cpp
  StepTest.cpp
  support/AllocationCounter.cpp
  support/FakePlatform.cpp
  support/ReferenceFill.cpp
  support/ReferenceFilter.cpp
  ../src/platform/web/FixedArena.cpp)
list(TRANSFORM OSTREL_UNIT_TEST_SOURCES PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
