// The vector paths of the filter pass this build has, as macros, since
// each decides whether a path's code is compiled at all. SSE2 is the
// baseline of every x86 build, 32-bit Windows included. The AVX2 path is in
// every x86 build and runs only on processors that have it
// (ProcessorHasAvx2): only Avx2Interior.cpp uses AVX2 instructions.
#pragma once

#if defined(__SSE2__)
#define OSTREL_SSE2_PATH 1
#else
#define OSTREL_SSE2_PATH 0
#endif
#if defined(__x86_64__) || defined(__i386__)
#define OSTREL_AVX2_PATH 1
#else
#define OSTREL_AVX2_PATH 0
#endif
// WebAssembly's 128-bit SIMD, in the page's SIMD build (-msimd128).
#if defined(__wasm_simd128__)
#define OSTREL_WASM_SIMD_PATH 1
#else
#define OSTREL_WASM_SIMD_PATH 0
#endif
