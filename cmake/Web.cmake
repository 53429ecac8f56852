# The browser build, configured by scripts/web.sh with emcmake: the game's
# sources with the web entry point, linked with SDL2, SDL_mixer and Vorbis
# built for the web (cmake/web-deps), and a desktop build's run folder packed
# as the page's data. The tools and tests stay on the desktop.
set(MORVANE_WEB_DEPS "" CACHE PATH "Install prefix of the web builds of SDL2, SDL_mixer, Ogg and Vorbis")
set(MORVANE_WEB_HOST_BUILD "" CACHE PATH "A desktop build whose tools made the images, sounds and icons")
set(MORVANE_WEB_RUN_DIR ${MORVANE_WEB_HOST_BUILD}/run)
if(NOT EXISTS ${MORVANE_WEB_DEPS}/lib/libSDL2.a OR NOT EXISTS ${MORVANE_WEB_RUN_DIR}/image/.stamp)
  message(FATAL_ERROR "MORVANE_WEB_DEPS and MORVANE_WEB_HOST_BUILD must name built folders (scripts/web.sh does)")
endif()

file(GLOB_RECURSE MORVANE_SOURCES CONFIGURE_DEPENDS src/*.cpp)
list(FILTER MORVANE_SOURCES EXCLUDE REGEX "src/app/main\\.cpp$")
# A page has no UDP sockets: no online play in the browser.
list(FILTER MORVANE_SOURCES EXCLUDE REGEX "src/platform/EnetTransport\\.cpp$")
add_executable(morvane ${MORVANE_SOURCES})
set_target_properties(morvane PROPERTIES SUFFIX ".js")
target_include_directories(morvane PRIVATE src ${MORVANE_WEB_DEPS}/include/SDL2 ${MORVANE_WEB_DEPS}/include)
# The blending's SSE2 path runs on WebAssembly's SIMD, which every current
# browser has.
target_compile_options(morvane PRIVATE -msimd128 -msse2)
foreach(library SDL2_mixer SDL2 vorbisfile vorbis ogg)
  target_link_libraries(morvane PRIVATE ${MORVANE_WEB_DEPS}/lib/lib${library}.a)
endforeach()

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
  @${CMAKE_BINARY_DIR}/library-functions.rsp
  --preload-file ${MORVANE_WEB_PACKAGE}@/
  --exclude-file *.stamp
  # The images are uncompressed BMPs: LZ4 packs the data to a fraction, and
  # the page unpacks each file as it is opened.
  -sLZ4)

configure_file(src/web/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
configure_file(${MORVANE_WEB_HOST_BUILD}/icons/morvane-32.png ${CMAKE_BINARY_DIR}/icon.png COPYONLY)
