# A part of the build whose tools or libraries are missing is skipped, and
# the configuration ends with one line that names every part skipped and
# why. The presets and scripts/test.sh set OSTREL_REQUIRE_ALL: there a
# missing part is an error, so no test can quietly disappear.
option(OSTREL_REQUIRE_ALL "Stop with an error where a part would be skipped for a missing tool" OFF)

# ostrel_skip(<part> <reason>): the part is not built, for the reason given.
function(ostrel_skip part reason)
  if(OSTREL_REQUIRE_ALL)
    message(FATAL_ERROR "${part} cannot be built: ${reason}")
  endif()
  set_property(GLOBAL APPEND PROPERTY OSTREL_SKIPPED_PARTS "${part} (${reason})")
endfunction()

# ostrel_skip_for_missing(<part> <missing>...): the part is not built for want
# of what is named after it.
function(ostrel_skip_for_missing part)
  list(JOIN ARGN ", " missing)
  ostrel_skip("${part}" "no ${missing}")
endfunction()

# The one line, at the end of the configuration.
function(ostrel_report_skips)
  get_property(skipped GLOBAL PROPERTY OSTREL_SKIPPED_PARTS)
  if(skipped)
    list(JOIN skipped "; " skipped)
    message(STATUS "Skipped: ${skipped}; scripts/setup.sh test installs what they need")
  endif()
endfunction()
