/*
 * Checks the two request texts, converts them to integers and reads the matching image whole into
 * memory. A refused number and a failed read both give nullopt.
 */
#include "server/crest_store.h"

#include <fstream>
#include <iterator>

#include "server/numbers.h"

namespace server {

std::optional<std::string> CrestStore::crest(const std::string& folder_text,
                                             const std::string& file_text) const {
  // Plain digits only: "1", "042" would parse but "-0", " 1" or "1.png" must not.
  auto digits = [](const std::string& s) {
    return !s.empty() && s.size() <= 3 && s.find_first_not_of("0123456789") == std::string::npos;
  };
  if (dir_.empty() || !digits(folder_text) || !digits(file_text)) return std::nullopt;
  const auto folder = parse_int32(folder_text), file = parse_int32(file_text);
  if (!folder || !file || *folder > 3 || *file > 399) return std::nullopt;
  // Building the path from the integers drops leading zeros: "1" and "042" lead to 1/42.png.
  const auto path = dir_ / std::to_string(*folder) / (std::to_string(*file) + ".png");
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A read that breaks off gives nullopt, not half an image.
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace server
