// GStreamer's programs, run on the element as the build makes it.
#pragma once

#include <string>
#include <vector>

#include "Process.h"

namespace kalto::test {

// `tool` finding the element in the build's plugin folder, with a registry
// of its own (and, in the sanitizer build, the sanitizers' run-time, which
// must come first in a program built without them).
std::vector<std::string> WithElement(const TemporaryFolder& folder, std::vector<std::string> tool);

// gst-launch-1.0 -q running `pipeline`.
std::vector<std::string> Launch(const TemporaryFolder& folder,
                                const std::vector<std::string>& pipeline);

// How many times `text` holds `part`.
size_t Occurrences(const std::string& text, const std::string& part);

}  // namespace kalto::test
