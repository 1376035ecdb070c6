# The Debian package: `cpack -G DEB` in the build folder packs what cmake/Install.cmake installs
# into parvane_<version>_<arch>.deb, with the dependencies read off the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME parvane)
set(CPACK_PACKAGE_VENDOR ${PARVANE_VENDOR})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "client for seismic waveform data from NRTS data servers")
set(CPACK_PACKAGE_DESCRIPTION
    "Parvane keeps a list of NRTS data servers, asks one for its catalogue of
stations and channels, and fetches the samples of the marked channels for a
time window over the ISI or the older XFER protocol into a CSS 3.0 wfdisc
table with one data file per channel.
.
The package holds the desktop program parvane, the headless front end
parvane-cli, the wfdisc viewer vantler and the simulated server
parvane-nrts-sim for trying them out.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PARVANE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The windows need a Qt platform plugin, and parvane Qt's own translations for its dialogs in
# Russian: no binary links them, so shlibdeps cannot see them.
set(depends "")
if(TARGET parvane)
  list(APPEND depends qt6-qpa-plugins qt6-translations-l10n)
elseif(TARGET vantler)
  list(APPEND depends qt6-qpa-plugins)
endif()
# The sync service runs as the system user parvane, which the package's postinst makes.
if(TARGET parvane-cli)
  list(APPEND depends adduser)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PARVANE_PACKAGING_DIR}/postinst)
endif()
list(JOIN depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

include(CPack)
