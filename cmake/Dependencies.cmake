# Third-party code, fetched as Debian source packages by cmake/setup.sh and built here with
# mingw. Nothing of it is committed.
function(find_dep_source var pattern)
  file(GLOB dirs LIST_DIRECTORIES true "${DEPS_DIR}/src/${pattern}")
  list(FILTER dirs EXCLUDE REGEX "\\.(dsc|gz|xz|bz2)$")
  list(SORT dirs)
  list(GET dirs -1 dir)
  if(NOT IS_DIRECTORY "${dir}")
    message(FATAL_ERROR "${pattern} sources missing under ${DEPS_DIR}/src: run ./dev build")
  endif()
  set(${var} "${dir}" PARENT_SCOPE)
endfunction()

# zlib: Debian's mingw build.
find_library(ZLIB_STATIC NAMES libz.a z REQUIRED)
add_library(zlib STATIC IMPORTED GLOBAL)
set_target_properties(zlib PROPERTIES IMPORTED_LOCATION ${ZLIB_STATIC})

# TinyXML 2.6.2, with its std::string interface.
find_dep_source(TINYXML_SRC "tinyxml-2.6.2*")
add_library(tinyxml STATIC
  ${TINYXML_SRC}/tinyxml.cpp ${TINYXML_SRC}/tinystr.cpp
  ${TINYXML_SRC}/tinyxmlerror.cpp ${TINYXML_SRC}/tinyxmlparser.cpp)
target_include_directories(tinyxml SYSTEM PUBLIC ${TINYXML_SRC})
target_compile_definitions(tinyxml PUBLIC TIXML_USE_STL)
target_compile_options(tinyxml PRIVATE -w)

# minizip from zlib's contrib folder: reading and writing zips, also in memory.
find_dep_source(ZLIB_SRC "zlib-1.*")
set(MINIZIP_SRC ${ZLIB_SRC}/contrib/minizip)
add_library(minizip STATIC ${MINIZIP_SRC}/unzip.c ${MINIZIP_SRC}/zip.c ${MINIZIP_SRC}/ioapi.c)
target_include_directories(minizip SYSTEM PUBLIC ${MINIZIP_SRC})
target_compile_options(minizip PRIVATE -w)
target_link_libraries(minizip PUBLIC zlib)

# GoogleTest and GoogleMock.
find_dep_source(GTEST_SRC "googletest-1.*")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SRC} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(t gtest gtest_main gmock gmock_main)
  target_compile_options(${t} PRIVATE -w)
endforeach()

# The real 7-Zip, built for Windows by the set-up, beside the programs that start it.
set(SEVENZIP_EXE ${DEPS_DIR}/bin/7za.exe)
if(EXISTS ${SEVENZIP_EXE})
  file(COPY ${SEVENZIP_EXE} DESTINATION ${CMAKE_BINARY_DIR}/bin)
endif()
if(EXISTS ${DEPS_DIR}/bin/7zS.sfx)
  file(COPY ${DEPS_DIR}/bin/7zS.sfx DESTINATION ${CMAKE_BINARY_DIR}/bin)
endif()
