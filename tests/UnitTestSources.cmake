# The unit tests and their helpers, built natively (tests/CMakeLists.txt)
# and for WASI with the web page's flags (cmake/web-tests), both with the
# scene's sources (cmake/SceneSources.cmake).
#   OSTREL_TEST_SUPPORT_SOURCES       the allocation counter, the reference
#                                     fill and filter pass
#   OSTREL_FAKE_PLATFORM_SOURCES      the fake platform
#   OSTREL_EFFECT_TEST_SOURCES        the effect's tests (no platform)
#   OSTREL_MODULE_TEST_SOURCES        the scene's tests (the fake platform)
#   OSTREL_WEB_PLATFORM_TEST_SOURCES  the web platform's arena and its test
set(OSTREL_TEST_SUPPORT_SOURCES
  support/AllocationCounter.cpp
  support/ReferenceFill.cpp
  support/ReferenceFilter.cpp)
set(OSTREL_FAKE_PLATFORM_SOURCES support/FakePlatform.cpp)
set(OSTREL_EFFECT_TEST_SOURCES
  FillPatternTest.cpp
  FilterPassTest.cpp
  FilterPathTest.cpp
  PalettePresetTest.cpp
  PanningTest.cpp
  SceneRandTest.cpp)
set(OSTREL_MODULE_TEST_SOURCES
  ScenePaletteTest.cpp
  ScenePanTest.cpp
  SceneStartupTest.cpp
  StepTest.cpp)
set(OSTREL_WEB_PLATFORM_TEST_SOURCES
  FixedArenaTest.cpp
  ../src/platform/web/FixedArena.cpp)
foreach(list IN ITEMS TEST_SUPPORT FAKE_PLATFORM EFFECT_TEST MODULE_TEST WEB_PLATFORM_TEST)
  list(TRANSFORM OSTREL_${list}_SOURCES PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
endforeach()
