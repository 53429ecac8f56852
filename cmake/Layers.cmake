# The game's layers, bottom to top: the one place their order is written.
# Each layer is one static library of its folders under src/, linked only to
# the layer below it (and through it to every lower one): the linker reads the
# layers from the top down, so a call up the order is mostly left unresolved.
# The sure check is tests/layers: it reads the same table from layers.txt in
# the build folder and fails on an #include that runs up the order, names a
# folder the table lacks, or closes a cycle between folders.
#
# Each entry is "layer: folder...". Folders of one layer may include each other
# (without a cycle); a layer may include every layer before it.
set(MORVANE_LAYERS
  "core: core"            # Random, Image, safe text files, ini reading, button bits, sound cues
  "platform: platform"    # the Platform interface, SDL and headless implementations, setting.ini sections
  "graphics: graphics"    # renderer, rasterizer, text, image ids, atlas regions
  "input: input"          # devices merged into per-player buttons
  "board: board"          # the well as a value: rules, movement, clears, garbage, the cues of its step
  "bot: bot"              # computer players
  "records: records"      # score tables, their lock and names
  "sim: single versus"    # the single game and the versus match as values: step, cues, checksum
  "view: view singleview versusview"  # drawing of a board, a single game and a versus match
  "replay: replay"        # replay format, recorder and store
  "net: net"              # online messages and the meeting server's rooms
  "scene: scene"          # Scene, SceneId, the game's notes
  "online: online"        # rollback sessions and online peers over the simulations
  "playback: playback"    # replays played back by the simulations, drawn by their views
  "screens: screens"      # every scene: logo, title, ranking, settings, options, single game, versus, replay
  "app: app"              # Game, SceneFactory, pause, pacing, main
  "web: web")             # the browser's entry point (built by cmake/Web.cmake)

# Entry points are programs of their own, not part of any library.
set(MORVANE_ENTRY_POINTS "src/app/main\\.cpp$" "src/web/")

# Defines morvane_layer_<name> for every layer and morvane_lib, the whole game
# (the top layer), and writes the table for the include test.
function(morvane_add_layers)
  set(below "")
  set(table "")
  foreach(entry IN LISTS MORVANE_LAYERS)
    string(REGEX MATCH "^([a-z]+): *(.*)$" matched "${entry}")
    if(NOT matched)
      message(FATAL_ERROR "cmake/Layers.cmake: \"${entry}\" is not \"layer: folder...\"")
    endif()
    set(layer ${CMAKE_MATCH_1})
    separate_arguments(folders UNIX_COMMAND "${CMAKE_MATCH_2}")
    string(APPEND table "${layer} ${folders}\n")
    set(sources "")
    foreach(folder IN LISTS folders)
      file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
      list(APPEND sources ${folder_sources})
    endforeach()
    foreach(entry_point IN LISTS MORVANE_ENTRY_POINTS)
      list(FILTER sources EXCLUDE REGEX "${entry_point}")
    endforeach()
    set(target morvane_layer_${layer})
    if(sources)
      add_library(${target} STATIC ${sources})
      target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
      if(below)
        target_link_libraries(${target} PUBLIC ${below})
      endif()
    else()
      add_library(${target} INTERFACE)
      target_link_libraries(${target} INTERFACE ${below})
    endif()
    set(below ${target})
  endforeach()
  add_library(morvane_lib INTERFACE)
  target_link_libraries(morvane_lib INTERFACE ${below})
  string(REPLACE ";" " " table "${table}")
  file(WRITE ${CMAKE_BINARY_DIR}/layers.txt "${table}")
endfunction()
