// Moving the picture with wrap-around while arrow keys are held.
#pragma once

#include <stdint.h>

namespace ostrel {

// One call moves the frame by at most one row and one column: Up (else
// Down) first, then Right (else Left). Up moves every row toward row 0,
// Right every column toward column 319; what leaves one edge comes back at
// the other.
void PanFrame(uint8_t* frame);

}  // namespace ostrel
