# parvane_translations(<target>)
# Compiles every translations/parvane_<language>.ts with Qt's lrelease (Debian's qt6-l10n-tools)
# into parvane_<language>.qm and embeds the results in <target>'s resources as
# :/i18n/parvane_<language>.qm. A new language is a new .ts file: nothing here names one.
# The build never rewrites the .ts files; scripts/update-translations.sh does (lupdate).
find_program(PARVANE_LRELEASE NAMES lrelease lrelease-qt6
  HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} /usr/lib/qt6/bin REQUIRED)

function(parvane_translations target)
  file(GLOB ts_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/translations/parvane_*.ts)
  set(qm_files)
  foreach(ts ${ts_files})
    get_filename_component(name ${ts} NAME_WE)
    set(qm ${CMAKE_CURRENT_BINARY_DIR}/i18n/${name}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/i18n
      COMMAND ${PARVANE_LRELEASE} -silent -nounfinished ${ts} -qm ${qm}
      DEPENDS ${ts}
      COMMENT "Compiling the translation ${name}.ts"
      VERBATIM)
    list(APPEND qm_files ${qm})
  endforeach()
  set_source_files_properties(${qm_files} PROPERTIES GENERATED TRUE)
  qt_add_resources(${target} parvane_translations PREFIX /i18n
    BASE ${CMAKE_CURRENT_BINARY_DIR}/i18n FILES ${qm_files})
endfunction()
