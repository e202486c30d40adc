/*
 * Counts a renderer as hardware unless its name is empty or contains a listed substring, case
 * included.
 */
#include "RendererChoice.h"

namespace kalto {

bool IsHardwareRenderer(const std::string& name) {
    if (name.empty()) return false;
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (name.find(software) != std::string::npos) return false;
    return true;
}

}  // namespace kalto
