/*
 * Decodes a byte span into a Stream in one forward pass: run() checks the header, then takes
 * records up to the message end, and referenceable() handles the records that carry an object id.
 * Classes and arrays read their contents through typed_value(), which leads back to
 * referenceable() for an object written in place, so nesting in the input becomes recursion here.
 * The steps share one read position, one budget of values and the class metadata seen so far. Any
 * malformed input throws out of the whole recursion to read(), which reports the reason and the
 * offset.
 */
#include "persist/nrbf_reader.h"

#include <cstring>
#include <limits>
#include <set>
#include <string_view>
#include <utility>

#include "common/utf8.h"

namespace persist::nrbf {

// The pointer leads into the map's own node, so it lasts only as long as the Stream keeps that
// entry.
const Object* Stream::find(std::int32_t id) const {
  auto it = objects.find(id);
  return it == objects.end() ? nullptr : &it->second;
}

// Gives nullptr both for an unknown id and for an object of another kind; find() tells the two
// apart.
const ClassObject* Stream::find_class(std::int32_t id) const {
  const Object* o = find(id);
  return o ? std::get_if<ClassObject>(o) : nullptr;
}

const StringObject* Stream::find_string(std::int32_t id) const {
  const Object* o = find(id);
  return o ? std::get_if<StringObject>(o) : nullptr;
}

const ArrayObject* Stream::find_array(std::int32_t id) const {
  const Object* o = find(id);
  return o ? std::get_if<ArrayObject>(o) : nullptr;
}

namespace {

// Thrown inside the reader only; read() turns it into a ReadResult.
struct Malformed {
  // Points to a string literal at each throw, so nothing has to own it.
  const char* what;
};

// Good for one stream only: run() moves the result out, and the position and tables are not reset.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  Stream run() {
    if (take_u8() != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
      fail("the stream does not start with a serialisation header");
    }
    stream_.root_id = take_i32();
    stream_.header_id = take_i32();
    const std::int32_t major = take_i32();
    const std::int32_t minor = take_i32();
    if (major != 1 || minor != 0) fail("unsupported format version");

    for (;;) {
      const auto type = static_cast<RecordType>(take_u8());
      if (type == RecordType::MessageEnd) break;
      if (type == RecordType::BinaryLibrary) {
        library();
        continue;
      }
      // Nulls, references and bare primitives are values, not objects, so outside a class or array
      // they are refused.
      if (!referenceable(type, 0)) fail("a record that cannot stand at the top level");
    }
    stream_.end = pos_;

    // Checked only after the last record, because a reference may come before the object it names.
    for (std::int32_t id : references_) {
      if (!stream_.objects.contains(id)) fail("a member reference to an object that is missing");
    }
    if (!stream_.objects.contains(stream_.root_id)) fail("the root object is missing");
    return std::move(stream_);
  }

  // Still readable after a throw, since read() declares the Reader outside its try block.
  std::size_t pos() const { return pos_; }

 private:
  [[noreturn]] static void fail(const char* why) { throw Malformed{why}; }

  // Compares with the bytes left instead of computing pos_ + n, which could overflow for a large
  // n. This relies on pos_ not passing the size.
  void need(std::size_t n) const {
    if (bytes_.size() - pos_ < n) fail("the stream ends inside a record");
  }
  std::uint8_t take_u8() {
    need(1);
    return bytes_[pos_++];
  }
  // Least significant byte first, for n up to 8: the bytes 2C 01 00 00 give 0x2C + (0x01 << 8) =
  // 300.
  std::uint64_t take_le(std::size_t n) {
    need(n);
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t{bytes_[pos_ + i]} << (8 * i);
    pos_ += n;
    return v;
  }
  std::int32_t take_i32() { return static_cast<std::int32_t>(take_le(4)); }

  std::size_t remaining() const { return bytes_.size() - pos_; }

