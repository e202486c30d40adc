// Moving the picture with wrap-around while arrow keys are held.
#pragma once

#include <stdint.h>

namespace ostrel {

// The one move of each direction a call makes: Up wins over Down, Right
// over Left, so the scene decides which key of each pair counts.
enum class VerticalMove { None, Up, Down };
enum class HorizontalMove { None, Right, Left };

// Moves the frame by at most one row and one column, the vertical move
// first. Up moves every row toward row 0, Right every column toward column
// 319; what leaves one edge comes back at the other.
void PanFrame(uint8_t* frame, VerticalMove vertical, HorizontalMove horizontal);

}  // namespace ostrel
