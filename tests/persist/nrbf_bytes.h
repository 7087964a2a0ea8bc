// Test helper: builds MS-NRBF byte streams by hand, field by field, without our writer, so
// tests compare the writer and the reader against the format's layout itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace persist::test {

using ByteVec = std::vector<std::uint8_t>;

struct Bytes {
  ByteVec v;

  Bytes& u8(std::uint8_t b) {
    v.push_back(b);
    return *this;
  }
  Bytes& raw(std::initializer_list<std::uint8_t> bs) {
    v.insert(v.end(), bs);
    return *this;
  }
  Bytes& i32(std::int32_t x) {
    const auto u = static_cast<std::uint32_t>(x);
    return raw({static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)});
  }
  // Text with its length as the shortest 7-bit varint.
  Bytes& lps(std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    do {
      u8(static_cast<std::uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
      n >>= 7;
    } while (n != 0);
    return text(s);
  }
  Bytes& text(std::string_view s) {
    v.insert(v.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& append(const Bytes& o) {
    v.insert(v.end(), o.v.begin(), o.v.end());
    return *this;
  }

  // Records.
  Bytes& header(std::int32_t root) { return u8(0x00).i32(root).i32(-1).i32(1).i32(0); }
  Bytes& library(std::int32_t id, std::string_view name) { return u8(0x0C).i32(id).lps(name); }
  Bytes& string(std::int32_t id, std::string_view s) { return u8(0x06).i32(id).lps(s); }
  Bytes& ref(std::int32_t id) { return u8(0x09).i32(id); }
  Bytes& null() { return u8(0x0A); }
  Bytes& end() { return u8(0x0B); }
};

inline constexpr std::string_view kLibrary =
    "Tessaro, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// ClassWithMembersAndTypes "PlayerData" with our seven members and types.
inline Bytes player_data_class(std::int32_t id, std::int32_t library) {
  Bytes b;
  b.u8(0x05).i32(id).lps("PlayerData").i32(7);
  for (auto n : {"email", "token", "id", "lang", "audioOn", "privacy_policy", "npa"}) b.lps(n);
  b.raw({0x01, 0x01, 0x00, 0x01, 0x00, 0x00, 0x01});  // String String Primitive String ...
  b.raw({0x08, 0x01, 0x01});                          // Int32, Boolean, Boolean
  return b.i32(library);
}

inline ByteVec read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return ByteVec(std::istreambuf_iterator<char>(in), {});
}

inline std::filesystem::path fixture(const std::string& name) {
  return std::filesystem::path(PERSIST_FIXTURES_DIR) / name;
}

}  // namespace persist::test