  // LengthPrefixedString: a 7-bit varint of the UTF-8 byte count (1 to 5 bytes), then the bytes.
  std::string take_string() {
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
      const std::uint8_t b = take_u8();
      // The fifth byte is shifted by 28, so only its low three bits fit into 31. The mask also
      // covers the continuation bit, which ends the loop here at the latest. As an ordinary case,
      // AC 02 gives 0x2C + (2 << 7) = 300.
      if (i == 4 && (b & 0xF8) != 0) fail("a string length beyond 2^31 - 1 or longer than 5 bytes");
      length |= std::uint32_t{b & 0x7Fu} << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    need(length);
    std::string_view raw(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    // The position has moved by the raw length, as the repaired copy may have a different one.
    return common::utf8::repaired(raw);
  }

  // Callers cast the result to size_t; a negative number would turn into a huge one there.
  std::int32_t take_count() {
    const std::int32_t n = take_i32();
    if (n < 0) fail("a negative count");
    return n;
  }

  // Called before memory for the values is reserved. values_ stays at or below kMaxValues, so the
  // subtraction cannot wrap: with 65000 of 65536 used, 536 more pass and 537 fail.
  void spend(std::size_t n) {
    if (n > kMaxValues - values_) fail("too many members or array elements");
    values_ += n;
  }

  // emplace leaves an existing entry alone and reports it, so a second object cannot replace the
  // first under the same id. Negative ids are accepted.
  void add_object(std::int32_t id, Object object) {
    if (id == 0) fail("an object id of 0");
    if (!stream_.objects.emplace(id, std::move(object)).second) fail("an object id used twice");
  }

  void library() {
    const std::int32_t id = take_i32();
    std::string name = take_string();
    // 0 must stay free, as ClassMeta uses it to mark a system class.
    if (id <= 0) fail("a library id that is not positive");
    if (!stream_.libraries.emplace(id, std::move(name)).second) fail("a library id used twice");
  }

  void known_library(std::int32_t id) const {
    if (!stream_.libraries.contains(id)) fail("a class of a library not declared before it");
  }

  static bool valid_primitive(std::uint8_t p) {
    return p >= 1 && p <= 16 && p != 4;  // 4 is unused; Null and String carry no raw value
  }

  PrimitiveType take_primitive_type() {
    const std::uint8_t p = take_u8();
    if (!valid_primitive(p)) fail("an invalid primitive type");
    return static_cast<PrimitiveType>(p);
  }

  // Reads the raw value only; the type is already known from the declaration or from a type byte
  // before it. Signed types are widened with their sign: the byte FF becomes 255 as Byte, but 64
  // one bits as SByte, which is -1.
  Value primitive(PrimitiveType type) {
    Value v;
    v.kind = Value::Kind::Primitive;
    v.primitive = type;
    switch (type) {
      case PrimitiveType::Boolean:
        // Any nonzero byte counts as true and is stored as 1.
        v.bits = take_u8() != 0 ? 1 : 0;
        break;
      case PrimitiveType::Byte:
        v.bits = take_le(1);
        break;
      case PrimitiveType::SByte:
        v.bits = static_cast<std::uint64_t>(std::int64_t{static_cast<std::int8_t>(take_le(1))});
        break;
      case PrimitiveType::Int16:
        v.bits = static_cast<std::uint64_t>(std::int64_t{static_cast<std::int16_t>(take_le(2))});
        break;
      case PrimitiveType::UInt16:
        v.bits = take_le(2);
        break;
      case PrimitiveType::Int32:
        v.bits = static_cast<std::uint64_t>(std::int64_t{static_cast<std::int32_t>(take_le(4))});
        break;
      case PrimitiveType::UInt32:
      case PrimitiveType::Single:
        v.bits = take_le(4);
        break;
      case PrimitiveType::Int64:
      case PrimitiveType::UInt64:
      case PrimitiveType::Double:
      case PrimitiveType::DateTime:
      case PrimitiveType::TimeSpan:
        v.bits = take_le(8);
        break;
      case PrimitiveType::Char: {
        // One character: the bytes of one UTF-8 sequence, or of one ill-formed part.
        need(1);
        // The sequence's length is known only once it is decoded, so next() gets all the bytes
        // left. The text holds the code point encoded anew, while the position moves by the bytes
        // consumed; the two lengths need not agree.
        const common::utf8::Step step = common::utf8::next(
            std::string_view(reinterpret_cast<const char*>(bytes_.data() + pos_), remaining()), 0);
        v.text.clear();
        common::utf8::append(v.text, step.cp);
        pos_ += step.length;
        break;
      }
      case PrimitiveType::Decimal:
        v.text = take_string();
        break;
      default:
        fail("an invalid primitive type");
    }
    return v;
  }

  // The fewest bytes one value can take, used by elements() to refuse impossible counts. A figure
  // set too high would reject valid arrays; a Decimal, for one, is sure to have only its length
  // byte.
  static std::size_t primitive_size(PrimitiveType type) {
    switch (type) {
      case PrimitiveType::Boolean:
      case PrimitiveType::Byte:
      case PrimitiveType::SByte:
      case PrimitiveType::Char:
      case PrimitiveType::Decimal:
        return 1;  // at least
      case PrimitiveType::Int16:
      case PrimitiveType::UInt16:
        return 2;
      case PrimitiveType::Int32:
      case PrimitiveType::UInt32:
      case PrimitiveType::Single:
        return 4;
      default:
        return 8;
    }
  }

  // Reads the extra data that follows a type byte, if that type has any. In a class record it
  // comes after the type bytes of all members, so the two cannot be read in one go.
  TypeInfo type_info(BinaryType type) {
    TypeInfo t;
    t.type = type;
    switch (type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        t.primitive = take_primitive_type();
        break;
      case BinaryType::SystemClass:
        t.class_name = take_string();
        break;
      case BinaryType::Class:
        t.class_name = take_string();
        t.library_id = take_i32();
        break;
      case BinaryType::String:
      case BinaryType::Object:
      case BinaryType::ObjectArray:
      case BinaryType::StringArray:
        break;
    }
    return t;
  }

  BinaryType take_binary_type() {
    const std::uint8_t b = take_u8();
    // The switch in type_info() has no default, so a number outside the enumeration must be
    // stopped before the cast.
    if (b > 7) fail("an invalid binary type");
    return static_cast<BinaryType>(b);
  }

  // A value written as a record (everything but a raw primitive). `nulls` carries the rest
  // of an ObjectNullMultiple run to the values that follow it.
  Value value_record(int depth, std::size_t& nulls) {
    // Inside a run no byte is read. A run of 3 returns the first null at once and leaves 2 here,
    // which answer the next two calls.
    if (nulls > 0) {
      --nulls;
      return Value{};
    }
    for (;;) {
      const auto type = static_cast<RecordType>(take_u8());
      switch (type) {
        case RecordType::BinaryLibrary:
          // A library may be declared right before the value that needs it; it is no value itself,
          // so reading goes on.
          library();
          continue;
        case RecordType::ObjectNull:
          return Value{};
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
          const std::size_t n = type == RecordType::ObjectNullMultiple256
                                    ? take_u8()
                                    : static_cast<std::size_t>(take_count());
          // Without this, n - 1 would wrap around to the largest size_t.
          if (n == 0) fail("a run of zero nulls");
          nulls = n - 1;
          return Value{};
        }
        case RecordType::MemberReference: {
          Value v;
          v.kind = Value::Kind::Reference;
          v.ref = take_i32();
          // The target may not have been read yet, so the id is only noted for the check at the
          // end of run().
          references_.insert(v.ref);
          return v;
        }
        case RecordType::MemberPrimitiveTyped:
          return primitive(take_primitive_type());
        default: {
          Value v;
          v.kind = Value::Kind::Reference;
          // An object in place is one level deeper. By the time its id comes back it is in the
          // table, so it needs no entry in references_.
          if (!referenceable(type, depth + 1, &v.ref)) fail("a record that cannot be a value");
          return v;
        }
      }
    }
  }

