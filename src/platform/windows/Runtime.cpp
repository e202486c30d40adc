// What a compiler targeting the Microsoft ABI expects from its C and C++
// run-time, supplied by the module itself: the DLL links with no default
// library, so it loads on any 32-bit Windows with nothing else installed.
#include <stddef.h>
#include <stdint.h>

// Loading the module runs nothing of its own: SceneRand and rowHold are
// constant-initialised, so the entry point has no work to do.
extern "C" int __stdcall DllEntry(void*, uint32_t, void*) { return 1; }

// Tells the linker the module uses floating point (the ramp palette does).
extern "C" int _fltused = 0;

// Called through an abstract slot of Scene's table, which no host can reach
// with a NoiseScene; stop rather than run on.
extern "C" int __cdecl _purecall() { __builtin_trap(); }

// The compiler emits calls to these for block moves and zeroing. Built
// freestanding, so these loops are never themselves turned back into calls.
extern "C" void* __cdecl memcpy(void* target, const void* source, size_t size) {
    auto* to = static_cast<unsigned char*>(target);
    const auto* from = static_cast<const unsigned char*>(source);
    for (size_t i = 0; i < size; ++i) to[i] = from[i];
    return target;
}

extern "C" void* __cdecl memmove(void* target, const void* source, size_t size) {
    auto* to = static_cast<unsigned char*>(target);
    const auto* from = static_cast<const unsigned char*>(source);
    if (to <= from || to >= from + size) return memcpy(target, source, size);
    for (size_t i = size; i > 0; --i) to[i - 1] = from[i - 1];
    return target;
}

extern "C" void* __cdecl memset(void* target, int value, size_t size) {
    auto* to = static_cast<unsigned char*>(target);
    for (size_t i = 0; i < size; ++i) to[i] = static_cast<unsigned char>(value);
    return target;
}
