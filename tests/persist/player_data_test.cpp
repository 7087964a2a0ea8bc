// PlayerData in the settings file: the exact bytes we write, every form of the record we
// must read, and the records we must refuse.
#include "persist/player_data.h"

#include <gtest/gtest.h>

#include "tests/persist/nrbf_bytes.h"

namespace persist {
namespace {

using test::Bytes;
using test::ByteVec;

// Header (root 1), library 2 "Tessaro, ...", the class record 1 with library 2.
Bytes our_prefix() {
  Bytes b;
  return b.header(1).library(2, test::kLibrary).append(test::player_data_class(1, 2));
}

TEST(PlayerDataWrite, BytesAreTheRuntimeLayout) {
  PlayerData account;
  account.email = "ana@example.org";
  account.token = "tok";
  account.id = 0x01020304;
  account.lang = "it";
  account.audioOn = false;
  account.privacy_policy = true;
  account.npa = "0";
  Bytes account_bytes = our_prefix();
  account_bytes.string(3, "ana@example.org").string(4, "tok").raw({0x04, 0x03, 0x02, 0x01});
  account_bytes.string(5, "it").raw({0x00, 0x01}).string(6, "0").end();

  // A new PlayerData: the runtime writes the one shared "" once and refers back to it.
  Bytes defaults = our_prefix();
  defaults.string(3, "").ref(3).i32(0).ref(3).raw({0x01, 0x00}).string(4, "2").end();

  PlayerData null_npa;
  null_npa.email = "x";
  null_npa.token = "x";  // equal text: a reference, as for an interned string
  null_npa.id = -1;
  null_npa.npa.reset();
  Bytes null_bytes = our_prefix();
  null_bytes.string(3, "x").ref(3).raw({0xFF, 0xFF, 0xFF, 0xFF}).string(4, "");
  null_bytes.raw({0x01, 0x00}).null().end();

  const struct {
    const char* name;
    PlayerData data;
    Bytes bytes;
  } cases[] = {{"account", account, account_bytes},
               {"defaults", PlayerData{}, defaults},
               {"null npa", null_npa, null_bytes}};
  for (const auto& c : cases) {
    EXPECT_EQ(to_nrbf(c.data), c.bytes.v) << c.name;
    const PlayerDataResult back = from_nrbf(c.bytes.v);
    ASSERT_TRUE(back.data) << c.name << ": " << back.error;
    EXPECT_EQ(*back.data, c.data) << c.name;
  }
}

TEST(PlayerDataWrite, RoundTripsEdgeValues) {
  PlayerData empty;
  empty.email = "";
  empty.id = 0;
  PlayerData wide;
  wide.email = "jürgen.müller@example.de";
  wide.token = std::string(300, 'k');  // needs a two-byte length
  wide.id = INT32_MIN;
  wide.lang = "de";
  wide.npa = "";
  PlayerData nulls;
  nulls.email.reset();
  nulls.token.reset();
  nulls.lang.reset();
  nulls.npa.reset();
  for (const PlayerData& d : {empty, wide, nulls}) {
    const PlayerDataResult back = from_nrbf(to_nrbf(d));
    ASSERT_TRUE(back.data) << back.error;
    EXPECT_EQ(*back.data, d);
  }
}

TEST(PlayerDataRead, AcceptsEveryFormOfTheValues) {
  PlayerData expected;
  expected.email = "a@b.c";
  expected.token = "tok";
  expected.id = 7;
  expected.lang = "fr";
  expected.audioOn = true;
  expected.privacy_policy = false;
  expected.npa = "1";

  // Other ids and library name; the e-mail defined after the record that refers to it.
  Bytes forward;
  forward.header(40).library(17, "Assembly-Other, Version=0.0.0.0");
  forward.append(test::player_data_class(40, 17)).ref(99).string(12, "tok").i32(7);
  forward.string(5, "fr").raw({0x01, 0x00}).string(6, "1").string(99, "a@b.c").end();

  // Without member types: the primitives come as typed member records.
  Bytes untyped;
  untyped.header(1).library(2, test::kLibrary).u8(0x03).i32(1).lps("PlayerData").i32(7);
  for (auto n : {"email", "token", "id", "lang", "audioOn", "privacy_policy", "npa"})
    untyped.lps(n);
  untyped.i32(2).string(3, "a@b.c").string(4, "tok").u8(0x08).u8(0x08).i32(7);
  untyped.string(5, "fr").u8(0x08).u8(0x01).u8(0x01).u8(0x08).u8(0x01).u8(0x00);
  untyped.string(6, "1").end();

  // A library record before a value, a Boolean byte other than 1, and stale bytes after the end.
  Bytes extras = our_prefix();
  extras.string(3, "a@b.c").library(8, "x").string(4, "tok").i32(7).string(5, "fr");
  extras.raw({0x02, 0x00}).string(6, "1").end().raw({0x0B, 0x06, 0xFF});

  PlayerData two_nulls = expected;
  two_nulls.email.reset();
  two_nulls.token.reset();
  Bytes null_run = our_prefix();  // one null record for two members
  null_run.u8(0x0D).u8(2).i32(7).string(5, "fr").raw({0x01, 0x00}).string(6, "1").end();

  const struct {
    const char* name;
    Bytes bytes;
    PlayerData data;
  } cases[] = {{"forward reference, other ids", forward, expected},
               {"untyped members", untyped, expected},
               {"library between values, stale tail", extras, expected},
               {"null run", null_run, two_nulls}};
  for (const auto& c : cases) {
    const PlayerDataResult r = from_nrbf(c.bytes.v);
    ASSERT_TRUE(r.data) << c.name << ": " << r.error;
    EXPECT_EQ(*r.data, c.data) << c.name;
  }
}

TEST(PlayerDataRead, RefusesRecordsThatAreNotOurs) {
  const auto with_class = [](std::string_view name, std::vector<const char*> members,
                             std::initializer_list<std::uint8_t> types,
                             std::initializer_list<std::uint8_t> infos) {
    Bytes b;
    b.header(1).library(2, test::kLibrary).u8(0x05).i32(1).lps(name);
    b.i32(static_cast<std::int32_t>(members.size()));
    for (auto m : members) b.lps(m);
    b.raw(types).raw(infos).i32(2);
    return b;
  };
  const std::vector<const char*> ours{"email",   "token",          "id", "lang",
                                      "audioOn", "privacy_policy", "npa"};
  const auto values = [](Bytes b) {
    b.string(3, "e").string(4, "t").i32(1).string(5, "en").raw({1, 0}).string(6, "0").end();
    return b;
  };
  Bytes twice = values(
      with_class("PlayerData", {"email", "email", "id", "lang", "audioOn", "privacy_policy", "npa"},
                 {1, 1, 0, 1, 0, 0, 1}, {8, 1, 1}));
  Bytes int64_id = with_class("PlayerData", ours, {1, 1, 0, 1, 0, 0, 1}, {9, 1, 1});
  int64_id.string(3, "e").string(4, "t").i32(1).i32(0).string(5, "en").raw({1, 0}).null().end();
  Bytes string_id = with_class("PlayerData", ours, {1, 1, 1, 1, 0, 0, 1}, {1, 1});
  string_id.string(3, "e").string(4, "t").string(7, "1").string(5, "en").raw({1, 0}).null().end();
  Bytes six = with_class("PlayerData", {"email", "token", "id", "lang", "audioOn", "npa"},
                         {1, 1, 0, 1, 0, 1}, {8, 1});
  six.string(3, "e").string(4, "t").i32(1).string(5, "en").u8(1).null().end();
  Bytes self_ref = our_prefix();
  self_ref.ref(1).string(4, "t").i32(1).string(5, "en").raw({1, 0}).null().end();
  Bytes system_class;
  system_class.header(1).u8(0x04).i32(1).lps("PlayerData").i32(7);
  for (auto n : ours) system_class.lps(n);
  system_class.raw({1, 1, 0, 1, 0, 0, 1}).raw({8, 1, 1});
  system_class.string(3, "e").string(4, "t").i32(1).string(5, "en").raw({1, 0}).null().end();
  Bytes string_root;
  string_root.header(1).string(1, "PlayerData").end();

  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"another class", values(with_class("Settings", ours, {1, 1, 0, 1, 0, 0, 1}, {8, 1, 1}))},
      {"a member twice", twice},
      {"id as Int64", int64_id},
      {"id as a string", string_id},
      {"six members", six},
      {"string member refers to a class", self_ref},
      {"a system class", system_class},
      {"root is a string", string_root},
  };
  for (const auto& c : cases) {
    const PlayerDataResult r = from_nrbf(c.bytes.v);
    EXPECT_FALSE(r.data) << c.name;
    EXPECT_FALSE(r.error.empty()) << c.name;
  }
}

