/*
 * Checks how PicturesFolderOf picks a folder from three texts: the home folder, the contents of
 * user-dirs.dirs and a value from the environment. The inputs are passed as strings, so no case
 * needs a real home folder or file.
 */
#include "PicturesFolder.h"

#include <gtest/gtest.h>

namespace kalto {
namespace {

// user-dirs.dirs as xdg-user-dirs-update writes it and as people edit it.
TEST(PicturesFolderTest, ReadsTheFolderAsXdgUserDirDoes) {
    // A usable entry in the file comes first, then an absolute path from the environment, then
    // home itself. The later of two entries counts, and a closing slash is dropped: "/srv/photos/"
    // gives "/srv/photos".
    const struct {
        const char* userDirs;
        const char* fromEnvironment;
        const char* expected;
    } cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "",
         "/home/ada/Pictures"},
        {"# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"", "",
         "/home/ada/Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/photos/\"\n", "", "/srv/photos"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", "", "/home/ada"},  // turned off: home
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\"\"\n", "", "/home/ada/My \"Shots\""},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "", "/home/ada/b"},
        {"XDG_PICTURES_DIR=\"Pictures\"\n", "", "/home/ada"},     // relative: not a folder
        {"XDG_PICTURES_DIR=$HOME/Pictures\n", "", "/home/ada"},   // unquoted
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", "", "/home/ada"},  // another variable
        {"XDG_PICTURES_DIR=\"\n", "", "/home/ada"},               // cut short
        {"", "/mnt/pictures", "/mnt/pictures"},                   // the environment's
        {"XDG_PICTURES_DIR=\"$HOME/P\"\n", "/mnt/pictures", "/home/ada/P"},  // the file wins
        {"", "relative", "/home/ada"},
        {"", "", "/home/ada"},
    };
    // Both inputs are printed on failure, since the rows have no names.
    for (const auto& c : cases)
        EXPECT_EQ(PicturesFolderOf("/home/ada", c.userDirs, c.fromEnvironment), c.expected)
            << c.userDirs << " with " << c.fromEnvironment;
}

}  // namespace
}  // namespace kalto
