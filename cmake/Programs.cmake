# One declaration per program or plugin. It names the program's sources and
# the parts libraries it is made of, its manual page, its shell completions,
# its install component, its tests and its command line's fuzz target, and
# everything else follows from it: the target, its install rules (the
# program, the page, the completions, all in the component), the
# option-list check (tests/hosts registers options.<name>_lists_agree for
# every program with a page and completions), its test program, the install
# tree's check (tests/install), and the fuzz sub-build's copies of its parts
# (cmake/FuzzBuild.cmake describes every declared part to it).
#
# The install components, each what one Debian package holds:
#   module       the native module Ostrel.Kalto.so
#   runtime      the programs, their pages and completions, the user documents
#   development  the headers, the CMake package, the pkg-config file
#   frei0r, gstreamer, obs   a plugin of that host with its files
#   screensaver  kalto-view as a saver of the X screensaver
#   web          the web page
set(OSTREL_INSTALL_COMPONENTS module runtime development frei0r gstreamer screensaver web obs)

# The libraries found for the parts are seen from every folder (the fuzz
# sub-build's description is written from the root's): find_package's
# targets by this, pkg_check_modules' with IMPORTED_TARGET GLOBAL.
set(CMAKE_FIND_PACKAGE_TARGETS_GLOBAL ON)

# ostrel_program(<name> SOURCES <file>... [PARTS <library>...] [LINK <library>...]
#                COMPONENT <component> [MANUAL <page>] [COMPLETIONS]
#                [TESTS <file>...] [COMMAND_LINE_FUZZ <file>])
# A host program that loads the module: built next to it (where it looks
# for it) and installed into bin/. PARTS are the object libraries the
# program is made of besides its own SOURCES (its parts library first,
# then what it shares, such as kalto_host): tests and fuzz targets link
# the same. LINK is what only the program itself links (a window system).
# MANUAL is its page in docs/man/ (kalto-render.1). COMPLETIONS: its bash
# completion is a function in hosts/completion/kalto.bash, installed under
# its name, and its zsh completion hosts/completion/_<name> (both checked
# by completion.bash_and_zsh). TESTS are the sources in tests/hosts/ of its
# test program, <name>_tests (area hosts, the program's path in
# KALTO_PROGRAM_PATH, linked with its PARTS). COMMAND_LINE_FUZZ is the fuzz
# target of its command line in tests/fuzz/, linked with its PARTS and run
# as fuzz.<name>_command_line (the name without "kalto-").
function(ostrel_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "COMPLETIONS" "COMPONENT;MANUAL;COMMAND_LINE_FUZZ"
                        "SOURCES;PARTS;LINK;TESTS")
  _ostrel_check_declaration(${name} "${arg_COMPONENT}" "${arg_UNPARSED_ARGUMENTS}")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_PARTS} ${arg_LINK})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}")
  add_dependencies(${name} OstrelKalto)
  ostrel_warnings(${name})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${arg_COMPONENT})
  _ostrel_install_manual(${name} "${arg_MANUAL}" ${arg_COMPONENT})
  set_property(GLOBAL APPEND PROPERTY OSTREL_PROGRAMS ${name})
  if(arg_COMPLETIONS)
    set(completions ${OSTREL_COMPLETIONS_SOURCE_DIR})
    install(FILES ${completions}/kalto.bash RENAME ${name}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
            COMPONENT ${arg_COMPONENT})
    install(FILES ${completions}/_${name} DESTINATION ${OSTREL_ZSH_COMPLETIONS_DIR}
            COMPONENT ${arg_COMPONENT})
    set_target_properties(${name} PROPERTIES OSTREL_BASH_COMPLETION ${completions}/kalto.bash
                                             OSTREL_ZSH_COMPLETION ${completions}/_${name})
    set_property(GLOBAL APPEND PROPERTY OSTREL_PROGRAMS_WITH_COMPLETIONS ${name})
    if(arg_MANUAL)
      set_property(GLOBAL APPEND PROPERTY OSTREL_PROGRAMS_WITH_OPTIONS ${name})
    endif()
  endif()
  if(arg_TESTS)
    set_target_properties(${name} PROPERTIES OSTREL_TESTS "${arg_TESTS}" OSTREL_PARTS "${arg_PARTS}")
    set_property(GLOBAL APPEND PROPERTY OSTREL_PROGRAMS_WITH_TESTS ${name})
  endif()
  if(arg_COMMAND_LINE_FUZZ)
    string(REGEX REPLACE "^kalto-" "" short ${name})
    string(REPLACE "-" "_" short ${short})
    list(JOIN arg_PARTS "," parts)
    set_property(GLOBAL APPEND PROPERTY OSTREL_COMMAND_LINE_FUZZ
                 "${short}:${arg_COMMAND_LINE_FUZZ}:${parts}")
  endif()
  set_property(GLOBAL APPEND PROPERTY OSTREL_DECLARED_PARTS ${arg_PARTS})
