# Special folders: one interface (specialfolders.h), one implementation per
# platform.
if(WIN32)
  add_library(port_folders STATIC specialfolders_windows.cpp)
  target_link_libraries(port_folders PUBLIC shell32 ole32)
else()
  add_library(port_folders STATIC specialfolders_xdg.cpp)
endif()
target_include_directories(port_folders PUBLIC ${PROJECT_SOURCE_DIR}/src)
