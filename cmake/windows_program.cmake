enable_language(RC)

# zar_windows_program(target DESCRIPTION text [DESCRIPTION_ZH text] [ICON]): embeds the
# shared manifest (cmake/windows/program.manifest) and a version resource, in English
# (0409) and Chinese (0804), into a Windows program; with ICON also the system's own icon
# (cmake/windows/zarsetup.ico, drawn by scripts/make-icon.py). Every program of the
# system (setup.exe, zar.exe, an uninstaller) takes this one call.
function(zar_windows_program target)
  cmake_parse_arguments(P "ICON" "DESCRIPTION;DESCRIPTION_ZH" "" ${ARGN})
  set(zar_rc_target ${target})
  set(zar_rc_description "${P_DESCRIPTION}")
  if(P_DESCRIPTION_ZH)
    set(zar_rc_description_zh "${P_DESCRIPTION_ZH}")
  else()
    set(zar_rc_description_zh "${P_DESCRIPTION}")
  endif()
  set(zar_rc_manifest ${PROJECT_SOURCE_DIR}/cmake/windows/program.manifest)
  set(depends ${zar_rc_manifest})
  set(zar_rc_icon "")
  if(P_ICON)
    set(icon ${PROJECT_SOURCE_DIR}/cmake/windows/zarsetup.ico)
    # Resource 1: the icon Explorer shows for the file, and the one the program loads.
    set(zar_rc_icon "1 ICON \"${icon}\"")
    list(APPEND depends ${icon})
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # The resource compiler cannot see that the manifest or the icon changed.
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${depends})
endfunction()
