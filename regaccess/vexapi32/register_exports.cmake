# The register, value and lock exports of vexapi32.dll and the register model behind them
# (included by this folder's CMakeLists.txt after the vexapi32 target is made).
target_sources(vexapi32 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/busmaster_register_bus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_handles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_exports_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exports_register_handles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exports_locking.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exports_register_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exports_value_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exports_register_attributes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exports_register_help.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exports_register_twins.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exports_persistency.cpp)
target_link_libraries(vexapi32 PRIVATE register_model)
