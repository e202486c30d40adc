# Run by cpack on the staged files, before it packs them, so that the same
# files give the same zip whoever packs them: the folders get the modes a
# zip usually has, not the packer's umask, and the MS-DOS file times (local
# times, from SOURCE_DATE_EPOCH) are written in UTC, not the packer's zone.
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(folder IN LISTS folders ITEMS "${CPACK_TEMPORARY_DIRECTORY}")
  if(IS_DIRECTORY "${folder}")
    file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
set(ENV{TZ} UTC0)
