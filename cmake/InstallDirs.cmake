# Where an installed tree keeps its files (GNUInstallDirs: bin/, lib/,
# include/, share/...). The module lives in a folder of its own under the
# library folder; the host programs find it there relative to their own
# location, so an installed tree can be moved as a whole.
include(GNUInstallDirs)
set(OSTREL_INSTALL_MODULE_DIR "${CMAKE_INSTALL_LIBDIR}/ostrel")
set(OSTREL_MODULE_NAME "Ostrel.Kalto.so")

# The installed module seen from the installed programs, e.g.
# ../lib/ostrel/Ostrel.Kalto.so.
file(RELATIVE_PATH OSTREL_MODULE_FROM_BINDIR "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_LIBDIR}/ostrel/${OSTREL_MODULE_NAME}")

set(OSTREL_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/ostrel")
set(OSTREL_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/Ostrel")
set(OSTREL_INSTALL_PKGCONFIGDIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

# The frei0r plugin's folder: lib/frei0r-1 under the prefix whatever the
# library folder is (a multiarch lib/<triplet> included), as that is where
# the video tools look for plugins (/usr/lib/frei0r-1, /usr/local/lib/frei0r-1).
set(OSTREL_FREI0R_DIR "lib/frei0r-1" CACHE PATH
    "Where the frei0r plugin is installed, under the prefix unless absolute")

# zsh's completions: a folder in its fpath, Debian's for packages under
# /usr, the local one elsewhere. (bash-completion looks in
# share/bash-completion/completions under any prefix.)
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(zsh_completions ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
else()
  set(zsh_completions ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
endif()
set(OSTREL_ZSH_COMPLETIONS_DIR ${zsh_completions} CACHE STRING
    "Where zsh's completions go, under the prefix")
unset(zsh_completions)
