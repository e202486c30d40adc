# The packages, made by `cpack` in the build folder (scripts/package.sh
# builds first and then runs it):
#   ostrel_<version>-1_<arch>.deb  everything `cmake --install` installs, under /usr
#   ostrel-<version>-win32.zip     the 32-bit Windows module, the screen saver, the
#                                  Win32 host, the headers a Windows host uses, the
#                                  licence and how to use them
# The .deb takes every install rule of the build; the zip only the `windows`
# component, which a plain `cmake --install` leaves out.
set(OSTREL_PACKAGE_MAINTAINER "Ostrel developers <ostrel@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")
set(packaging_dir ${PROJECT_SOURCE_DIR}/cmake/packaging)

# Files a Debian package must carry (the changelog dated by SOURCE_DATE_EPOCH
# when it is set, so the same sources give the same package).
string(TIMESTAMP OSTREL_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${packaging_dir}/changelog.Debian.in ${PROJECT_BINARY_DIR}/debian/changelog.Debian @ONLY)
install(FILES ${packaging_dir}/copyright DESTINATION ${OSTREL_INSTALL_DOCDIR})

if(OSTREL_WINDOWS_BUILT)
  set(windows_include ${PROJECT_SOURCE_DIR}/include/ostrel)
  # Windows' own text files end their lines with CR LF (Notepad before
  # Windows 10 shows LF-only text as one line).
  configure_file(${packaging_dir}/windows/README.txt ${PROJECT_BINARY_DIR}/windows/README.txt
                 @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/windows/LICENSE
                 @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${OSTREL_WINDOWS_MODULE} ${OSTREL_WINDOWS_BIN_DIR}/Ostrel.scr
                ${OSTREL_WINDOWS_BIN_DIR}/ostrel_win32_host.exe
                ${PROJECT_BINARY_DIR}/windows/README.txt ${PROJECT_BINARY_DIR}/windows/LICENSE
          DESTINATION . COMPONENT windows EXCLUDE_FROM_ALL)
  install(FILES ${windows_include}/SceneAbi.h ${windows_include}/Scene.h
                ${windows_include}/WindowsTypes.h ${windows_include}/Version.h
          DESTINATION include/ostrel COMPONENT windows EXCLUDE_FROM_ALL)
  set(CPACK_GENERATOR DEB ZIP)
else()
  set(CPACK_GENERATOR DEB)
endif()

set(CPACK_PACKAGE_NAME ostrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Ostrel developers")
set(CPACK_PACKAGE_CONTACT "${OSTREL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animated 256-colour scene: viewer, recorder and host SDK")
set(CPACK_PACKAGE_DESCRIPTION
    "Ostrel is a scene module for the Kalto host: a loadable library that draws one
animated 320x200, 256-colour picture. Random noise becomes a flowing texture
that drifts down the picture; Enter re-seeds it and the arrow keys pan it.
.
This package holds the native module, the viewer kalto-view (an SDL window
at 70 frames per second), the recorder kalto-render (animated GIF and WebP,
PNG sequences and raw video, the same bytes on every run), and the headers,
CMake package and pkg-config file for writing hosts of the module.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_PROJECT_CONFIG_FILE ${packaging_dir}/PerGenerator.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${packaging_dir}/DebianTree.cmake)
# What DebianTree.cmake needs to know, handed over through CPackConfig.cmake.
set(CPACK_OSTREL_DEBIAN_CHANGELOG ${PROJECT_BINARY_DIR}/debian/changelog.Debian)
set(CPACK_OSTREL_DOCDIR ${OSTREL_INSTALL_DOCDIR})
set(CPACK_OSTREL_MANDIR ${CMAKE_INSTALL_MANDIR})

set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_ARCHIVE_WINDOWS_FILE_NAME ostrel-${PROJECT_VERSION}-win32)
include(CPack)
