# Source folders add their files to one of three layers with norvexa_sources();
# src/CMakeLists.txt then makes one static library per layer:
#   logic    - QtCore, QtNetwork and QCoro only (no widgets, no X11)
#   desktop  - the platform implementations (X11, D-Bus, the secret store)
#   ui       - Qt Widgets views and controllers
function(norvexa_sources layer)
  set(files)
  foreach(f IN LISTS ARGN)
    get_filename_component(abs "${f}" ABSOLUTE)
    list(APPEND files "${abs}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY NORVEXA_${layer}_SOURCES ${files})
endfunction()
