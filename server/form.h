// The fields of a POST body, URL-encoded or multipart/form-data. A URL-encoded body is decoded
// in place in one pass: names and values are views into the body, which must outlive the Form
// and is changed by parsing. A field sent twice is kept twice, so that a request can be refused
// rather than guessed at.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class Form {
 public:
  // Decodes "a=1&b=%7C" in place ("+" is a space; a bad escape stays as it is).
  static Form urlencoded(std::string& body);
  // nullopt when the body does not follow the boundary.
  static std::optional<Form> multipart(std::string_view body, std::string_view boundary);

  // The value of a field sent exactly once.
  std::optional<std::string_view> single(std::string_view name) const;

 private:
  struct Field {
    std::string_view name, value;
  };
  std::vector<Field> fields_;
};

// The boundary of a "multipart/form-data; boundary=..." content type, or "" for another type.
std::string_view multipart_boundary(std::string_view content_type);

}  // namespace server
