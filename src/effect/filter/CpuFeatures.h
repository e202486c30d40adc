#pragma once

#include "PathsInThisBuild.h"

namespace ostrel::filter {

#if OSTREL_AVX2_PATH
// Whether the processor and the system let the AVX2 path run.
bool ProcessorHasAvx2();
#endif

}  // namespace ostrel::filter
