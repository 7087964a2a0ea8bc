#include "persist/player_data.h"

#include <array>
#include <string_view>

#include "persist/nrbf_reader.h"
#include "persist/nrbf_writer.h"

namespace persist {
namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;

struct Member {
  const char* name;
  BinaryType type;
  PrimitiveType primitive;
};

// The members of PlayerData, in file order.
constexpr std::array<Member, 7> kMembers{{
    {"email", BinaryType::String, PrimitiveType::None},
    {"token", BinaryType::String, PrimitiveType::None},
    {"id", BinaryType::Primitive, PrimitiveType::Int32},
    {"lang", BinaryType::String, PrimitiveType::None},
    {"audioOn", BinaryType::Primitive, PrimitiveType::Boolean},
    {"privacy_policy", BinaryType::Primitive, PrimitiveType::Boolean},
    {"npa", BinaryType::String, PrimitiveType::None},
}};

constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;

// Writes string members the way the runtime does: new strings get the next id, repeats
// refer back to the first.
class StringWriter {
 public:
  explicit StringWriter(nrbf::Writer& w) : w_(w) {}
  void write(const NullableString& s) {
    if (!s) {
      w_.object_null();
      return;
    }
    for (const auto& [text, id] : written_) {
      if (text == *s) {
        w_.member_reference(id);
        return;
      }
    }
    w_.object_string(next_id_, *s);
    written_.emplace_back(*s, next_id_++);
  }

 private:
  nrbf::Writer& w_;
  std::vector<std::pair<std::string, std::int32_t>> written_;
  std::int32_t next_id_ = kLibraryId + 1;
};

// Reads a string member: a null, or a reference to a string object.
bool string_value(const nrbf::Stream& s, const nrbf::Value& v, NullableString& out) {
  if (v.is_null()) {
    out.reset();
    return true;
  }
  if (v.kind != nrbf::Value::Kind::Reference) return false;
  const nrbf::StringObject* str = s.find_string(v.ref);
  if (!str) return false;
  out = str->value;
  return true;
}

bool primitive_value(const nrbf::Value& v, PrimitiveType type) {
  return v.kind == nrbf::Value::Kind::Primitive && v.primitive == type;
}

}  // namespace

std::vector<std::uint8_t> to_nrbf(const PlayerData& data) {
  std::vector<nrbf::MemberSpec> members;
  for (const auto& m : kMembers) members.push_back({m.name, m.type, m.primitive});

  nrbf::Writer w;
  w.header(kRootId);
  w.library(kLibraryId, kPlayerDataLibrary);
  w.class_with_members_and_types(kRootId, kPlayerDataClass, members, kLibraryId);
  StringWriter strings(w);
  strings.write(data.email);
  strings.write(data.token);
  w.int32(data.id);
  strings.write(data.lang);
  w.boolean(data.audioOn);
  w.boolean(data.privacy_policy);
  strings.write(data.npa);
  w.message_end();
  return w.take();
}

PlayerDataResult from_nrbf(std::span<const std::uint8_t> bytes) {
  PlayerDataResult r;
  nrbf::ReadResult read = nrbf::read(bytes);
  if (!read.stream) {
    r.error = read.error + " (at byte " + std::to_string(read.offset) + ")";
    return r;
  }
  const nrbf::Stream& s = *read.stream;
  const nrbf::ClassObject* root = s.find_class(s.root_id);
  if (!root) {
    r.error = "the root object is not a class";
    return r;
  }
  const nrbf::ClassMeta& meta = *root->meta;
  if (meta.name != kPlayerDataClass || meta.library_id == 0) {
    r.error = "the root object is not a PlayerData";
    return r;
  }
  if (meta.member_names.size() != kMembers.size()) {
    r.error = "PlayerData without its seven members";
    return r;
  }
  for (std::size_t i = 0; i < kMembers.size(); ++i) {
    if (meta.member_names[i] != kMembers[i].name) {
      r.error = "PlayerData members with other names or in another order";
      return r;
    }
    if (meta.member_types) {
      const nrbf::TypeInfo& t = (*meta.member_types)[i];
      if (t.type != kMembers[i].type || t.primitive != kMembers[i].primitive) {
        r.error = "PlayerData member types that are not ours";
        return r;
      }
    }
  }

  const auto& v = root->values;
  PlayerData d;
  const bool ok = string_value(s, v[0], d.email) && string_value(s, v[1], d.token) &&
                  primitive_value(v[2], PrimitiveType::Int32) && string_value(s, v[3], d.lang) &&
                  primitive_value(v[4], PrimitiveType::Boolean) &&
                  primitive_value(v[5], PrimitiveType::Boolean) && string_value(s, v[6], d.npa);
  if (!ok) {
    r.error = "PlayerData member values of the wrong kind";
    return r;
  }
  d.id = static_cast<std::int32_t>(v[2].bits);
  d.audioOn = v[4].bits != 0;
  d.privacy_policy = v[5].bits != 0;
  r.data = std::move(d);
  return r;
}

}  // namespace persist
