# Tests are Windows programs run by ctest under Wine (see wine-run.sh.in and winesession.sh).
configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The server stand-in as a ctest fixture: started before the first test that needs it.
set(STANDIN_STATE_DIR ${CMAKE_BINARY_DIR}/standin)
add_test(NAME standin_start COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/servers/standin.py
         start --state-dir ${STANDIN_STATE_DIR})
add_test(NAME standin_stop COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/servers/standin.py
         stop --state-dir ${STANDIN_STATE_DIR})
set_tests_properties(standin_start PROPERTIES FIXTURES_SETUP standin LABELS "platform")
set_tests_properties(standin_stop PROPERTIES FIXTURES_CLEANUP standin LABELS "platform")

# tessaro_test(<name> LABEL <subsystem> SOURCES <files...> [LIBS <targets...>]
#              [SERVER] [GBK] [UNICODE] [GUI] [TIMEOUT <seconds>] [RUN_SERIAL])
# A GoogleTest program run under Wine from the bin folder. SERVER: the stand-in server runs
# (StandIn.h finds it). GBK/UNICODE: literal encodings as for the module under test.
function(tessaro_test name)
  cmake_parse_arguments(T "SERVER;GBK;UNICODE;GUI;RUN_SERIAL" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL)
    message(FATAL_ERROR "tessaro_test(${name}) needs a LABEL")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} standin_client gmock gtest_main)
  if(T_GBK)
    tessaro_gbk(${name})
  endif()
  if(T_UNICODE)
    tessaro_unicode(${name})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 180)
  endif()
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT})
  if(T_SERVER)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED standin)
  endif()
  if(T_RUN_SERIAL)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL ON)
  endif()
endfunction()

# tessaro_bench(<name> SOURCES <files...> [LIBS <targets...>] [SCRIPT <file>]): a benchmark
# program, built with everything and run by `./dev bench`, never by ctest. With SCRIPT, the
# script runs it (to measure a native peer beside it); it gets BUILD, WINE_RUN and STANDIN_DIR.
function(tessaro_bench name)
  cmake_parse_arguments(B "" "SCRIPT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} standin_client)
  if(B_SCRIPT)
    get_filename_component(B_SCRIPT ${B_SCRIPT} ABSOLUTE)
  endif()
  set_property(GLOBAL APPEND PROPERTY TESSARO_BENCHES "${name}|${B_SCRIPT}")
endfunction()
