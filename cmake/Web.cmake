# The browser build, configured by scripts/web.sh with emcmake: the game's
# sources with the web entry point, linked with SDL2, SDL_mixer and Vorbis
# built for the web (cmake/web-deps), and a desktop build's run folder packed
# as the page's data; and, on request, some of the test programs for node.
set(MORVANE_WEB_DEPS "" CACHE PATH "Install prefix of the web builds of SDL2, SDL_mixer, Ogg and Vorbis")
set(MORVANE_WEB_HOST_BUILD "" CACHE PATH "A desktop build whose tools made the images, sounds and icons")
set(MORVANE_WEB_RUN_DIR ${MORVANE_WEB_HOST_BUILD}/run)
if(NOT EXISTS ${MORVANE_WEB_DEPS}/lib/libSDL2.a OR NOT EXISTS ${MORVANE_WEB_RUN_DIR}/image/.stamp)
  message(FATAL_ERROR "MORVANE_WEB_DEPS and MORVANE_WEB_HOST_BUILD must name built folders (scripts/web.sh does)")
endif()

# The game without its entries, shared by the page and the tests under node.
file(GLOB_RECURSE MORVANE_SOURCES CONFIGURE_DEPENDS src/*.cpp)
list(FILTER MORVANE_SOURCES EXCLUDE REGEX "src/(app/main\\.cpp|web/.*)$")
# A page has no UDP sockets: no online play in the browser.
list(FILTER MORVANE_SOURCES EXCLUDE REGEX "src/platform/Enet[A-Za-z]*\\.cpp$")
add_library(morvane_web_lib STATIC ${MORVANE_SOURCES})
target_include_directories(morvane_web_lib PUBLIC src ${MORVANE_WEB_DEPS}/include/SDL2 ${MORVANE_WEB_DEPS}/include)
# The blending's SSE2 path runs on WebAssembly's SIMD, which every current
# browser has.
target_compile_options(morvane_web_lib PUBLIC -msimd128 -msse2)
foreach(library SDL2_mixer SDL2 vorbisfile vorbis ogg)
  target_link_libraries(morvane_web_lib PUBLIC ${MORVANE_WEB_DEPS}/lib/lib${library}.a)
endforeach()

file(GLOB MORVANE_WEB_ENTRY CONFIGURE_DEPENDS src/web/*.cpp)
add_executable(morvane ${MORVANE_WEB_ENTRY})
set_target_properties(morvane PROPERTIES SUFFIX ".js")
target_link_libraries(morvane PRIVATE morvane_web_lib)

# SDL's audio resumes the browser's AudioContext at the first key press
# through this helper, and draws through dynCall: without them no frame is
# drawn. Through a response file, since the build tools mangle a "$" on the
# command line.
file(WRITE ${CMAKE_BINARY_DIR}/library-functions.rsp
     "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall\n")
# The page's files, laid out as a fresh run folder: the generated images,
# sounds and music, and the shipped tables and settings (never a desktop
# player's own records).
set(MORVANE_WEB_PACKAGE ${CMAKE_BINARY_DIR}/package)
file(GLOB_RECURSE MORVANE_WEB_DATA CONFIGURE_DEPENDS ${MORVANE_WEB_RUN_DIR}/image/* ${MORVANE_WEB_RUN_DIR}/sound/*
     ${MORVANE_WEB_RUN_DIR}/music/* ${CMAKE_SOURCE_DIR}/data/*)
add_custom_command(
  OUTPUT ${MORVANE_WEB_PACKAGE}/.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${MORVANE_WEB_PACKAGE}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${MORVANE_WEB_RUN_DIR}/image ${MORVANE_WEB_PACKAGE}/image
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${MORVANE_WEB_RUN_DIR}/sound ${MORVANE_WEB_PACKAGE}/sound
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${MORVANE_WEB_RUN_DIR}/music ${MORVANE_WEB_PACKAGE}/music
  COMMAND ${CMAKE_COMMAND} -DDATA_DIR=${CMAKE_SOURCE_DIR}/data -DRUN_DIR=${MORVANE_WEB_PACKAGE}
          -P ${CMAKE_SOURCE_DIR}/cmake/InstallRunData.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${MORVANE_WEB_PACKAGE}/.stamp
  DEPENDS ${MORVANE_WEB_DATA} ${CMAKE_SOURCE_DIR}/cmake/InstallRunData.cmake
  COMMENT "Gathering the page's data")
add_custom_target(web_package DEPENDS ${MORVANE_WEB_PACKAGE}/.stamp)
add_dependencies(morvane web_package)
set_property(TARGET morvane APPEND PROPERTY LINK_DEPENDS ${MORVANE_WEB_PACKAGE}/.stamp)

target_link_options(morvane PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  # The player's folders kept in the browser's IndexedDB; the file system
  # reachable from the page, where its tests read the saved files.
  -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=FS
  @${CMAKE_BINARY_DIR}/library-functions.rsp
  --preload-file ${MORVANE_WEB_PACKAGE}@/
  --exclude-file *.stamp
  # The images are uncompressed BMPs: LZ4 packs the data to a fraction, and
  # the page unpacks each file as it is opened.
  -sLZ4)

configure_file(src/web/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
configure_file(${MORVANE_WEB_HOST_BUILD}/icons/morvane-32.png ${CMAKE_BINARY_DIR}/icon.png COPYONLY)

# Test programs of the modules whose tests need neither a second process nor
# a window, run under node on the real file system (scripts/web.sh --test):
# the same tests as on the desktop, compiled as the page compiles the game.
# Built only on request, by the target web_tests.
set(MORVANE_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's sources (Debian's libgtest-dev)")
add_library(web_gtest STATIC EXCLUDE_FROM_ALL ${MORVANE_GTEST_SOURCE}/src/gtest-all.cc
                                              ${MORVANE_GTEST_SOURCE}/src/gtest_main.cc)
target_include_directories(web_gtest SYSTEM PUBLIC ${MORVANE_GTEST_SOURCE}/include PRIVATE ${MORVANE_GTEST_SOURCE})
add_custom_target(web_tests)
foreach(module core board replay single)
  file(GLOB module_tests CONFIGURE_DEPENDS tests/${module}/*.cpp)
  add_executable(web_test_${module} EXCLUDE_FROM_ALL ${module_tests} tools/common/HeadlessRun.cpp
                                                     tools/common/KeyScript.cpp)
  set_target_properties(web_test_${module} PROPERTIES SUFFIX ".js")
  target_include_directories(web_test_${module} PRIVATE tests tools/common)
  target_compile_definitions(web_test_${module} PRIVATE MORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                        MORVANE_RUN_DIR="${MORVANE_WEB_RUN_DIR}")
  target_link_libraries(web_test_${module} PRIVATE morvane_web_lib web_gtest)
  # -O1 at the link: the tests need no size optimisation, which would cost
  # more time than they run.
  # Compiled at once: this emscripten would fetch() the .wasm in a newer node,
  # which fetches no local files.
  target_link_options(web_test_${module} PRIVATE -O1 -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                      -sWASM_ASYNC_COMPILATION=0
                      -sEXIT_RUNTIME=1 @${CMAKE_BINARY_DIR}/library-functions.rsp)
  add_dependencies(web_tests web_test_${module})
endforeach()
