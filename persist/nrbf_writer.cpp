/*
 * Appends the records of a .NET binary stream to one byte buffer, in the layout the reader takes
 * apart. The caller is in charge of the order: the header first, a library before a class that
 * uses it, the values right after their class record in member order, and the message end last.
 */
#include "persist/nrbf_writer.h"

#include "common/utf8.h"

namespace persist::nrbf {

void Writer::header(std::int32_t root_id, std::int32_t header_id) {
  record(RecordType::SerializedStreamHeader);
  int32(root_id);
  int32(header_id);
  int32(1);  // major version
  int32(0);  // minor version
}

void Writer::library(std::int32_t id, std::string_view name) {
  record(RecordType::BinaryLibrary);
  int32(id);
  length_prefixed(name);
}

void Writer::class_with_members_and_types(std::int32_t id, std::string_view name,
                                          const std::vector<MemberSpec>& members,
                                          std::int32_t library_id) {
  record(RecordType::ClassWithMembersAndTypes);
  int32(id);
  length_prefixed(name);
  int32(static_cast<std::int32_t>(members.size()));
  for (const auto& m : members) length_prefixed(m.name);
  for (const auto& m : members) u8(static_cast<std::uint8_t>(m.type));
  // Names, type bytes and extra type data go out in three separate passes, as the reader expects
  // them. String, Object and arrays of these have no extra data.
  for (const auto& m : members) {
    if (m.type == BinaryType::Primitive || m.type == BinaryType::PrimitiveArray) {
      u8(static_cast<std::uint8_t>(m.primitive));
    }
  }
  int32(library_id);
}

void Writer::object_string(std::int32_t id, std::string_view value) {
  record(RecordType::BinaryObjectString);
  int32(id);
  length_prefixed(value);
}

void Writer::member_reference(std::int32_t id) {
  record(RecordType::MemberReference);
  int32(id);
}

void Writer::object_null() {
  record(RecordType::ObjectNull);
}

void Writer::int32(std::int32_t value) {
  // Unsigned, so the shifts work on the plain bit pattern: -1 becomes four FF bytes.
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Writer::boolean(bool value) {
  u8(value ? 1 : 0);
}

// Writes no type byte. Integers use only the low bytes of bits, so a sign-extended value is cut
// back to its width; text matters for Char and Decimal alone.
void Writer::primitive(PrimitiveType type, std::uint64_t bits, std::string_view text) {
  auto le = [&](int n) {
    for (int i = 0; i < n; ++i) u8(static_cast<std::uint8_t>(bits >> (8 * i)));
  };
  switch (type) {
    case PrimitiveType::Boolean:
      u8(bits != 0 ? 1 : 0);
      break;
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
      le(1);
      break;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      le(2);
      break;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      le(4);
      break;
    case PrimitiveType::Char: {
      // Has no length before it, so text should hold exactly one character: the reader takes just
      // one.
      const std::string utf8 = common::utf8::repaired(text);
      bytes_.insert(bytes_.end(), utf8.begin(), utf8.end());
      break;
    }
    case PrimitiveType::Decimal:
      length_prefixed(text);
      break;
    default:  // Int64, UInt64, Double, DateTime, TimeSpan
      le(8);
      break;
  }
}

// The type byte lets a primitive stand where the declaration does not name its type.
void Writer::member_primitive_typed(PrimitiveType type, std::uint64_t bits, std::string_view text) {
  record(RecordType::MemberPrimitiveTyped);
  u8(static_cast<std::uint8_t>(type));
  primitive(type, bits, text);
}

void Writer::message_end() {
  record(RecordType::MessageEnd);
}

void Writer::length_prefixed(std::string_view text) {
  const std::string utf8 = common::utf8::repaired(text);
  // Counts the bytes after the repair, which are the ones written. 300 goes out as AC 02, and an
  // empty string still needs its single 0 byte, hence the do loop.
  auto n = static_cast<std::uint32_t>(utf8.size());
  do {
    std::uint8_t b = n & 0x7F;
    n >>= 7;
    if (n != 0) b |= 0x80;
    u8(b);
  } while (n != 0);
  bytes_.insert(bytes_.end(), utf8.begin(), utf8.end());
}

}  // namespace persist::nrbf
