// A reader for streams in the .NET binary serialisation format (MS-NRBF). It decodes every
// record kind of an object graph (not remoting method calls) into a table of objects keyed
// by object id; references between objects stay ids, so cycles need no special care.
//
// The reader never trusts its input: every length is checked against the bytes left, nesting
// is limited, and the total number of array elements and members of one stream is capped, so
// no input can make it crash, loop or allocate without bound. It stops at the first message
// end and ignores what follows (the .NET runtime leaves stale bytes behind when it rewrites a
// file without truncating it). Strings are returned as UTF-8; invalid UTF-8 is replaced by
// U+FFFD, as the runtime's own decoder does. The result owns all its data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "persist/nrbf_records.h"

namespace persist::nrbf {

// One member value or array element: null, a primitive, or a reference to an object of the
// table (an object written in place gets its id into the table and a reference here).
struct Value {
  enum class Kind : std::uint8_t { Null, Primitive, Reference };
  Kind kind = Kind::Null;
  PrimitiveType primitive = PrimitiveType::None;
  std::uint64_t bits = 0;  // integers (sign-extended for signed types), Boolean 0/1, the raw
                           // IEEE bits of Single and Double, the 64 bits of DateTime/TimeSpan
  std::string text;        // Char as UTF-8, Decimal as its decimal text
  std::int32_t ref = 0;    // Reference: the object id

  bool is_null() const { return kind == Kind::Null; }
};

// The declared type of a member or of array elements.
struct TypeInfo {
  BinaryType type = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::None;  // Primitive, PrimitiveArray
  std::string class_name;                         // SystemClass, Class
  std::int32_t library_id = 0;                    // Class
};

// What a class record describes, shared by every object that refers to it (ClassWithId).
struct ClassMeta {
  std::string name;
  std::int32_t library_id = 0;  // 0: a system (mscorlib) class
  std::vector<std::string> member_names;
  std::optional<std::vector<TypeInfo>> member_types;  // absent for records without types
  RecordType record = RecordType::ClassWithMembersAndTypes;
};

struct ClassObject {
  std::shared_ptr<const ClassMeta> meta;
  std::vector<Value> values;  // one per member, in member order
};

struct StringObject {
  std::string value;
};

struct ArrayObject {
  RecordType record = RecordType::BinaryArray;
  BinaryArrayType shape = BinaryArrayType::Single;
  std::vector<std::int32_t> lengths;
  std::vector<std::int32_t> lower_bounds;  // empty unless an offset shape
  TypeInfo element;
  std::vector<Value> elements;  // row-major
};

using Object = std::variant<ClassObject, StringObject, ArrayObject>;

struct Stream {
  std::int32_t root_id = 0;
  std::int32_t header_id = 0;
  std::map<std::int32_t, std::string> libraries;
  std::map<std::int32_t, Object> objects;
  std::size_t end = 0;  // offset just past the message end record

  const Object* find(std::int32_t id) const;
  const ClassObject* find_class(std::int32_t id) const;
  const StringObject* find_string(std::int32_t id) const;
  const ArrayObject* find_array(std::int32_t id) const;
};

struct ReadResult {
  std::optional<Stream> stream;
  std::string error;       // why the stream was rejected; never quotes the input's text
  std::size_t offset = 0;  // where reading stopped on an error
};

// Limits of one stream; far above anything a settings file needs.
inline constexpr int kMaxDepth = 64;
inline constexpr std::size_t kMaxValues = std::size_t{1} << 16;

ReadResult read(std::span<const std::uint8_t> bytes);

}  // namespace persist::nrbf