  // A value of a member or element of the declared type: raw for primitives, else a record.
  Value typed_value(const TypeInfo* type, int depth, std::size_t& nulls) {
    // A null type means the class record declared none, and each value is then read as a record.
    // For types other than Primitive the declaration does not steer the decoding: the record found
    // there decides what the value is.
    if (type && type->type == BinaryType::Primitive) {
      if (nulls > 0) fail("a run of nulls over a primitive value");
      return primitive(type->primitive);
    }
    return value_record(depth, nulls);
  }

  // Objects that get an id: classes, arrays, strings. Returns false for other record kinds.
  bool referenceable(RecordType type, int depth, std::int32_t* id_out = nullptr) {
    // Bounds the recursion and with it the call stack. Top-level objects have depth 0, so depth 64
    // still passes and 65 fails.
    if (depth > kMaxDepth) fail("objects nested too deeply");
    std::int32_t id = 0;
    switch (type) {
      case RecordType::BinaryObjectString: {
        id = take_i32();
        std::string s = take_string();
        add_object(id, StringObject{std::move(s)});
        break;
      }
      case RecordType::ClassWithId: {
        id = take_i32();
        // The id of an earlier object whose class record spelled out the members; this object
        // shares that metadata and brings only its own values.
        const std::int32_t meta_id = take_i32();
        auto it = metas_.find(meta_id);
        if (it == metas_.end()) fail("a class record that refers to unknown metadata");
        id = class_values(id, it->second, depth);
        break;
      }
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
        id = class_record(type, depth);
        break;
      case RecordType::BinaryArray:
        id = binary_array(depth);
        break;
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString:
        id = single_array(type, depth);
        break;
      default:
        // Nothing past the type byte has been read; the caller decides whether that is an error.
        return false;
    }
    if (id_out) *id_out = id;
    return true;
  }

