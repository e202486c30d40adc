# Run by the build (cmake -P, cmake/WindowsInstaller.cmake): the Windows
# installer OUTPUT, as VERSION, of FILES (a |-separated list), from
# TEMPLATE by WIXL, the same bytes from the same files:
# - the files are copied into STAGING and dated SOURCE_DATE_EPOCH (the
#   release day RELEASE_DATE when it is not set), and wixl runs in UTC: the
#   package's cabinet holds each file's local time;
# - the ProductCode is derived from UPGRADE_CODE and the version, the
#   package code from the files' contents, and FIXER writes the package
#   code and the time over the random code and the build time wixl writes.
string(REPLACE "|" ";" files "${FILES}")
file(REMOVE_RECURSE "${STAGING}")
file(MAKE_DIRECTORY "${STAGING}")

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(seconds "$ENV{SOURCE_DATE_EPOCH}")
else()
  # The release day's midnight, UTC, in seconds since 1970 (days from the
  # civil date, proleptic Gregorian).
  string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" date "${RELEASE_DATE}")
  set(y ${CMAKE_MATCH_1})
  if(CMAKE_MATCH_2 LESS_EQUAL 2)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR year_of_era "${y} - ${era} * 400")
  math(EXPR month "(${CMAKE_MATCH_2} + 9) % 12")
  math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${CMAKE_MATCH_3} - 1")
  math(EXPR day_of_era
       "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR seconds "(${era} * 146097 + ${day_of_era} - 719468) * 86400")
endif()

set(contents "${VERSION}")
foreach(file IN LISTS files)
  get_filename_component(name "${file}" NAME)
  file(COPY_FILE "${file}" "${STAGING}/${name}")
  execute_process(COMMAND touch -d "@${seconds}" "${STAGING}/${name}"
                  COMMAND_ERROR_IS_FATAL ANY)
  file(SHA256 "${file}" hash)
  string(APPEND contents " ${name} ${hash}")
endforeach()

string(UUID MSI_PRODUCT_CODE NAMESPACE "${UPGRADE_CODE}" NAME "product ${VERSION}" TYPE SHA1 UPPER)
string(UUID package_code NAMESPACE "${UPGRADE_CODE}" NAME "package ${contents}" TYPE SHA1 UPPER)
set(MSI_VERSION "${VERSION}")
set(MSI_PUBLISHER "${PUBLISHER}")
set(MSI_HOMEPAGE "${HOMEPAGE}")
set(MSI_UPGRADE_CODE "${UPGRADE_CODE}")
configure_file("${TEMPLATE}" "${STAGING}/Ostrel.wxs" @ONLY)

# The package names its files by their names in the staging folder.
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 "${WIXL}" --arch x86
                        -o "${OUTPUT}.new" Ostrel.wxs
                WORKING_DIRECTORY "${STAGING}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${FIXER}" "${OUTPUT}.new" "{${package_code}}" "${seconds}"
                COMMAND_ERROR_IS_FATAL ANY)
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
