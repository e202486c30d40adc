# The Windows installer, ostrel-<version>.msi in the build folder, made by
# the normal build with wixl from cmake/packaging/windows/Ostrel.wxs.in
# (scripts/package.sh packs it beside the zip). Included by Packaging.cmake
# once the Windows programs are built and the zip's README and LICENSE made.
#
# wixl writes a random package code and the time of the build into every
# package; cmake/packaging/windows/BuildMsi.cmake writes fixed ones over
# them (ostrel_msi_fixed_fields), so the same files give the same package.
ostrel_find_tools(missing wixl)
if(missing)
  ostrel_skip_for_missing("the Windows installer" ${missing})
  return()
endif()

# Never changes: Windows knows every version of the package by it.
set(OSTREL_MSI_UPGRADE_CODE 24E75447-B9DE-40E2-91D0-EA035A3A91DC)
set(OSTREL_MSI_PUBLISHER "The Ostrel developers")

add_executable(ostrel_msi_fixed_fields ${CMAKE_CURRENT_LIST_DIR}/packaging/windows/MsiFixedFields.cpp)
ostrel_warnings(ostrel_msi_fixed_fields)

# ostrel_windows_installer(<msi> <version> <target>): the package <msi> of
# the Windows programs, headers and texts, as version <version>, made by
# target <target> (in `all`). The tests make one of a higher version.
function(ostrel_windows_installer msi version target)
  set(packaging ${PROJECT_SOURCE_DIR}/cmake/packaging/windows)
  set(include ${PROJECT_SOURCE_DIR}/include/ostrel)
  set(files ${OSTREL_WINDOWS_BIN_DIR}/Ostrel.scr ${OSTREL_WINDOWS_BIN_DIR}/ostrel_win32_host.exe
            ${OSTREL_WINDOWS_MODULE} ${PROJECT_BINARY_DIR}/windows/README.txt
            ${PROJECT_BINARY_DIR}/windows/LICENSE.txt ${include}/SceneAbi.h ${include}/Scene.h
            ${include}/WindowsTypes.h ${include}/Version.h
            ${PROJECT_SOURCE_DIR}/hosts/win32/Ostrel.ico)
  list(JOIN files "|" file_list)
  add_custom_command(OUTPUT ${msi}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${msi} -DVERSION=${version}
            -DSTAGING=${CMAKE_CURRENT_BINARY_DIR}/${target} -DFILES=${file_list}
            -DTEMPLATE=${packaging}/Ostrel.wxs.in -DWIXL=${OSTREL_TOOL_wixl}
            -DFIXER=$<TARGET_FILE:ostrel_msi_fixed_fields> -DRELEASE_DATE=${OSTREL_RELEASE_DATE}
            -DUPGRADE_CODE=${OSTREL_MSI_UPGRADE_CODE} "-DPUBLISHER=${OSTREL_MSI_PUBLISHER}"
            -DHOMEPAGE=${OSTREL_HOMEPAGE_URL} -P ${packaging}/BuildMsi.cmake
    DEPENDS ${files} ${packaging}/Ostrel.wxs.in ${packaging}/BuildMsi.cmake
            ostrel_msi_fixed_fields
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${msi})
  add_dependencies(${target} ostrel_windows_msvc ostrel_windows_mingw)
endfunction()

set(OSTREL_WINDOWS_INSTALLER ${PROJECT_BINARY_DIR}/ostrel-${PROJECT_VERSION}.msi)
ostrel_windows_installer(${OSTREL_WINDOWS_INSTALLER} ${PROJECT_VERSION} ostrel_windows_installer)
