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

namespace persist {

// A string member; std::nullopt is the runtime's null string.
using NullableString = std::optional<std::string>;

struct PlayerData {
  NullableString email = "";
  NullableString token = "";
  std::int32_t id = 0;
  NullableString lang = "";
  bool audioOn = true;
  bool privacy_policy = false;
  NullableString npa = "2";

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
};

// Accepts a stream whose root object is a "PlayerData" of any library with the seven
// members in our order: with or without member types (if given, they must be ours), strings
// as string objects, references to string objects (earlier or later in the stream) or nulls.
PlayerDataResult from_nrbf(std::span<const std::uint8_t> bytes);

}  // namespace persist
