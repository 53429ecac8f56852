# Copies the shipped run-time files into the run folder. Rule tables are always
# refreshed; score tables and setting.ini belong to the player once they exist,
# so a rebuild never overwrites them.
file(MAKE_DIRECTORY ${RUN_DIR}/Data)
file(GLOB rule_files ${DATA_DIR}/*.dat)
foreach(src IN LISTS rule_files)
  get_filename_component(name ${src} NAME)
  if(name MATCHES "score\\.dat$")
    if(NOT EXISTS ${RUN_DIR}/Data/${name})
      file(COPY ${src} DESTINATION ${RUN_DIR}/Data)
    endif()
  else()
    file(COPY ${src} DESTINATION ${RUN_DIR}/Data)
  endif()
endforeach()
if(EXISTS ${DATA_DIR}/setting.ini AND NOT EXISTS ${RUN_DIR}/setting.ini)
  file(COPY ${DATA_DIR}/setting.ini DESTINATION ${RUN_DIR})
endif()
