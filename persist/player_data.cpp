/*
 * Turns a PlayerData into one NRBF object and back. to_nrbf settles the member order, declares the
 * members in it, then writes the values in the same order, with StringWriter handing out string
 * ids. from_nrbf finds our seven members by name, checks their types and values, and fills in a
 * ForeignLayout when the members are not exactly ours in our order. That layout is what lets a
 * later to_nrbf put unknown members back in their places. On an error the result has no data.
 */
#include "persist/player_data.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "persist/nrbf_reader.h"
#include "persist/nrbf_writer.h"

namespace persist {
namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;

// One known member and its declared type. The position in kMembers is also the index from_nrbf
// uses for at[] and value(), so reordering the table means changing those calls.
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
  // With the default email, token and lang all empty and npa "2", this writes a string object with
  // id 3, two references to 3, then a string object with id 4.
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
    // The id moves on only here, so nulls and references leave no gap in the numbering.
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
  // Our members in file order, or the newer version's order with its own members among them.
  std::vector<std::string> order;
  if (data.layout) {
    order = data.layout->order;
  } else {
    for (const auto& m : kMembers) order.emplace_back(m.name);
  }
  auto known = [](const std::string& name) -> const Member* {
    for (const auto& m : kMembers)
      if (name == m.name) return &m;
    return nullptr;
  };
  auto extra = [&](const std::string& name) -> const ExtraMember* {
    if (!data.layout) return nullptr;
    for (const auto& e : data.layout->extra)
      if (e.name == name) return &e;
    return nullptr;
  };

  // The class record and the value loop below walk the same order, and both skip a name that is
  // neither ours nor in extra, so the values line up with the declared members.
  std::vector<nrbf::MemberSpec> members;
  for (const auto& name : order) {
    if (const Member* m = known(name)) {
      members.push_back({m->name, m->type, m->primitive});
    } else if (const ExtraMember* e = extra(name)) {
      members.push_back({e->name, e->type, e->declared});
    }
  }

  nrbf::Writer w;
  w.header(kRootId);
  w.library(kLibraryId, data.layout ? data.layout->library : kPlayerDataLibrary);
  w.class_with_members_and_types(kRootId, kPlayerDataClass, members, kLibraryId);
  // One instance serves our strings and the extra ones, so an extra string equal to an earlier
  // email becomes a reference to it.
  StringWriter strings(w);
  for (const auto& name : order) {
    if (name == "email") {
      strings.write(data.email);
    } else if (name == "token") {
      strings.write(data.token);
    } else if (name == "id") {
      w.int32(data.id);
    } else if (name == "lang") {
      strings.write(data.lang);
    } else if (name == "audioOn") {
      w.boolean(data.audioOn);
    } else if (name == "privacy_policy") {
      w.boolean(data.privacy_policy);
    } else if (name == "npa") {
      strings.write(data.npa);
    } else if (const ExtraMember* e = extra(name)) {
      switch (e->kind) {
        case ExtraMember::Kind::Null:
          w.object_null();
          break;
        case ExtraMember::Kind::String:
          strings.write(e->text);
          break;
        case ExtraMember::Kind::Primitive:
          // A declared Primitive already has its type in the class record, so only the raw value
          // follows; under another declared type, such as Object, the value must carry its own
          // type.
          if (e->type == BinaryType::Primitive)
            w.primitive(e->primitive, e->bits, e->text);
          else
            w.member_primitive_typed(e->primitive, e->bits, e->text);
          break;
      }
    }
  }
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
  // The name alone is not enough: a class with library id 0 is refused too.
  if (meta.name != kPlayerDataClass || meta.library_id == 0) {
    r.error = "the root object is not a PlayerData";
    return r;
  }
  // Where each of our members is; the others are a newer version's.
  std::array<int, kMembers.size()> at;
  // at[k] will be the position in the stream of our member k, -1 while not found.
  at.fill(-1);
  // Stays true only for exactly our members in our order. Eight members clear it at once; with
  // token first and email second, i = 0 gives k = 1 and clears it. The library name plays no part.
  bool ours = meta.member_names.size() == kMembers.size();
  for (std::size_t i = 0; i < meta.member_names.size(); ++i) {
    std::size_t k = 0;
    while (k < kMembers.size() && meta.member_names[i] != kMembers[k].name) ++k;
    ours = ours && k == i;
    if (k == kMembers.size()) continue;
    if (at[k] >= 0) {
      r.error = "PlayerData with a member twice";
      return r;
    }
    at[k] = static_cast<int>(i);
    // Without declared types the check falls to the value kinds further down.
    if (meta.member_types) {
      const nrbf::TypeInfo& t = (*meta.member_types)[i];
      if (t.type != kMembers[k].type || t.primitive != kMembers[k].primitive) {
        r.error = "PlayerData member types that are not ours";
        return r;
      }
    }
  }
  for (int i : at) {
    if (i < 0) {
      r.error = "PlayerData without its seven members";
      return r;
    }
  }

