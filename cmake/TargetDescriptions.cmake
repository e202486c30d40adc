# A sub-build with another compiler (the fuzz targets, with clang's
# libFuzzer) builds the same libraries as this build, from the same
# declarations: this build describes its targets in a file, and the
# sub-build makes targets of the same names from it. Nothing is listed
# twice, so a source added to a parts library is fuzzed with it.
#
# ostrel_describe_targets(<file> <target>...), in this build: writes the
# targets and everything they link, transitively. A library of this build
# is described by its sources, include folders, compile definitions and
# link libraries (its own compile options are left out: the sub-build's
# compiler has its own); an imported library by its location and usage
# requirements. Written only when it changes, so the sub-build configures
# again only then.
#
# ostrel_make_described_targets(<file> <variable>), in the sub-build: makes
# every library described, of the same name; this build's own as static
# libraries (objects of an object library would not reach a program that
# links it through another), built only for a target that links them,
# whose names go into <variable>.

set(_ostrel_described_properties IMPORTED_LOCATION SOURCES INCLUDE_DIRECTORIES
    COMPILE_DEFINITIONS LINK_LIBRARIES INTERFACE_INCLUDE_DIRECTORIES INTERFACE_COMPILE_DEFINITIONS
    INTERFACE_COMPILE_OPTIONS INTERFACE_LINK_LIBRARIES INTERFACE_LINK_OPTIONS)

function(ostrel_describe_targets file)
  set(pending ${ARGN})
  set(done)
  set(text "# Written by cmake/TargetDescriptions.cmake from the build's targets.\n")
  while(pending)
    list(POP_FRONT pending target)
    if(target IN_LIST done)
      continue()
    endif()
    if(NOT TARGET ${target})
      if(target MATCHES "::")
        message(FATAL_ERROR "${target} is not seen from ${CMAKE_CURRENT_SOURCE_DIR}: find it GLOBAL")
      endif()
      continue()
    endif()
    list(APPEND done ${target})
    get_target_property(aliased ${target} ALIASED_TARGET)
    if(aliased)
      list(APPEND pending ${aliased})
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    set(values)
    if(imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(location ${target} IMPORTED_LOCATION)
      if(NOT location)
        get_target_property(configurations ${target} IMPORTED_CONFIGURATIONS)
        list(GET configurations 0 configuration)
        get_target_property(location ${target} IMPORTED_LOCATION_${configuration})
      endif()
      set(value_IMPORTED_LOCATION ${location})
    endif()
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(folder ${target} SOURCE_DIR)
      get_target_property(sources ${target} SOURCES)
      set(value_SOURCES)
      foreach(source IN LISTS sources)
        if(NOT source MATCHES "^\\$<")
          get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
        endif()
        list(APPEND value_SOURCES ${source})
      endforeach()
    endif()
    set(entry "ostrel_described_target([==[${target}]==] ${type} ${imported}")
    foreach(property IN LISTS _ostrel_described_properties)
      if(NOT DEFINED value_${property})
        get_target_property(value_${property} ${target} ${property})
      endif()
      # Link items that name the folder a target was linked from.
      list(FILTER value_${property} EXCLUDE REGEX "^::@")
      if(value_${property})
        string(APPEND entry "\n  ${property} [==[${value_${property}}]==]")
        if(property MATCHES "LINK_LIBRARIES$")
          list(APPEND pending ${value_${property}})
        endif()
      endif()
      unset(value_${property})
    endforeach()
    string(APPEND text "${entry})\n")
  endwhile()
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}")
endfunction()

function(ostrel_described_target name type imported)
  cmake_parse_arguments(PARSE_ARGV 3 value "" "${_ostrel_described_properties}" "")
  if(imported)
    string(REPLACE "_LIBRARY" "" kind ${type})
    add_library(${name} ${kind} IMPORTED)
  elseif(type STREQUAL "INTERFACE_LIBRARY" OR NOT value_SOURCES)
    add_library(${name} INTERFACE)
  else()
    # Built only for what links it.
    add_library(${name} STATIC EXCLUDE_FROM_ALL ${value_SOURCES})
    set_property(GLOBAL APPEND PROPERTY OSTREL_DESCRIBED_TARGETS_MADE ${name})
  endif()
  # A plugin or a program, made a library of its entry points here, hands
  # what it links to the program that links it.
  if(type MATCHES "^(MODULE|SHARED)_LIBRARY$|^EXECUTABLE$" AND DEFINED value_LINK_LIBRARIES)
    set(value_INTERFACE_LINK_LIBRARIES ${value_LINK_LIBRARIES})
  endif()
  foreach(property IN LISTS _ostrel_described_properties)
    if(DEFINED value_${property} AND NOT property STREQUAL "SOURCES")
      set_target_properties(${name} PROPERTIES ${property} "${value_${property}}")
    endif()
  endforeach()
endfunction()

function(ostrel_make_described_targets file variable)
  include(${file})
  get_property(made GLOBAL PROPERTY OSTREL_DESCRIBED_TARGETS_MADE)
  set(${variable} ${made} PARENT_SCOPE)
endfunction()

# ostrel_described_sources(<variable> <target>...), in the sub-build: the
# sources of the described targets and of everything they link.
function(ostrel_described_sources variable)
  set(pending ${ARGN})
  set(done)
  set(sources)
  while(pending)
    list(POP_FRONT pending target)
    if(target IN_LIST done OR NOT TARGET ${target})
      continue()
    endif()
    list(APPEND done ${target})
    get_target_property(own ${target} SOURCES)
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
    foreach(list IN ITEMS own links interface_links)
      if(NOT ${list})
        set(${list})
      endif()
    endforeach()
    list(APPEND sources ${own})
    list(APPEND pending ${links} ${interface_links})
  endwhile()
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()
