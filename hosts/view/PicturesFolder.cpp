/*
 * Finds the folder that saved frames go to. PicturesFolder gathers the home folder, the text of
 * user-dirs.dirs and the environment's value, and hands them to PicturesFolderOf, which chooses
 * among them by text alone. Only the result is then looked up on disk.
 */
#include "PicturesFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kalto {

namespace {

// A value as user-dirs.dirs writes it, in double quotes with \ before ", \,
// $ and `; empty when it is not quoted so.
std::string Unquoted(const std::string& text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return "";
    std::string value;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '\\' && i + 2 < text.size()) ++i;
        value += text[i];
    }
    return value;
}

// The folder a value names: "$HOME/..." under `home`, or an absolute path.
std::string FolderNamed(const std::string& value, const std::string& home) {
    const std::string homePrefix = "$HOME";
    // The name must end there or go on with a slash, so $HOMES/x is not taken for a folder under
    // `home`.
    if (value.compare(0, homePrefix.size(), homePrefix) == 0 &&
        (value.size() == homePrefix.size() || value[homePrefix.size()] == '/'))
        return home + value.substr(homePrefix.size());
    return !value.empty() && value[0] == '/' ? value : "";
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return "/";
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    // stat follows symbolic links, so a link to a folder counts as one.
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string PicturesFolderOf(const std::string& home, const std::string& userDirs,
                             const std::string& fromEnvironment) {
    const std::string key = "XDG_PICTURES_DIR=";
    std::string folder;
    std::istringstream lines(userDirs);
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, key.size(), key) != 0) continue;
        const std::string named = FolderNamed(Unquoted(line.substr(key.size())), home);
        // A later line that names no folder leaves the earlier one in force.
        if (!named.empty()) folder = named;
    }
    // Taken as it stands: $HOME is not expanded here, and a relative path is passed over.
    if (folder.empty() && !fromEnvironment.empty() && fromEnvironment[0] == '/')
        folder = fromEnvironment;
    if (folder.empty()) return home;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string PicturesFolder() {
    const std::string home = HomeFolder();
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::string config =
        configHome != nullptr && configHome[0] == '/' ? configHome : home + "/.config";
    std::ostringstream userDirs;
    // A file that cannot be opened adds nothing, and the empty text leaves the choice to the
    // environment and `home`.
    userDirs << std::ifstream(config + "/user-dirs.dirs").rdbuf();
    const char* fromEnvironment = std::getenv("XDG_PICTURES_DIR");
    const std::string folder =
        PicturesFolderOf(home, userDirs.str(), fromEnvironment ? fromEnvironment : "");
    return IsFolder(folder) ? folder : home;
}

}  // namespace kalto
