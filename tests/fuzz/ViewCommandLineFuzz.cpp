// kalto-view's command line, read as the program reads it: every input is
// either a set of options within their ranges or refused with a UsageError
// that names the argument at fault; nothing crashes.
#include "../../hosts/view/ViewOptions.h"

#include "../../hosts/common/CommandLine.h"
#include "CommandLineFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Arguments arguments("kalto-view", data, size);
    try {
        const kalto::ViewOptions options =
            kalto::ParseViewOptions(arguments.Count(), arguments.Argv());
        if (options.scale < 1 || options.scale > 16 || options.rate < 1 || options.frames < 0 ||
            options.reseedSeconds < 0 || (options.pan & kalto::KeyEnter) != 0) {
            std::fprintf(stderr, "accepted options out of their ranges\n");
            std::abort();
        }
    } catch (const kalto::UsageError& refusal) {
        fuzz::ExpectNamesTheBadInput(refusal.what(), arguments, false);
    }
    return 0;
}
