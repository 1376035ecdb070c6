# What `cmake --install` puts under the prefix (GNUInstallDirs): the programs in bin/ and their
# manual pages; for the two desktop programs their desktop entries, hicolor icons and AppStream
# metainfo; for the viewer the wfdisc MIME type; parvane-cli's systemd units; the copyright and
# changelog in the doc folder.
#
# A program is installed when its target is part of this tree, so the rules hold while the
# programs arrive one by one. PARVANE_INSTALLED_PROGRAMS lists the names installed in bin/.
#
# Installing copies what has been built and starts no build of its own: build the tree, then
# run `cmake --install` or cpack on it.
include(GNUInstallDirs)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(PARVANE_VENDOR "Parvane developers")
set(PARVANE_MAINTAINER "Parvane maintainers <maintainers@users.noreply.c-seed-e6801564.example>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")
execute_process(COMMAND date -u -R -d "${PARVANE_RELEASE_DATE}"
                OUTPUT_VARIABLE PARVANE_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

set(PARVANE_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(PARVANE_GENERATED_DIR ${PROJECT_BINARY_DIR}/packaging)
set(PARVANE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/parvane)
set(PARVANE_ICON_SIZES 16 32 48 64 128 256)
set(PARVANE_INSTALLED_PROGRAMS "")

# parvane_gzipped(<template> <name> <out-var>)
# Configures a template of packaging/ with the project's values and compresses it the way
# Debian ships documentation (gzip -9n: no name, no time stamp). Sets <out-var> to the .gz.
function(parvane_gzipped template name out_var)
  set(plain ${PARVANE_GENERATED_DIR}/${name})
  configure_file(${PARVANE_PACKAGING_DIR}/${template} ${plain} @ONLY)
  execute_process(COMMAND gzip -9n -c ${plain} OUTPUT_FILE ${plain}.gz COMMAND_ERROR_IS_FATAL ANY)
  set(${out_var} ${plain}.gz PARENT_SCOPE)
endfunction()

# parvane_install_desktop(<name>)
# The desktop entry, the icons at every size plus the SVG, and the AppStream metainfo.
function(parvane_install_desktop name)
  install(FILES ${PARVANE_PACKAGING_DIR}/${name}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size ${PARVANE_ICON_SIZES})
    install(FILES ${PARVANE_PACKAGING_DIR}/icons/${name}-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${name}.png)
  endforeach()
  install(FILES ${PARVANE_PACKAGING_DIR}/icons/${name}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  set(metainfo ${PARVANE_GENERATED_DIR}/local.parvane.${name}.metainfo.xml)
  configure_file(${PARVANE_PACKAGING_DIR}/${name}.metainfo.xml.in ${metainfo} @ONLY)
  install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endfunction()

# parvane_install_program(<target> [NAME <installed name>] [DESKTOP])
# Installs the program of <target> into bin/ (under NAME when given) with its manual page
# packaging/man/<installed name>.1.in, and with DESKTOP its desktop integration.
function(parvane_install_program target)
  cmake_parse_arguments(ARG "DESKTOP" "NAME" "" ${ARGN})
  if(NOT TARGET ${target})
    return()
  endif()
  if(ARG_NAME)
    install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION ${CMAKE_INSTALL_BINDIR}
            RENAME ${ARG_NAME})
    # install(PROGRAMS) is not stripped by `--strip` or cpack; strip the copy as for targets.
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\"
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${ARG_NAME}\")
    endif()")
  else()
    set(ARG_NAME ${target})
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  parvane_gzipped(man/${ARG_NAME}.1.in ${ARG_NAME}.1 manpage)
  install(FILES ${manpage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  if(ARG_DESKTOP)
    parvane_install_desktop(${target})
  endif()
  set(PARVANE_INSTALLED_PROGRAMS ${PARVANE_INSTALLED_PROGRAMS} ${ARG_NAME} PARENT_SCOPE)
endfunction()

parvane_install_program(parvane DESKTOP)
parvane_install_program(parvane-cli)
parvane_install_program(vantler DESKTOP)
parvane_install_program(nrts-sim NAME parvane-nrts-sim)
if(TARGET vantler)
  install(FILES ${PARVANE_PACKAGING_DIR}/parvane-wfdisc.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
endif()

# parvane-cli's system services: serve, and sync of one server with its timer.
if(TARGET parvane-cli)
  install(FILES ${PARVANE_PACKAGING_DIR}/parvane-serve.service
                ${PARVANE_PACKAGING_DIR}/parvane-sync@.service
                ${PARVANE_PACKAGING_DIR}/parvane-sync@.timer
          DESTINATION lib/systemd/system)
endif()

parvane_gzipped(changelog.in changelog changelog)
install(FILES ${PARVANE_PACKAGING_DIR}/copyright ${changelog} DESTINATION ${PARVANE_DOC_DIR})
