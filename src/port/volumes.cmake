# Drives and volumes: one interface (volumes.h), one implementation per
# platform, and the drive list that the Linux one makes from the mounts.
add_library(port_volumes STATIC volumes.cpp drivetable.cpp)
if(WIN32)
  target_sources(port_volumes PRIVATE volumes_windows.cpp)
else()
  target_sources(port_volumes PRIVATE volumes_linux.cpp mounts.cpp)
endif()
target_include_directories(port_volumes PUBLIC ${PROJECT_SOURCE_DIR}/src)
