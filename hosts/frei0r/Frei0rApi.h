// The frei0r API. Its header declares C functions without saying so.
#pragma once

extern "C" {
#include <frei0r.h>
}
