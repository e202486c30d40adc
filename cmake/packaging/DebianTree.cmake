# Run by cpack on the staged tree before it is packed: the Debian package
# gets what Debian asks of one (compressed manual pages, the Debian
# changelog); other packages stay as `cmake --install` made them.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(gzip gzip REQUIRED)
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${usr}/${CPACK_OSTREL_DOCDIR}")

file(GLOB_RECURSE manual_pages "${usr}/${CPACK_OSTREL_MANDIR}/*.[1-9]")
file(COPY_FILE "${CPACK_OSTREL_DEBIAN_CHANGELOG}" "${doc}/changelog.Debian")
# -n: no name or time in the header, so the same files give the same bytes.
foreach(file IN LISTS manual_pages ITEMS "${doc}/changelog.Debian")
  execute_process(COMMAND ${gzip} -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
