# Run at install time, when the prefix is known (cmake --install --prefix
# may differ from the configured one): installs ostrel.pc with its paths
# relative to its own folder, or, under a system prefix (/usr, /usr/local),
# with the prefix written as it is, so that pkg-config's filtering of
# system folders and sysroots apply. Set before it: OSTREL_PC_FILE (the
# relocatable file), OSTREL_PC_UP (the way from its folder to the prefix,
# ../.. or so), OSTREL_PC_DIR (its folder under the prefix).
set(pc_file "${OSTREL_PC_FILE}")
string(REGEX REPLACE "/$" "" prefix "${CMAKE_INSTALL_PREFIX}")
if(prefix MATCHES "^/usr(/local)?$")
  file(READ "${OSTREL_PC_FILE}" text)
  string(REPLACE "prefix=\${pcfiledir}/${OSTREL_PC_UP}\n" "prefix=${prefix}\n" text "${text}")
  get_filename_component(folder "${OSTREL_PC_FILE}" DIRECTORY)
  set(pc_file "${folder}/system/ostrel.pc")
  file(WRITE "${pc_file}" "${text}")
endif()
file(INSTALL "${pc_file}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${OSTREL_PC_DIR}")
