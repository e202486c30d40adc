# ostrel_sub_build(<folder> SOURCE <project> [TOOLCHAIN <name>] [BUILD_TYPE <type>]
#                  [OUTPUT_DIR <dir>] [ARGS -D...] [BYPRODUCTS file...])
# A CMake project of its own, configured and built by this build into
# <build>/<folder> as the target ostrel_<folder> (slashes become _), with
# the compilers of its toolchain (cmake/toolchains/<name>.cmake) and no
# others. Its products go to OUTPUT_DIR (its own folder if not given). It
# gets exactly the variables after ARGS, besides where the repository is,
# whether warnings are errors and whether tests are built: nothing of this build's
# cache or environment. The compiler flags a distribution exports
# (dpkg-buildflags) are for the host compiler; a cross toolchain cannot take
# them (-Wl,-z,relro, -fstack-protector-strong), so they are taken out of
# the environment the sub-build is configured in. BUILD_TYPE is empty
# unless given: a sub-build that needs one names it. The sub-build is
# always run: it knows itself which of its sources changed. Every sub-build
# starts with cmake/SubBuildPrologue.cmake.
include(ExternalProject)

set(OSTREL_HOST_FLAG_VARIABLES CFLAGS CXXFLAGS CPPFLAGS LDFLAGS ASMFLAGS ASFLAGS RCFLAGS
                               OBJCFLAGS OBJCXXFLAGS FFLAGS FCFLAGS)

function(ostrel_sub_build folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE;TOOLCHAIN;BUILD_TYPE;OUTPUT_DIR"
                        "ARGS;BYPRODUCTS")
  string(REPLACE "/" "_" target "ostrel_${folder}")
  set(toolchain)
  if(arg_TOOLCHAIN)
    set(toolchain "-DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/${arg_TOOLCHAIN}.cmake")
  endif()
  set(output_dir)
  if(arg_OUTPUT_DIR)
    set(output_dir "-DOSTREL_OUTPUT_DIR=${arg_OUTPUT_DIR}")
  endif()
  set(clean_environment ${CMAKE_COMMAND} -E env)
  foreach(variable IN LISTS OSTREL_HOST_FLAG_VARIABLES)
    list(APPEND clean_environment --unset=${variable})
  endforeach()
  # Make runs the sub-build through its job server; other generators
  # through cmake --build.
  if(CMAKE_GENERATOR MATCHES "Make")
    set(build_command "$(MAKE)")
  else()
    set(build_command ${CMAKE_COMMAND} --build <BINARY_DIR>)
  endif()
  ExternalProject_Add(${target}
    SOURCE_DIR ${arg_SOURCE}
    BINARY_DIR ${PROJECT_BINARY_DIR}/${folder}
    CONFIGURE_COMMAND ${clean_environment}
      ${CMAKE_COMMAND} -G ${CMAKE_GENERATOR} -S <SOURCE_DIR> -B <BINARY_DIR> ${toolchain}
      -DCMAKE_BUILD_TYPE=${arg_BUILD_TYPE}
      -DOSTREL_SOURCE_DIR=${PROJECT_SOURCE_DIR}
      -DOSTREL_WARNINGS_AS_ERRORS=${OSTREL_WARNINGS_AS_ERRORS}
      -DOSTREL_TESTS=${OSTREL_TESTS} ${output_dir} ${arg_ARGS}
    BUILD_COMMAND ${build_command}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${arg_BYPRODUCTS}
    INSTALL_COMMAND ""
    LIST_SEPARATOR |)
endfunction()
