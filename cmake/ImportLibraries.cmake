# Import libraries for lld-link, made by llvm-dlltool from .def files that
# name exactly the functions a program imports. Included by the sub-builds
# that link against the system DLLs with no SDK.
find_program(OSTREL_DLLTOOL llvm-dlltool REQUIRED)

# ostrel_import_libraries(<variable> <def>...): one import library for each
# .def file, built under imports/ at the .def's place in the repository (two
# folders may each have a kernel32.def); their paths go into <variable>.
# -k keeps the imported names plain, as the system DLLs export them.
function(ostrel_import_libraries variable)
  set(libraries)
  foreach(def IN LISTS ARGN)
    file(RELATIVE_PATH relative ${OSTREL_SOURCE_DIR} ${def})
    string(REGEX REPLACE "\\.def$" ".lib" relative ${relative})
    set(library "${PROJECT_BINARY_DIR}/imports/${relative}")
    get_filename_component(folder ${library} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    add_custom_command(OUTPUT ${library}
      COMMAND ${OSTREL_DLLTOOL} -k -m i386 -d ${def} -l ${library}
      DEPENDS ${def}
      VERBATIM)
    list(APPEND libraries ${library})
  endforeach()
  set(${variable} ${libraries} PARENT_SCOPE)
endfunction()
