// Outputs of one run that would destroy each other.
#pragma once

#include <string>
#include <vector>

namespace kalto {

struct Output {
    const char* option;  // as the command line names it, e.g. "--gif"
    std::string path;
};

// Throws UsageError when two of `files` are the same file, whichever way
// each is written (links, "./", trailing slashes), or when one of them is
// the PNG folder `pngFolder` (empty: none) or a frame file the sequence
// would replace. Character devices (/dev/null) may be shared.
void RefuseCollidingOutputs(const std::vector<Output>& files, const std::string& pngFolder);

}  // namespace kalto
