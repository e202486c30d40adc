# The Windows zip, made by `cpack` in the build folder (scripts/package.sh
# builds first and then runs it; the Debian packages come from debian/),
# and the Windows installer, made by the build (WindowsInstaller.cmake):
#   ostrel-<version>-win32.zip     the 32-bit Windows module, the Win32 host, the
#                                  screen saver, the headers a Windows host uses,
#                                  how to use them and the licence
#   ostrel-<version>.msi           the same, installed per machine
# The zip takes only the `windows` component, which a plain `cmake --install`
# leaves out. Its files' times come from SOURCE_DATE_EPOCH when it is set,
# and their modes from the install rules, not the umask: the same sources
# give the same zip.
if(NOT OSTREL_WINDOWS_BUILT)
  return()
endif()
set(packaging_dir ${PROJECT_SOURCE_DIR}/cmake/packaging)
set(windows_include ${PROJECT_SOURCE_DIR}/include/ostrel)
install(PROGRAMS ${OSTREL_WINDOWS_MODULE} ${OSTREL_WINDOWS_BIN_DIR}/Ostrel.scr
                 ${OSTREL_WINDOWS_BIN_DIR}/ostrel_win32_host.exe
        DESTINATION . COMPONENT windows EXCLUDE_FROM_ALL)
# Windows' own text files end their lines with CR LF (Notepad before
# Windows 10 shows LF-only text as one line).
configure_file(${packaging_dir}/windows/README.txt ${PROJECT_BINARY_DIR}/windows/README.txt
               @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/windows/LICENSE.txt
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/windows/README.txt ${PROJECT_BINARY_DIR}/windows/LICENSE.txt
        DESTINATION . COMPONENT windows EXCLUDE_FROM_ALL)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsInstaller.cmake)
install(FILES ${windows_include}/SceneAbi.h ${windows_include}/Scene.h
              ${windows_include}/WindowsTypes.h ${windows_include}/Version.h
        DESTINATION include/ostrel COMPONENT windows EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR ZIP)
set(CPACK_PRE_BUILD_SCRIPTS ${packaging_dir}/ZipStaging.cmake)
set(CPACK_PACKAGE_NAME ostrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Ostrel developers")
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL windows)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_FILE_NAME ostrel-${PROJECT_VERSION}-win32)
set(CPACK_ARCHIVE_WINDOWS_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
include(CPack)
