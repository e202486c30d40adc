// What clang's WebAssembly code expects from a C++ run-time, supplied by
// the module itself: it is built with no library at all. Block moves and
// fills are bulk-memory instructions (-mbulk-memory), so no memcpy is
// needed.
#include <stddef.h>

// Called through an abstract slot of Scene's table, which no page can
// reach with a NoiseScene; stop rather than run on.
extern "C" void __cxa_pure_virtual() { __builtin_trap(); }

// Only Scene's own deleting destructor refers to these, and a Scene is
// never made on its own: every scene is a NoiseScene, freed by its own
// operator delete.
void operator delete(void*) noexcept { __builtin_trap(); }
void operator delete(void*, size_t) noexcept { __builtin_trap(); }