TEST(PlayerDataRead, NeverCrashesOnDamage) {
  PlayerData d;
  d.email = "ana@example.org";
  d.token = std::string(200, 't');
  d.id = 99;
  d.lang = "es";
  const ByteVec good = to_nrbf(d);
  for (std::size_t n = 0; n < good.size(); ++n) {
    EXPECT_FALSE(from_nrbf(std::span(good).first(n)).data) << "cut at " << n;
  }
  for (std::size_t i = 0; i < good.size(); ++i) {
    for (std::uint8_t mask : {0x01, 0x80, 0xFF}) {
      ByteVec bad = good;
      bad[i] ^= mask;
      const PlayerDataResult r = from_nrbf(bad);
      if (r.data) {  // some flips stay valid (a text byte); they must read back as written
        const PlayerDataResult again = from_nrbf(to_nrbf(*r.data));
        ASSERT_TRUE(again.data);
        EXPECT_EQ(*again.data, *r.data);
      } else {
        EXPECT_FALSE(r.error.empty());
      }
    }
  }
}

// A newer version's record (members reordered, members this version does not know, another
// library version): read by member name, and written back byte for byte; a change of one
// of our members changes its bytes only.
TEST(PlayerDataNewer, IsReadByNameAndWrittenBackUnchanged) {
  const ByteVec bytes = test::read_file(test::fixture("player_data_newer.dat"));
  ASSERT_FALSE(bytes.empty());
  const PlayerDataResult r = from_nrbf(bytes);
  ASSERT_TRUE(r.data) << r.error;
  EXPECT_TRUE(r.dropped.empty());
  const PlayerData& d = *r.data;
  EXPECT_EQ(d.token, "tok-123");
  EXPECT_EQ(d.email, "fan@example.org");
  EXPECT_EQ(d.id, 42);
  EXPECT_EQ(d.lang, "it");
  EXPECT_FALSE(d.audioOn);
  EXPECT_TRUE(d.privacy_policy);
  EXPECT_EQ(d.npa, "0");
  ASSERT_TRUE(d.layout);
  EXPECT_EQ(d.layout->library, "Tessaro, Version=1.1.0.0, Culture=neutral, PublicKeyToken=null");
  EXPECT_EQ(d.layout->order,
            (std::vector<std::string>{"token", "email", "id", "lang", "volume", "audioOn",
                                      "privacy_policy", "npa", "country", "tutorial_seen",
                                      "last_played", "theme", "nickname"}));
  ASSERT_EQ(d.layout->extra.size(), 6u);
  EXPECT_EQ(d.layout->extra[1].name, "country");
  EXPECT_EQ(d.layout->extra[1].text, "IT");

  EXPECT_EQ(to_nrbf(d), bytes);

  PlayerData changed = d;
  changed.audioOn = true;
  changed.lang = "de";  // as long as "it": the same length
  const ByteVec out = to_nrbf(changed);
  ASSERT_EQ(out.size(), bytes.size());
  std::size_t differ = 0;
  for (std::size_t i = 0; i < out.size(); ++i) differ += out[i] != bytes[i];
  EXPECT_EQ(differ, 3u);  // "it" -> "de", false -> true
  const PlayerDataResult back = from_nrbf(out);
  ASSERT_TRUE(back.data);
  EXPECT_EQ(*back.data, changed);
}

