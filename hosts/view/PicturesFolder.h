// Where the viewer saves a frame (F12) when no folder is given: the
// desktop's pictures folder, as `xdg-user-dir PICTURES` names it.
#pragma once

#include <string>

namespace kalto {

// The pictures folder that `userDirs`, the text of a user-dirs.dirs file,
// names for the home folder `home`: its XDG_PICTURES_DIR="$HOME/..." or
// "/..." line (the last one), else `fromEnvironment` (the variable of that
// name), else `home`. A value of another form is not a folder and is left
// out, as the desktop's own tools leave it.
std::string PicturesFolderOf(const std::string& home, const std::string& userDirs,
                             const std::string& fromEnvironment);

// The pictures folder of the user running the program ($XDG_CONFIG_HOME,
// else ~/.config, holds user-dirs.dirs), or the home folder when that
// folder does not exist.
std::string PicturesFolder();

}  // namespace kalto
