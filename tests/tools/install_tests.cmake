# The unattended install, run through the built zar binary against the demo package and
# packages made by the tests. Kept out of the *_test.cpp glob of this folder: these tests
# link the setup flow and need the demo package built first.
zar_add_test(zar_install_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/install_command_tests.cpp LIBS zar_setup)
target_compile_definitions(zar_install_tests PRIVATE
  ZAR_TOOL_PATH="$<TARGET_FILE:zar>"
  ZAR_DEMO_ARCHIVE="${CMAKE_BINARY_DIR}/demo/myzib.dat")
add_dependencies(zar_install_tests zar demo_package)
