# What `cmake --install` puts where (the folders: cmake/InstallDirs.cmake):
#   <libdir>/ostrel/         Ostrel.Kalto.so, where the installed programs look  (module)
#   include/ostrel/          the headers a host compiles against                 (development)
#   <libdir>/cmake/Ostrel/   find_package(Ostrel): Ostrel::HostApi, Ostrel::Module
#   <libdir>/pkgconfig/      ostrel.pc: the same for pkg-config
#   share/doc/ostrel/        the user documents, docs/user/*.md, and LICENSE     (runtime)
#                            (unless OSTREL_INSTALL_LICENSE is off, as in the
#                            Debian packages, whose copyright file holds it);
#                            examples/minimal-host, the smallest host      (development)
# Each program and plugin installs itself, its page and its completions
# from its declaration (cmake/Programs.cmake, which lists the components);
# other parts of the build add their own files next to these, each rule in
# a component. Every path
# written into an installed file is relative to that file, so the tree
# works wherever it is moved (ostrel.pc under /usr or /usr/local excepted).
include(CMakePackageConfigHelpers)

install(TARGETS OstrelKalto LIBRARY DESTINATION ${OSTREL_INSTALL_MODULE_DIR} COMPONENT module)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ostrel DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT development FILES_MATCHING PATTERN "*.h")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/user/ DESTINATION ${OSTREL_INSTALL_DOCDIR}
        COMPONENT runtime)
# The smallest host, to start one from (find_package(Ostrel) or pkg-config),
# with the documents unless a distribution's SDK package keeps it in its own.
set(OSTREL_INSTALL_EXAMPLESDIR "${OSTREL_INSTALL_DOCDIR}/examples" CACHE STRING
    "Where the example host is installed, under the prefix")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/minimal-host DESTINATION ${OSTREL_INSTALL_EXAMPLESDIR}
        COMPONENT development)
option(OSTREL_INSTALL_LICENSE "Install LICENSE with the documentation" ON)
if(OSTREL_INSTALL_LICENSE)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${OSTREL_INSTALL_DOCDIR} COMPONENT runtime)
endif()

# find_package(Ostrel CONFIG): the config file finds the tree from its own
# place (PACKAGE_PREFIX_DIR).
set(sdk_dir ${PROJECT_BINARY_DIR}/sdk)
set(OSTREL_INSTALL_MODULE "${OSTREL_INSTALL_MODULE_DIR}/${OSTREL_MODULE_NAME}")
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/sdk/OstrelConfig.cmake.in
  ${sdk_dir}/OstrelConfig.cmake
  INSTALL_DESTINATION ${OSTREL_INSTALL_CMAKEDIR}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR OSTREL_INSTALL_MODULE)
write_basic_package_version_file(${sdk_dir}/OstrelConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${sdk_dir}/OstrelConfig.cmake ${sdk_dir}/OstrelConfigVersion.cmake
        DESTINATION ${OSTREL_INSTALL_CMAKEDIR} COMPONENT development)

# pkg-config ostrel: relative to the .pc file's own folder, so that the tree
# can move; a system prefix, known only at install time, is written as it
# is (cmake/sdk/InstallPkgConfig.cmake).
set(pc_dir "${CMAKE_INSTALL_PREFIX}/${OSTREL_INSTALL_PKGCONFIGDIR}")
file(RELATIVE_PATH pc_up "${pc_dir}" "${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "/$" "" pc_up "${pc_up}")
set(OSTREL_PC_PREFIX "\${pcfiledir}/${pc_up}")
file(RELATIVE_PATH OSTREL_PC_INCLUDEDIR "${CMAKE_INSTALL_PREFIX}" "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
file(RELATIVE_PATH OSTREL_PC_MODULE "${CMAKE_INSTALL_PREFIX}"
     "${CMAKE_INSTALL_FULL_LIBDIR}/ostrel/${OSTREL_MODULE_NAME}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/sdk/ostrel.pc.in ${sdk_dir}/ostrel.pc @ONLY)
install(CODE "set(OSTREL_PC_FILE \"${sdk_dir}/ostrel.pc\")
set(OSTREL_PC_UP \"${pc_up}\")
set(OSTREL_PC_DIR \"${OSTREL_INSTALL_PKGCONFIGDIR}\")" COMPONENT development)
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/sdk/InstallPkgConfig.cmake COMPONENT development)

# Each Debian package installs its component (debian/rules, which checks
# that every component is in a package): the build's components, one a
# line, in install-components.txt, written once every folder has added its
# rules (a rule that names none adds "Unspecified").
function(ostrel_write_install_components)
  get_cmake_property(components COMPONENTS)
  list(JOIN components "\n" lines)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/install-components.txt CONTENT "${lines}\n" @ONLY)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL ostrel_write_install_components)
