// kalto-render's command line, read as the program reads it: every input
// is either a set of options or refused with a UsageError that names the
// argument at fault; nothing else escapes, nothing crashes.
#include "../../hosts/render/RenderOptions.h"

#include "../../hosts/common/CommandLine.h"
#include "CommandLineFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Arguments arguments("kalto-render", data, size);
    try {
        const kalto::RenderOptions options =
            kalto::ParseRenderOptions(arguments.Count(), arguments.Argv());
        const bool writes = !options.gif.empty() || !options.webp.empty() ||
                            !options.pngFolder.empty() || !options.raw.empty();
        if (!writes && !options.help && !options.version) {
            std::fprintf(stderr, "accepted a command line that writes nothing\n");
            std::abort();
        }
    } catch (const kalto::UsageError& refusal) {
        const std::string message = refusal.what();
        fuzz::ExpectNamesTheBadInput(message, arguments, message.rfind("nothing to write", 0) == 0);
    }
    return 0;
}
