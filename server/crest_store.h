// The image endpoint's files: the crest of level `file` (0-399) at quality `folder` (0-3) is
// <dir>/<folder>/<file>.png. The path is built from the two checked integers only, so nothing a
// request sends becomes part of a path. Files are read at each request (a deployer may replace
// them while the server runs). Safe from any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace server {

class CrestStore {
 public:
  explicit CrestStore(std::filesystem::path dir) : dir_(std::move(dir)) {}

  // The PNG bytes, or nullopt when folder or file is not a number in range or no such file exists.
  std::optional<std::string> crest(const std::string& folder, const std::string& file) const;

 private:
  std::filesystem::path dir_;
};

}  // namespace server
