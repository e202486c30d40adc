// The module loader on generated files: the module built beside this
// target cut short and with fields of its ELF header replaced,
// the fields a file of another kind or a damaged one differs in. The file
// loads and makes a scene exactly when it is the module unchanged; every
// other one is refused with a message that names the file and says why;
// nothing crashes.
//
// Input: 4 bytes of length to keep (little-endian, taken modulo the file's
// size plus one, 0 keeping all of it), then pairs of (field, byte).
#include <stdint.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "../../hosts/common/SceneModule.h"

namespace {

// Offsets in the 64-bit ELF header: word size, byte order, version, type,
// machine, version again, the top bytes of the header tables' offsets and
// section count, and the sizes of their entries. (A larger program header
// count would have the loader read the bytes after the table as headers.)
constexpr size_t Fields[] = {4, 5, 6, 16, 17, 18, 19, 20, 21, 22, 23, 39, 47, 54, 55, 58, 59, 61};

const std::string& Module() {
    static const std::string bytes = [] {
        std::ifstream file(FUZZ_MODULE_PATH, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& module = Module();
    if (module.size() < 64) std::abort();
    std::string file = module;
    if (size >= 4) {
        const uint32_t keep = data[0] | data[1] << 8 | data[2] << 16 | uint32_t{data[3]} << 24;
        if (keep % (module.size() + 1) != 0) file.resize(keep % (module.size() + 1));
        for (size_t i = 4; i + 1 < size; i += 2) {
            const size_t at = Fields[data[i] % (sizeof Fields / sizeof *Fields)];
            if (at < file.size()) file[at] = static_cast<char>(data[i + 1]);
        }
    }
    // A new name each time: the loader knows a file it has loaded by its
    // device and inode.
    char path[] = "/tmp/ostrel-fuzz-module-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0 ||
        write(descriptor, file.data(), file.size()) != static_cast<ssize_t>(file.size()))
        std::abort();
    close(descriptor);

    std::string error;
    const bool loaded = kalto::SceneModule::Open(path, error) != nullptr;
    unlink(path);
    const bool unchanged = file == module;
    const std::string named = std::string(path) + ": ";
    if (loaded != unchanged ||
        (!loaded && (error.rfind(named, 0) != 0 || error.find('(') == std::string::npos))) {
        std::fprintf(stderr, "%s the module %s: \"%s\"\n", loaded ? "loaded" : "refused",
                     unchanged ? "unchanged" : "changed", error.c_str());
        std::abort();
    }
    return 0;
}