// Our members in another order alone, a record without member types, and a member that holds
// an object (kept out, and named): all read.
TEST(PlayerDataNewer, OtherFormsOfANewerRecord) {
  Bytes swapped;
  swapped.header(1).library(2, test::kLibrary).u8(0x05).i32(1).lps("PlayerData").i32(7);
  for (auto n : {"token", "email", "id", "lang", "audioOn", "privacy_policy", "npa"})
    swapped.lps(n);
  swapped.raw({1, 1, 0, 1, 0, 0, 1}).raw({8, 1, 1}).i32(2);
  swapped.string(3, "t").string(4, "e").i32(7).string(5, "en").raw({1, 0}).string(6, "0").end();
  PlayerDataResult r = from_nrbf(swapped.v);
  ASSERT_TRUE(r.data) << r.error;
  EXPECT_EQ(r.data->email, "e");
  EXPECT_EQ(r.data->token, "t");
  EXPECT_EQ(to_nrbf(*r.data), swapped.v);

  // ClassWithMembers (no types), with an extra Int32 and an extra holding a string array.
  Bytes untyped;
  untyped.header(1).library(2, test::kLibrary).u8(0x03).i32(1).lps("PlayerData").i32(9);
  for (auto n :
       {"email", "token", "id", "lang", "audioOn", "privacy_policy", "npa", "level", "friends"})
    untyped.lps(n);
  untyped.i32(2);
  untyped.string(3, "e").string(4, "t");
  untyped.u8(0x08).u8(8).i32(5);  // id
  untyped.string(5, "fr");
  untyped.u8(0x08).u8(1).u8(1).u8(0x08).u8(1).u8(0);  // audioOn, privacy_policy
  untyped.null();                                     // npa
  untyped.u8(0x08).u8(8).i32(12);                     // level
  untyped.u8(0x11).i32(9).i32(1).string(10, "x");     // friends: a string array
  untyped.end();
  r = from_nrbf(untyped.v);
  ASSERT_TRUE(r.data) << r.error;
  EXPECT_EQ(r.data->id, 5);
  EXPECT_EQ(r.data->lang, "fr");
  EXPECT_EQ(r.data->npa, std::nullopt);
  EXPECT_EQ(r.dropped, (std::vector<std::string>{"friends"}));
  ASSERT_TRUE(r.data->layout);
  ASSERT_EQ(r.data->layout->extra.size(), 1u);
  const PlayerDataResult again = from_nrbf(to_nrbf(*r.data));
  ASSERT_TRUE(again.data) << again.error;
  EXPECT_EQ(*again.data, *r.data);
  EXPECT_EQ(again.data->layout->extra[0].bits, 12u);
}

}  // namespace
}  // namespace persist
