# Reads the project's version from include/ostrel/Version.h, its one
# definition, into OSTREL_VERSION (e.g. 1.1.0), and its release day into
# OSTREL_RELEASE_DATE (e.g. 2026-12-25). Included before project()
# by the root build and by the Windows DLL's sub-build (cmake/windows-msvc).
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../include/ostrel/Version.h" _ostrel_version_line
     REGEX "^#define OSTREL_VERSION_STRING \"[0-9.]+\"$")
string(REGEX REPLACE ".*\"([0-9.]+)\".*" "\\1" OSTREL_VERSION "${_ostrel_version_line}")
if(NOT OSTREL_VERSION)
  message(FATAL_ERROR "no OSTREL_VERSION_STRING in include/ostrel/Version.h")
endif()
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../include/ostrel/Version.h" _ostrel_date_line
     REGEX "^#define OSTREL_RELEASE_DATE \"[0-9-]+\"$")
string(REGEX REPLACE ".*\"([0-9-]+)\".*" "\\1" OSTREL_RELEASE_DATE "${_ostrel_date_line}")
unset(_ostrel_version_line)
unset(_ostrel_date_line)

# The project's addresses, named once: the packages (Debian's control,
# watch and upstream metadata, the npm package, the GStreamer plugin, the
# Windows installer) take them from here, or a test compares theirs.
set(OSTREL_HOMEPAGE_URL "https://ostrel.example.org/")
set(OSTREL_REPOSITORY_URL "https://ostrel.example.org/git/ostrel.git")
set(OSTREL_BROWSE_URL "https://ostrel.example.org/git/ostrel")
set(OSTREL_BUGS_URL "https://ostrel.example.org/issues")
set(OSTREL_RELEASES_URL "https://ostrel.example.org/releases/")
# The viewer's id on Linux desktops (its desktop entry, icon and AppStream
# metainfo): the home page's domain reversed, then the program.
string(REGEX REPLACE "^[a-z]+://([^/:]+).*$" "\\1" _ostrel_home_domain "${OSTREL_HOMEPAGE_URL}")
string(REPLACE "." ";" _ostrel_home_labels "${_ostrel_home_domain}")
list(REVERSE _ostrel_home_labels)
list(JOIN _ostrel_home_labels "." _ostrel_home_reversed)
set(OSTREL_VIEWER_ID "${_ostrel_home_reversed}.KaltoView")
unset(_ostrel_home_domain)
unset(_ostrel_home_labels)
unset(_ostrel_home_reversed)