  const auto& v = root->values;
  // Takes our member number, not the stream's position; usable only now that every at[k] is known
  // to be set.
  auto value = [&](int k) -> const nrbf::Value& { return v[static_cast<std::size_t>(at[k])]; };
  PlayerData d;
  const bool ok =
      string_value(s, value(0), d.email) && string_value(s, value(1), d.token) &&
      primitive_value(value(2), PrimitiveType::Int32) && string_value(s, value(3), d.lang) &&
      primitive_value(value(4), PrimitiveType::Boolean) &&
      primitive_value(value(5), PrimitiveType::Boolean) && string_value(s, value(6), d.npa);
  if (!ok) {
    r.error = "PlayerData member values of the wrong kind";
    return r;
  }
  d.id = static_cast<std::int32_t>(value(2).bits);
  d.audioOn = value(4).bits != 0;
  d.privacy_policy = value(5).bits != 0;

  if (!ours) {
    ForeignLayout layout;
    const auto lib = s.libraries.find(meta.library_id);
    // A library id with no entry falls back to our own name, so the writer has one to declare.
    layout.library = lib != s.libraries.end() ? lib->second : kPlayerDataLibrary;
    for (std::size_t i = 0; i < meta.member_names.size(); ++i) {
      const std::string& name = meta.member_names[i];
      const bool known = std::find(at.begin(), at.end(), static_cast<int>(i)) != at.end();
      if (known) {
        layout.order.push_back(name);
        continue;
      }
      ExtraMember e;
      e.name = name;
      if (meta.member_types) {
        e.type = (*meta.member_types)[i].type;
        e.declared = (*meta.member_types)[i].primitive;
      }
      const nrbf::Value& x = v[i];
      const nrbf::StringObject* str =
          x.kind == nrbf::Value::Kind::Reference ? s.find_string(x.ref) : nullptr;
      // What we can write back without the objects behind it: nulls, primitives, strings,
      // under a declared type that needs no class of its own.
      bool keep = e.type != BinaryType::SystemClass && e.type != BinaryType::Class;
      // A null is kept under array types as well, since it needs nothing behind it; only the two
      // class types, ruled out above, lose it.
      if (x.is_null()) {
        e.kind = ExtraMember::Kind::Null;
      } else if (x.kind == nrbf::Value::Kind::Primitive &&
                 (e.type == BinaryType::Primitive || e.type == BinaryType::Object)) {
        e.kind = ExtraMember::Kind::Primitive;
        e.primitive = x.primitive;
        e.bits = x.bits;
        e.text = x.text;
      } else if (str && (e.type == BinaryType::String || e.type == BinaryType::Object)) {
        e.kind = ExtraMember::Kind::String;
        e.text = str->value;
      } else {
        keep = false;
      }
      if (!keep) {
        // The name goes into neither order nor extra, so to_nrbf writes no declaration and no
        // value for it.
        r.dropped.push_back(name);
        continue;
      }
      layout.order.push_back(name);
      layout.extra.push_back(std::move(e));
    }
    d.layout = std::move(layout);
  }
  r.data = std::move(d);
  return r;
}

}  // namespace persist
