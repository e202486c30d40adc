# The scene's system-independent sources. Every build of the module (the
# native library, the Windows DLL, the WebAssembly module) and the unit
# tests compile exactly these; a new file of the effect or the module is
# added here and nowhere else.
#   OSTREL_EFFECT_SOURCES  src/effect: pixels and colours, calling nothing
#   OSTREL_MODULE_SOURCES  src/module: GetClass and the scene, which asks the
#                          platform and hands the answers to the effect
#   OSTREL_SCENE_SOURCES   both
#   OSTREL_FILTER_SOURCES  the filter pass alone, for the programs that test
#                          or time just that (the fuzz target, the Windows
#                          benchmark)
set(OSTREL_SCENE_SOURCES_DIR "${CMAKE_CURRENT_LIST_DIR}/../src")
# The filter's hot files are compiled like the rest, by the build's own
# compiler (g++ -O2 natively, the lane passes without one optimisation
# that src/CMakeLists.txt names; clang -O3 for Windows): with their loops
# unrolled in full by pragmas, clang -O3 ran the native lane passes about
# as fast as g++ -O2 (docs/PERFORMANCE.md), too little gain to bring a
# second compiler into the native build. Avx2Interior.cpp needs AVX2 (the
# file says how each build gives it) and is tuned for Zen 3
# (cmake/windows-msvc/CMakeLists.txt says why).
set(OSTREL_FILTER_SOURCES
  effect/FilterPass.cpp
  effect/filter/Avx2Interior.cpp
  effect/filter/CpuFeatures.cpp
  effect/filter/FrameEnds.cpp
  effect/filter/SerialInterior.cpp
  effect/filter/SevenSourceSum.cpp
  effect/filter/Sse2Interior.cpp
  effect/filter/WasmSimdInterior.cpp)
set(OSTREL_EFFECT_SOURCES
  effect/FillPatterns.cpp
  ${OSTREL_FILTER_SOURCES}
  effect/FrameStep.cpp
  effect/PalettePresets.cpp
  effect/Panning.cpp
  effect/SceneRand.cpp)
set(OSTREL_MODULE_SOURCES
  module/GetClass.cpp
  module/NoiseScene.cpp
  module/Scene.cpp)
foreach(list IN ITEMS FILTER EFFECT MODULE)
  list(TRANSFORM OSTREL_${list}_SOURCES PREPEND "${OSTREL_SCENE_SOURCES_DIR}/")
endforeach()
set(OSTREL_SCENE_SOURCES ${OSTREL_MODULE_SOURCES} ${OSTREL_EFFECT_SOURCES})