  std::int32_t class_record(RecordType type, int depth) {
    auto meta = std::make_shared<ClassMeta>();
    meta->record = type;
    const std::int32_t id = take_i32();
    meta->name = take_string();
    const std::int32_t count = take_count();
    // Each member name takes at least its length byte, so a larger count cannot be genuine. The
    // test comes before the reserve, which would otherwise follow the input's number.
    if (static_cast<std::size_t>(count) > remaining()) fail("more members than bytes");
    meta->member_names.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) meta->member_names.push_back(take_string());
    const bool typed = type == RecordType::SystemClassWithMembersAndTypes ||
                       type == RecordType::ClassWithMembersAndTypes;
    if (typed) {
      std::vector<BinaryType> kinds;
      kinds.reserve(static_cast<std::size_t>(count));
      // The type bytes of all members come first and their extra data afterwards, hence two
      // passes.
      for (std::int32_t i = 0; i < count; ++i) kinds.push_back(take_binary_type());
      std::vector<TypeInfo> types;
      types.reserve(kinds.size());
      for (BinaryType k : kinds) {
        types.push_back(type_info(k));
        if (k == BinaryType::Class) known_library(types.back().library_id);
      }
      meta->member_types = std::move(types);
    }
    // System class records carry no library id, and reading one would shift everything after it.
    if (type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes) {
      meta->library_id = take_i32();
      known_library(meta->library_id);
    }
    // Registered before the values are read, since a member may hold another object of the same
    // class, such as the next node of a list, that refers back to this metadata.
    if (!metas_.emplace(id, meta).second) fail("an object id used twice");
    return class_values(id, std::move(meta), depth);
  }

  std::int32_t class_values(std::int32_t id, std::shared_ptr<const ClassMeta> meta, int depth) {
    ClassObject object;
    const std::size_t count = meta->member_names.size();
    spend(count);  // per object: ClassWithId repeats a long member list for a few bytes
    object.values.reserve(count);
    std::size_t nulls = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const TypeInfo* t = meta->member_types ? &(*meta->member_types)[i] : nullptr;
      object.values.push_back(typed_value(t, depth, nulls));
    }
    // The run's count is local to this object, so a remainder would be lost silently instead of
    // covering later values.
    if (nulls > 0) fail("a run of nulls longer than the members left");
    object.meta = std::move(meta);
    // Added after its values, so objects nested in it enter the table first.
    add_object(id, std::move(object));
    return id;
  }

  void elements(ArrayObject& array, std::size_t count, int depth) {
    const bool raw = array.element.type == BinaryType::Primitive;
    // Dividing avoids the overflow a multiplication could have: with 10 bytes left, Int32 allows
    // 10 / 4 = 2 elements, and a count of 3 fails.
    if (raw && count > remaining() / primitive_size(array.element.primitive)) {
      fail("more array elements than bytes");
    }
    spend(count);
    // A short null run can stand for many elements, so a count above the bytes left may be valid
    // here. It only limits the reservation; the vector grows if needed.
    array.elements.reserve(raw ? count : std::min(count, remaining()));
    std::size_t nulls = 0;
    for (std::size_t i = 0; i < count; ++i) {
      array.elements.push_back(typed_value(&array.element, depth, nulls));
    }
    if (nulls > 0) fail("a run of nulls longer than the array");
  }

  // One dimension starting at 0: shape keeps its default and lower_bounds stays empty.
  std::int32_t single_array(RecordType type, int depth) {
    ArrayObject array;
    array.record = type;
    const std::int32_t id = take_i32();
    const std::int32_t length = take_count();
    array.lengths = {length};
    if (type == RecordType::ArraySinglePrimitive) {
      array.element.type = BinaryType::Primitive;
      array.element.primitive = take_primitive_type();
    } else {
      array.element.type =
          type == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
    }
    elements(array, static_cast<std::size_t>(length), depth);
    add_object(id, std::move(array));
    return id;
  }

  std::int32_t binary_array(int depth) {
    ArrayObject array;
    const std::int32_t id = take_i32();
    const std::uint8_t shape = take_u8();
    if (shape > 5) fail("an invalid array shape");
    array.shape = static_cast<BinaryArrayType>(shape);
    const std::int32_t rank = take_count();
    // 32 is the most dimensions a .NET array can have.
    if (rank < 1 || rank > 32) fail("an invalid array rank");
    std::size_t total = 1;
    for (std::int32_t i = 0; i < rank; ++i) {
      const std::int32_t n = take_count();
      array.lengths.push_back(n);
      // Tested before multiplying, so total stays within kMaxValues. For 300 by 300, 65536 / 300 =
      // 218 is less than 300 and fails; 200 by 300 passes with 60000. A length of 0 skips the
      // division and makes the total 0.
      if (n != 0 && total > kMaxValues / static_cast<std::size_t>(n)) fail("too many elements");
      total *= static_cast<std::size_t>(n);
    }
    if (array.shape == BinaryArrayType::SingleOffset ||
        array.shape == BinaryArrayType::JaggedOffset ||
        array.shape == BinaryArrayType::RectangularOffset) {
      // Kept for the caller only; the elements are stored from index 0 whatever the bounds are.
      for (std::int32_t i = 0; i < rank; ++i) array.lower_bounds.push_back(take_i32());
    }
    array.element = type_info(take_binary_type());
    if (array.element.type == BinaryType::Class) known_library(array.element.library_id);
    elements(array, total, depth);
    add_object(id, std::move(array));
    return id;
  }

  // Not owned: the caller's bytes must stay alive while run() works.
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  // Members and elements together, over the whole stream.
  std::size_t values_ = 0;
  Stream stream_;
  // Keyed by the id of the object whose record defined the class, not by class name.
  std::map<std::int32_t, std::shared_ptr<const ClassMeta>> metas_;
  std::set<std::int32_t> references_;
};

}  // namespace

// On success error stays empty and offset equals the stream's end; on failure stream stays empty.
// Only Malformed is caught, so a failed allocation still reaches the caller.
ReadResult read(std::span<const std::uint8_t> bytes) {
  Reader reader(bytes);
  ReadResult result;
  try {
    result.stream = reader.run();
    result.offset = result.stream->end;
  } catch (const Malformed& m) {
    result.error = m.what;
    result.offset = reader.pos();
  }
  return result;
}

}  // namespace persist::nrbf
