# What every test process gets: where the sources, the build, the content and the generated
# art are, and SDL's dummy drivers (window tests under Xvfb set their own).
function(tessaro_test_environment out)
  set(${out}
    "TESSARO_CONTENT_DIR=${TESSARO_CONTENT_DIR}"
    "TESSARO_GENERATED_DIR=${TESSARO_GENERATED_DIR}"
    "TESSARO_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    "TESSARO_BINARY_DIR=${CMAKE_BINARY_DIR}"
    "SDL_VIDEODRIVER=dummy"
    "SDL_AUDIODRIVER=dummy"
    PARENT_SCOPE)
endfunction()

# tessaro_test(NAME LABEL unit|integration|soak SOURCES a.cpp b.cpp LIBS lib...): a GoogleTest
# executable under CTest; the label is what `ctest -L` selects (see the README).
function(tessaro_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL MATCHES "^(unit|integration|soak)$")
    message(FATAL_ERROR "tessaro_test(${name}): LABEL unit, integration or soak")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} tessaro_test_main GTest::gmock)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 TEST_LIST ${name}_TESTS
    PROPERTIES LABELS ${T_LABEL})
  tessaro_test_environment(environment)
  # gtest_discover_tests flattens its PROPERTIES, so a list-valued ENVIRONMENT would arrive as
  # its first variable only: the discovered tests get theirs from a file that ctest reads
  # after the discovered list.
  set(env_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(WRITE "${env_file}"
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT\n"
    "    [==[${environment}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${env_file}")
endfunction()
