# Where an installation keeps its files, and the same layout in the build tree
# (build/bin, build/share/...), so that a build runs exactly as an
# installation does and nothing is ever read from the source tree.
include(GNUInstallDirs)

set(KR619_ICON_SIZES 16 24 32 48 64 128 256)
set(KR619_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/kr619)

# The programs find share/kr619 relative to their own folder, so an
# installation can be moved as a whole.
file(RELATIVE_PATH KR619_DATADIR_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR})
set(KR619_SHARE_FROM_BIN ${KR619_DATADIR_FROM_BIN}/kr619)
cmake_path(ABSOLUTE_PATH KR619_DATADIR_FROM_BIN BASE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
           NORMALIZE OUTPUT_VARIABLE KR619_BUILD_DATADIR)

# kr619_add_shared_files(SUBFOLDER file...): run-time files (pictures, report
# fonts) that the programs look up through desktop::sharedFile("SUBFOLDER/name").
# They are copied into the build tree's share/kr619 when they change and
# installed into share/kr619.
function(kr619_add_shared_files subfolder)
  set(outputs)
  foreach(src ${ARGN})
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    cmake_path(GET src FILENAME name)
    set(out ${KR619_BUILD_DATADIR}/kr619/${subfolder}/${name})
    add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E copy ${src} ${out} DEPENDS ${src} VERBATIM)
    list(APPEND outputs ${out})
    install(FILES ${src} DESTINATION ${KR619_SHARE_DIR}/${subfolder})
  endforeach()
  string(MAKE_C_IDENTIFIER "kr619_share_${subfolder}" target)
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
