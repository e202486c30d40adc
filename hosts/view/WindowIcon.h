// The viewer's window icon: the desktops' icon of the viewer at 48 x 48,
// which hosts/icons/make-icons.py draws from a frame of the scene.
#pragma once

#include <SDL.h>

namespace kalto {

constexpr int WindowIconSize = 48;
// RGBA, WindowIconSize rows of WindowIconSize pixels, top row first.
extern const unsigned char WindowIconPixels[];

// Gives the window the icon, for the window manager's title bar and task
// list (_NET_WM_ICON on X11); a window without one is left as it was.
void SetWindowIcon(SDL_Window* window);

}  // namespace kalto
