# Run by cpack on the staged install before it makes the package: the executable moves
# from /usr/bin to /usr/games, where Debian's policy puts games.
file(GLOB_RECURSE staged_bin LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/bin/stretcher-run"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/stretcher-run")
foreach(binary ${staged_bin})
  get_filename_component(bin_dir ${binary} DIRECTORY)
  get_filename_component(usr_dir ${bin_dir} DIRECTORY)
  file(MAKE_DIRECTORY ${usr_dir}/games)
  file(RENAME ${binary} ${usr_dir}/games/stretcher-run)
  file(GLOB left ${bin_dir}/*)
  if(NOT left)
    file(REMOVE_RECURSE ${bin_dir})
  endif()
endforeach()
if(NOT staged_bin)
  message(FATAL_ERROR "no usr/bin/stretcher-run under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
