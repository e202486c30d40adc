// Which of the viewer's drawing paths is cheap on this display.
#pragma once

#include <string>

namespace kalto {

// --renderer: auto chooses by what the display has.
enum class Renderer { Auto, Software, Gpu };

// Whether OpenGL's renderer, named as glGetString(GL_RENDERER) names it, is
// a GPU: not empty and none of Mesa's software rasterizers, which cost
// more than the viewer's own drawing.
bool IsHardwareRenderer(const std::string& name);

}  // namespace kalto
