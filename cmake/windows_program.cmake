enable_language(RC)

# zar_windows_program(target DESCRIPTION text): embeds the shared manifest
# (cmake/windows/program.manifest) and a version resource into a Windows program.
# zar.exe uses it now; the wizard window's setup.exe takes the same call.
function(zar_windows_program target)
  cmake_parse_arguments(P "" "DESCRIPTION" "" ${ARGN})
  set(zar_rc_target ${target})
  set(zar_rc_description "${P_DESCRIPTION}")
  set(zar_rc_manifest ${PROJECT_SOURCE_DIR}/cmake/windows/program.manifest)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # The resource compiler cannot see that the manifest changed.
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${zar_rc_manifest})
endfunction()
