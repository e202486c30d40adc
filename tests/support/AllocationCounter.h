// Counts every allocation the test program makes through operator new or
// the C allocator's malloc family, so a test can prove a call allocates
// nothing.
#pragma once

namespace ostrel::test {

long AllocationCount();

}  // namespace ostrel::test