endfunction()

# ostrel_plugin(<name> SOURCES <file>... [PARTS <library>...] FILE <file name>
#               FOLDER <build folder> DESTINATION <install folder>
#               COMPONENT <component> [MANUAL <page>])
# A plugin of another program (a loadable module named FILE, kalto.so):
# its entry points in SOURCES, the rest in its PARTS, exporting only what
# plugin.map in its folder names, everything else hidden. Built alone in
# <build>/<FOLDER>, so that the host's search path can name that folder.
# The fuzz sub-build gets the plugin itself (its entry points and parts).
function(ostrel_plugin name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FILE;FOLDER;DESTINATION;COMPONENT;MANUAL"
                        "SOURCES;PARTS")
  _ostrel_check_declaration(${name} "${arg_COMPONENT}" "${arg_UNPARSED_ARGUMENTS}")
  add_library(${name} MODULE ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_PARTS})
  foreach(target IN ITEMS ${name} ${arg_PARTS})
    set_target_properties(${target} PROPERTIES
      POSITION_INDEPENDENT_CODE ON
      CXX_VISIBILITY_PRESET hidden
      VISIBILITY_INLINES_HIDDEN ON)
  endforeach()
  set(version_script ${CMAKE_CURRENT_SOURCE_DIR}/plugin.map)
  target_link_options(${name} PRIVATE "-Wl,--version-script=${version_script}")
  string(REGEX REPLACE "\\.so$" "" output_name ${arg_FILE})
  set_target_properties(${name} PROPERTIES
    OUTPUT_NAME ${output_name}
    PREFIX ""
    SUFFIX ".so"
    LINK_DEPENDS ${version_script}
    LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/${arg_FOLDER}")
  ostrel_warnings(${name})
  install(TARGETS ${name} LIBRARY DESTINATION ${arg_DESTINATION} COMPONENT ${arg_COMPONENT})
  _ostrel_install_manual(${name} "${arg_MANUAL}" ${arg_COMPONENT})
  set_property(GLOBAL APPEND PROPERTY OSTREL_DECLARED_PARTS ${name})
endfunction()

# ostrel_parts(<name> <file>...): a parts library of a program or plugin,
# everything but its entry points, for the program, its tests and its fuzz
# targets alike: an object library, whose folder is on its users' include
# path. A plugin makes its parts position-independent, with hidden symbols.
function(ostrel_parts name)
  add_library(${name} OBJECT ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  ostrel_warnings(${name})
endfunction()

function(_ostrel_check_declaration name component unparsed)
  if(unparsed)
    message(FATAL_ERROR "${name}: unknown arguments ${unparsed}")
  endif()
  if(NOT component IN_LIST OSTREL_INSTALL_COMPONENTS)
    message(FATAL_ERROR "${name}: COMPONENT '${component}' is none of ${OSTREL_INSTALL_COMPONENTS}")
  endif()
endfunction()

# The page docs/man/<page>, into the section its name ends with.
function(_ostrel_install_manual name page component)
  if(NOT page)
    return()
  endif()
  set(file ${OSTREL_MANUAL_SOURCE_DIR}/${page})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${name}: no manual page ${file}")
  endif()
  string(REGEX REPLACE "^.*\\.([0-9])$" "\\1" section ${page})
  install(FILES ${file} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
  set_target_properties(${name} PROPERTIES OSTREL_MANUAL ${file}
                        OSTREL_INSTALLED_MANUAL ${CMAKE_INSTALL_MANDIR}/man${section}/${page})
endfunction()

set(OSTREL_MANUAL_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../docs/man)
set(OSTREL_COMPLETIONS_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../hosts/completion)
