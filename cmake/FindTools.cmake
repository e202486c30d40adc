# ostrel_find_tools(MISSING tool...): finds each program into
# OSTREL_TOOL_<tool> (as a C identifier: OSTREL_TOOL_clang__ for clang++)
# and sets MISSING in the caller to the list of those not found. A tool
# given as a|b is the first of those names found, cached under the first.
function(ostrel_find_tools missing_var)
  set(missing)
  foreach(tool IN LISTS ARGN)
    string(REPLACE "|" ";" names "${tool}")
    list(GET names 0 first)
    string(MAKE_C_IDENTIFIER "OSTREL_TOOL_${first}" variable)
    find_program(${variable} NAMES ${names})
    if(NOT ${variable})
      list(APPEND missing ${first})
    endif()
  endforeach()
  set(${missing_var} ${missing} PARENT_SCOPE)
endfunction()
