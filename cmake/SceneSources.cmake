# The scene's system-independent sources. Every build of the module (the
# native library, the Windows DLL) and the unit tests compile exactly these;
# a new file of the effect or the module is added here and nowhere else.
set(OSTREL_SCENE_SOURCES_DIR "${CMAKE_CURRENT_LIST_DIR}/../src")
# The filter pass alone, for the programs that test or time just that (the
# fuzz target, the Windows benchmark).
set(OSTREL_FILTER_SOURCES
  effect/FilterPass.cpp
  effect/filter/Avx2Interior.cpp
  effect/filter/CpuFeatures.cpp
  effect/filter/SerialPass.cpp
  effect/filter/Sse2Interior.cpp
  effect/filter/WasmSimdInterior.cpp)
set(OSTREL_SCENE_SOURCES
  module/GetClass.cpp
  module/NoiseScene.cpp
  module/Scene.cpp
  effect/FillPatterns.cpp
  ${OSTREL_FILTER_SOURCES}
  effect/FrameStep.cpp
  effect/PalettePresets.cpp
  effect/Panning.cpp
  effect/SceneRand.cpp)
list(TRANSFORM OSTREL_SCENE_SOURCES PREPEND "${OSTREL_SCENE_SOURCES_DIR}/")
list(TRANSFORM OSTREL_FILTER_SOURCES PREPEND "${OSTREL_SCENE_SOURCES_DIR}/")
