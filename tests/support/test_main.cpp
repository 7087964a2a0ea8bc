// The main of every GoogleTest program: refuses to run tests without the environment that
// ctest gives them, so that a test never passes on built-in fallbacks (the source tree's
// content, a default build folder) in place of the build it is meant to check. Listing the
// tests (what ctest's discovery does, outside that environment) needs none of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!GTEST_FLAG_GET(list_tests)) {
    for (const char* name : {"TESSARO_SOURCE_DIR", "TESSARO_BINARY_DIR", "TESSARO_CONTENT_DIR",
                             "TESSARO_GENERATED_DIR"}) {
      const char* value = std::getenv(name);
      std::error_code ec;
      if (value == nullptr || *value == '\0' || !std::filesystem::is_directory(value, ec)) {
        std::cerr << argv[0] << ": " << name
                  << (value && *value ? " is not a directory" : " is not set")
                  << "; run the tests through ctest, which sets TESSARO_SOURCE_DIR, "
                     "TESSARO_BINARY_DIR, TESSARO_CONTENT_DIR and TESSARO_GENERATED_DIR\n";
        return 2;
      }
    }
  }
  return RUN_ALL_TESTS();
}
