/*
 * Builds command lines as lists of arguments that start with env, which sets GStreamer's plugin
 * path and registry for the program named after them, and counts how often one text turns up in
 * another.
 */
#include "ElementTools.h"

namespace kalto::test {

std::vector<std::string> WithElement(const TemporaryFolder& folder, std::vector<std::string> tool) {
    std::vector<std::string> command{"env", "GST_PLUGIN_PATH=" OSTREL_GST_PLUGIN_FOLDER,
                                     "GST_REGISTRY=" + (folder / "gst-registry.bin")};
    if (std::string(OSTREL_SANITIZER_PRELOAD) != "")
        command.insert(command.end(), {"LD_PRELOAD=" OSTREL_SANITIZER_PRELOAD,
                                       // The tools' own leaks are not the element's.
                                       "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1"});
    // env runs the first argument that is not NAME=value, so the tool comes after the last
    // setting.
    command.insert(command.end(), tool.begin(), tool.end());
    return command;
}

std::vector<std::string> Launch(const TemporaryFolder& folder,
                                const std::vector<std::string>& pipeline) {
    std::vector<std::string> command{"gst-launch-1.0", "-q"};
    command.insert(command.end(), pipeline.begin(), pipeline.end());
    return WithElement(folder, command);
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    // Going on one character after a match counts overlapping ones: "aa" is twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

}  // namespace kalto::test
