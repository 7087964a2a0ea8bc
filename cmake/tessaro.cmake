# tessaro_test(NAME LABEL unit|integration|soak SOURCES a.cpp b.cpp LIBS lib...): a GoogleTest
# executable under CTest; the label is what `ctest -L` selects (see the README).
function(tessaro_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL MATCHES "^(unit|integration|soak)$")
    message(FATAL_ERROR "tessaro_test(${name}): LABEL unit, integration or soak")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS ${T_LABEL} ENVIRONMENT
      "TESSARO_CONTENT_DIR=${TESSARO_CONTENT_DIR};TESSARO_GENERATED_DIR=${TESSARO_GENERATED_DIR};TESSARO_SOURCE_DIR=${CMAKE_SOURCE_DIR};TESSARO_BINARY_DIR=${CMAKE_BINARY_DIR};SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()
