# The shell's folders: one interface (shellfolders.h), one implementation per
# platform.
if(WIN32)
  add_library(port_folders STATIC shellfolders_windows.cpp)
  target_link_libraries(port_folders PUBLIC shell32 ole32)
else()
  add_library(port_folders STATIC shellfolders_xdg.cpp)
endif()
target_include_directories(port_folders PUBLIC ${PROJECT_SOURCE_DIR}/src)
