# ICU's common library (libicuuc) for the web build, with the stub data library: the game
# uses only case mapping and character properties, whose tables are compiled into common/.
cmake_minimum_required(VERSION 3.16)
project(icu_common CXX C)
set(CMAKE_CXX_STANDARD 17)
file(GLOB icu_common_sources "${ICU_SOURCE}/common/*.cpp")
add_library(icuuc STATIC ${icu_common_sources} "${ICU_SOURCE}/stubdata/stubdata.cpp")
target_include_directories(icuuc PUBLIC "${ICU_SOURCE}/common")
target_compile_definitions(icuuc PRIVATE U_COMMON_IMPLEMENTATION U_STATIC_IMPLEMENTATION
  U_ATTRIBUTE_DEPRECATED= U_HAVE_STRTOD_L=0)
install(TARGETS icuuc ARCHIVE DESTINATION lib)
install(DIRECTORY "${ICU_SOURCE}/common/unicode" DESTINATION include)
