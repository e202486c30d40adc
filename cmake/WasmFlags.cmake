# How every WebAssembly build compiles the scene: the page's two modules and
# the unit tests built for WASI, so that the tests run exactly the code the
# page does.
#
# -O2, not -O3: clang 14 at -O3 with SIMD miscompiles the fill loop (the
# unit tests under WASI catch it). Bulk-memory instructions do the block
# moves and fills, so the freestanding module needs no memcpy.
set(OSTREL_WASM_FLAGS -O2 -mbulk-memory)

# The two builds: OSTREL_WASM_FLAGS_<build>.
set(OSTREL_WASM_BUILDS plain simd)
set(OSTREL_WASM_FLAGS_plain ${OSTREL_WASM_FLAGS})
set(OSTREL_WASM_FLAGS_simd ${OSTREL_WASM_FLAGS} -msimd128)
