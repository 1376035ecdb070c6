# parvane_unity(<target>)
# With PARVANE_UNITY, the target's sources are compiled in combined batches: a full build (the
# test command builds two trees from scratch) takes much less time. A source whose file-local
# names clash with another's is marked SKIP_UNITY_BUILD_INCLUSION in its folder.
function(parvane_unity target)
  if(PARVANE_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
endfunction()

# parvane_library(<name> [DEPS <targets>...])
# One static library per folder, built from every source file in it.
# Folders that hold no sources yet are skipped, so the tree builds while it grows.
function(parvane_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB qrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(NOT srcs)
    return()
  endif()
  add_library(${name} STATIC ${srcs} ${hdrs} ${qrcs})
  parvane_unity(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# parvane_require(<what> <targets>...)
# Stops the configuration when a target that <what> needs is not defined: a test program or a
# part of one is never left out without a word.
function(parvane_require what)
  foreach(target ${ARGN})
    if(NOT TARGET ${target})
      message(FATAL_ERROR "${what} needs ${target}, which this tree does not define")
    endif()
  endforeach()
endfunction()

# parvane_test(<name> [MAIN <target>] LIBS <targets>... [PROPERTIES <name> <value>...])
# One GoogleTest program per test folder, built from every source in it, with GoogleTest's main
# or the MAIN given (the desktop tests' gui_testmain). Its tests are registered under their
# GoogleTest names alone: a parameter's value never becomes part of a name (a pointer would
# make the name change with every build), so parameterised tests name their cases themselves.
# PROPERTIES are given to each of its tests besides (a fixture they require).
function(parvane_test name)
  cmake_parse_arguments(ARG "" "MAIN" "LIBS;PROPERTIES" ${ARGN})
  if(NOT ARG_MAIN)
    set(ARG_MAIN GTest::gtest_main)
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    message(FATAL_ERROR "test_${name}: ${CMAKE_CURRENT_SOURCE_DIR} holds no sources")
  endif()
  parvane_require(test_${name} ${ARG_MAIN} ${ARG_LIBS})
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${ARG_MAIN} ${ARG_LIBS} GTest::gmock GTest::gtest
                        Threads::Threads)
  target_compile_definitions(test_${name} PRIVATE PARVANE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  gtest_discover_tests(test_${name} NO_PRETTY_VALUES
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${ARG_PROPERTIES}
    DISCOVERY_TIMEOUT 60)
endfunction()

# parvane_forbid_links(<target> <forbidden>...)
# Stops the configuration when <target> links one of the forbidden targets, directly or through
# the project's libraries it links (imported libraries are not followed). Call it once every
# target is defined.
function(parvane_forbid_links target)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current IN_LIST ARGN)
      message(FATAL_ERROR "${target} links ${current}, which it must not use")
    endif()
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(direct ${current} LINK_LIBRARIES)
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS direct interface)
      # A static library's private links appear as $<LINK_ONLY:name>.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
      if(lib AND NOT lib MATCHES "NOTFOUND$")
        list(APPEND queue ${lib})
      endif()
    endforeach()
  endwhile()
endfunction()

# parvane_untested_program(<target>)
# A program that no test runs (a soak or measuring tool): the sanitizer trees, which exist to run
# the tests, leave it out of their default build; the plain tree compiles it.
function(parvane_untested_program target)
  if(PARVANE_SANITIZE OR PARVANE_TSAN)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()
