// PlayerData: the device-side settings as one record, and its form in the settings file
// (one MS-NRBF object of the class "PlayerData"). Independent of the game state, so the
// file format can be tested and fuzzed on its own.
//
// The bytes we write are what the .NET runtime's binary formatter writes for this record:
// root object id 1, library id 2, then string object ids 3, 4, ... in member order; a
// string equal to one written before is written as a member reference to it (the runtime
// does so for the one shared empty string); a null string (std::nullopt) as a null record.
// The reader accepts any form the format allows for these values (see from_nrbf).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "persist/nrbf_records.h"

namespace persist {

// A string member; std::nullopt is the runtime's null string.
using NullableString = std::optional<std::string>;

// A member of a newer version's PlayerData that this game does not know, kept as it was
// read so that it is written back unchanged: its declared type and its value, a null, a
// primitive or a string.
struct ExtraMember {
  enum class Kind : std::uint8_t { Null, Primitive, String };
  std::string name;
  nrbf::BinaryType type = nrbf::BinaryType::Object;          // Object when none was declared
  nrbf::PrimitiveType declared = nrbf::PrimitiveType::None;  // of a Primitive(Array) member
  Kind kind = Kind::Null;
  nrbf::PrimitiveType primitive = nrbf::PrimitiveType::None;  // of a primitive value
  std::uint64_t bits = 0;                                     // as nrbf::Value holds them
  std::string text;                                           // a string, Char or Decimal

  bool operator==(const ExtraMember&) const = default;
};

// How a newer version laid the record out: its library name, its member order (our seven
// members among its own) and the members we do not know.
struct ForeignLayout {
  std::string library;
  std::vector<std::string> order;
  std::vector<ExtraMember> extra;

  bool operator==(const ForeignLayout&) const = default;
};

struct PlayerData {
  NullableString email = "";
  NullableString token = "";
  std::int32_t id = 0;
  NullableString lang = "";
  bool audioOn = true;
  bool privacy_policy = false;
  NullableString npa = "2";
  // Set when the record was read from another layout than ours; written back in it.
  std::optional<ForeignLayout> layout;

  bool operator==(const PlayerData&) const = default;
};

// The class and library names in the file. The library name is ours; a reader accepts any.
inline constexpr const char* kPlayerDataClass = "PlayerData";
inline constexpr const char* kPlayerDataLibrary =
    "Tessaro, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

std::vector<std::uint8_t> to_nrbf(const PlayerData& data);

struct PlayerDataResult {
  std::optional<PlayerData> data;
  std::string error;  // why the bytes are not one PlayerData record; never quotes its text
  // Members of a newer version that hold objects or arrays: not kept (their names only).
  std::vector<std::string> dropped;
};

// Accepts a stream whose root object is a "PlayerData" of any library with our seven members
// (each once, by name, in any order), with or without member types (if given, ours must have
// ours), strings as string objects, references to string objects (earlier or later in the
// stream) or nulls. Members we do not know (a newer version's) are kept in `layout` when
// they hold a null, a primitive or a string, and listed in `dropped` otherwise; to_nrbf
// writes a record with a layout back in that layout.
PlayerDataResult from_nrbf(std::span<const std::uint8_t> bytes);

}  // namespace persist
