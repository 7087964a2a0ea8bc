// A writer of MS-NRBF records, for the few record kinds our files need: the stream header,
// a library, a class with members and types, string objects, member references, nulls,
// raw and typed primitive values and the message end. The caller puts the records in the
// order the format requires; the writer only lays out their bytes. Strings are written as
// UTF-8 (invalid sequences become U+FFFD, as the .NET runtime's encoder does).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "persist/nrbf_records.h"

namespace persist::nrbf {

// One member of a class record: its name and declared type.
struct MemberSpec {
  std::string name;
  BinaryType type = BinaryType::String;
  PrimitiveType primitive = PrimitiveType::None;  // for BinaryType::Primitive
};

class Writer {
 public:
  void header(std::int32_t root_id, std::int32_t header_id = -1);
  void library(std::int32_t id, std::string_view name);
  void class_with_members_and_types(std::int32_t id, std::string_view name,
                                    const std::vector<MemberSpec>& members,
                                    std::int32_t library_id);
  void object_string(std::int32_t id, std::string_view value);
  void member_reference(std::int32_t id);
  void object_null();
  void int32(std::int32_t value);
  void boolean(bool value);
  // A primitive value as the member of a Primitive-typed member holds it (raw bytes), and as
  // a MemberPrimitiveTyped record for a member of another declared type. `bits` and `text`
  // as the reader gives them (nrbf::Value).
  void primitive(PrimitiveType type, std::uint64_t bits, std::string_view text);
  void member_primitive_typed(PrimitiveType type, std::uint64_t bits, std::string_view text);
  void message_end();

  // The LengthPrefixedString of the format: a 7-bit varint of the byte count, then the bytes.
  void length_prefixed(std::string_view text);

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  void record(RecordType type) { bytes_.push_back(static_cast<std::uint8_t>(type)); }
  void u8(std::uint8_t b) { bytes_.push_back(b); }

  std::vector<std::uint8_t> bytes_;
};

}  // namespace persist::nrbf
