// The record-level reader against streams written by the .NET runtime itself (other
// classes than ours, but the same record kinds) and against hand-made damaged streams.
#include "persist/nrbf_reader.h"

#include <gtest/gtest.h>

#include "tests/persist/nrbf_bytes.h"

namespace persist::nrbf {
namespace {

using test::Bytes;
using test::ByteVec;

// The bytes are local and gone on return, so all that the tests look up afterwards must be owned
// by the result. The emptiness check is an EXPECT because the ASSERT macros need a void function;
// it names the fixture when it is missing or unreadable.
ReadResult read_fixture(const std::string& name) {
  const ByteVec bytes = test::read_file(test::fixture(name));
  EXPECT_FALSE(bytes.empty()) << name;
  return read(bytes);
}

// Follows a reference value to its string object. The marker text is returned instead of
// dereferencing null, and it differs from "", so a test that expects an empty string can't pass
// when the object is missing.
std::string string_at(const Stream& s, const Value& v) {
  EXPECT_EQ(v.kind, Value::Kind::Reference);
  const StringObject* str = s.find_string(v.ref);
  return str ? str->value : "<not a string>";
}

TEST(NrbfReaderRuntimeFiles, ClassWithEmptyStringStopsAtFirstMessageEnd) {
  const ReadResult r = read_fixture("tvarney_empty_string.dat");
  ASSERT_TRUE(r.stream) << r.error << " at " << r.offset;
  const Stream& s = *r.stream;
  // The end is the offset just past the message end record, not the size of the input. The
  // truncation test below uses it as its bound.
  EXPECT_EQ(s.end, 158u);  // the file has one stale byte more
  EXPECT_EQ(s.root_id, 1);
  EXPECT_EQ(s.libraries.at(2), "Program, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
  const ClassObject* root = s.find_class(1);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->meta->name, "TestData.Entity");
  EXPECT_EQ(root->meta->library_id, 2);
  EXPECT_EQ(root->meta->member_names, (std::vector<std::string>{"entityName", "level", "xp"}));
  // The types are optional because one class record form carries none, so their presence is
  // asserted before the two lines below index into them.
  ASSERT_TRUE(root->meta->member_types);
  EXPECT_EQ((*root->meta->member_types)[0].type, BinaryType::String);
  EXPECT_EQ((*root->meta->member_types)[2].primitive, PrimitiveType::UInt64);
  EXPECT_EQ(string_at(s, root->values[0]), "");  // "" is a real string object, not a null
  EXPECT_EQ(root->values[1].primitive, PrimitiveType::Int32);
  EXPECT_EQ(root->values[1].bits, 1u);
  EXPECT_EQ(root->values[2].bits, 2u);
}

TEST(NrbfReaderRuntimeFiles, EveryPrimitiveTypeIgnoringStaleTail) {
  const ReadResult r = read_fixture("tvarney_primitives.dat");
  ASSERT_TRUE(r.stream) << r.error << " at " << r.offset;
  const Stream& s = *r.stream;
  EXPECT_EQ(s.end, 0x160u);
  const ClassObject* root = s.find_class(s.root_id);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->meta->name, "TestData.Primitives");
  const std::vector<PrimitiveType> expected{
      PrimitiveType::Boolean,  PrimitiveType::Byte,    PrimitiveType::SByte,
      PrimitiveType::Int16,    PrimitiveType::UInt16,  PrimitiveType::Int32,
      PrimitiveType::UInt32,   PrimitiveType::Int64,   PrimitiveType::UInt64,
      PrimitiveType::Single,   PrimitiveType::Double,  PrimitiveType::Decimal,
      PrimitiveType::DateTime, PrimitiveType::TimeSpan};
  // Must stop the test on a mismatch, because the loop indexes the values by the length of the
  // expected list.
  ASSERT_EQ(root->values.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The type the class record declares and the tag on the decoded value are separate fields, so
    // both are compared.
    EXPECT_EQ((*root->meta->member_types)[i].primitive, expected[i]) << i;
    EXPECT_EQ(root->values[i].primitive, expected[i]) << i;
  }
  // Member 0 is the Boolean. The test fixes only its range, not which of the two values the file
  // holds.
  EXPECT_LE(root->values[0].bits, 1u);
  // Index 11 is the Decimal in the list above. The format writes it as a length-prefixed string,
  // so it is looked for in the text and not in the bits.
  EXPECT_FALSE(root->values[11].text.empty());  // the decimal's text
}

TEST(NrbfReaderRuntimeFiles, StringArrayWithNullRunsAndReferences) {
  const ReadResult r = read_fixture("tvarney_string_array.dat");
  ASSERT_TRUE(r.stream) << r.error << " at " << r.offset;
  const Stream& s = *r.stream;
  const ArrayObject* a = s.find_array(1);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->record, RecordType::ArraySingleString);
  // A null run is one record but fills several elements. Were it stored as a single element, the
  // count would fall below nine and the references at 7 and 8 would move.
  ASSERT_EQ(a->elements.size(), 9u);
  EXPECT_EQ(string_at(s, a->elements[0]), "Hello World");
  EXPECT_EQ(string_at(s, a->elements[1]), "This is a test string");
  EXPECT_TRUE(a->elements[2].is_null());
  EXPECT_EQ(string_at(s, a->elements[3]), "");
  for (int i : {4, 5, 6}) EXPECT_TRUE(a->elements[i].is_null()) << i;
  // Comparing ids shows that the repeated text refers back to the first object, where comparing
  // texts would also accept a second copy.
  EXPECT_EQ(a->elements[7].ref, a->elements[0].ref);  // the same interned literal
  EXPECT_EQ(a->elements[8].ref, a->elements[3].ref);
}

TEST(NrbfReaderRuntimeFiles, ObjectGraphWithForwardReferencesAndRank2Array) {
  const ReadResult r = read_fixture("tvarney_game_data.dat");
  ASSERT_TRUE(r.stream) << r.error << " at " << r.offset;
  const Stream& s = *r.stream;
  const ClassObject* root = s.find_class(s.root_id);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->meta->name, "TestData.GameData");
  const ClassObject* map = s.find_class(root->values[0].ref);  // defined after its use
  ASSERT_TRUE(map);
  EXPECT_EQ(map->meta->name, "TestData.Map");
  const ArrayObject* tiles = s.find_array(map->values[2].ref);
  ASSERT_TRUE(tiles);
  // Both dimensions are kept in the lengths, while the elements lie in one flat list: 10 x 10
  // gives the 100 checked next.
  EXPECT_EQ(tiles->lengths, (std::vector<std::int32_t>{10, 10}));
  EXPECT_EQ(tiles->elements.size(), 100u);
  EXPECT_LT(tiles->elements[0].ref, 0);  // struct instances carry negative ids

  const ClassObject* list = s.find_class(root->values[1].ref);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->meta->library_id, 0);  // a system class
  EXPECT_EQ(list->values[1].bits, 2u);   // _size
  // Member 0 is the list's backing array, which can be longer than the list's size, so only the
  // first two slots are looked at.
  const ArrayObject* items = s.find_array(list->values[0].ref);
  ASSERT_TRUE(items);
  const ClassObject* first = s.find_class(items->elements[0].ref);
  const ClassObject* second = s.find_class(items->elements[1].ref);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(second->meta, first->meta);  // ClassWithId reuses the first record's metadata
  EXPECT_EQ(second->values[0].ref, first->values[0].ref);
  EXPECT_EQ(string_at(s, second->values[0]), "");
}

TEST(NrbfReaderRuntimeFiles, EveryTruncationIsRejected) {
  for (const char* name : {"tvarney_empty_string.dat", "tvarney_primitives.dat",
                           "tvarney_string_array.dat", "tvarney_game_data.dat"}) {
    const ByteVec bytes = test::read_file(test::fixture(name));
    const ReadResult whole = read(bytes);
    ASSERT_TRUE(whole.stream) << name;
    // The bound is the stream's end, not the file size: a cut inside the stale tail would still
    // leave a complete stream. The last cut, at end - 1, removes just the message end byte.
    for (std::size_t n = 0; n < whole.stream->end; ++n) {
      EXPECT_FALSE(read(std::span(bytes).first(n)).stream) << name << " cut at " << n;
    }
  }
}

// Hand-made streams: valid forms the runtime may write, and damage.
Bytes one_string(std::string_view text) {
  // The string's id equals the root id in the header; with another id the stream would be refused
  // for a missing root.
  Bytes b;
  return b.header(1).string(1, text).end();
}

TEST(NrbfReaderForms, StringLengths) {
  const std::string s128(128, 'x');
  Bytes five_byte_length;  // "abc" with a 5-byte (non-minimal) length, which the runtime reads
  // Each length byte gives seven bits, lowest first: 0x83 gives 3, the next three give 0, and the
  // last has no continuation bit, so the length is 3.
  five_byte_length.header(1).u8(0x06).i32(1).raw({0x83, 0x80, 0x80, 0x80, 0x00}).text("abc").end();
  Bytes bad_utf8;
  // The length 2 counts stored bytes. 0xFF can't occur in UTF-8, so its replacement makes the
  // decoded text four bytes long.
  bad_utf8.header(1).u8(0x06).i32(1).u8(2).raw({'a', 0xFF}).end();

  const struct {
    const char* name;
    Bytes bytes;
    std::string expected;
  } cases[] = {
      {"two-byte length", one_string(s128), s128},
      {"five-byte length", five_byte_length, "abc"},
      {"non-ASCII", one_string("Curaçao Αθήνα 東京"), "Curaçao Αθήνα 東京"},
      {"invalid UTF-8 becomes U+FFFD", bad_utf8, "a\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    const ReadResult r = read(c.bytes.v);
    ASSERT_TRUE(r.stream) << c.name << ": " << r.error;
    EXPECT_EQ(r.stream->find_string(1)->value, c.expected) << c.name;
  }
}

// A Char is one UTF-8 character; an ill-formed part is one U+FFFD and takes only its own bytes.
TEST(NrbfReaderForms, CharsAreOneCharacterEach) {
  Bytes chars;  // an array of four Chars: "a", "é", a cut three-byte sequence, "b"
  // The length 4 counts characters, not bytes: six bytes follow. 'b' is no continuation byte, so
  // it ends the cut sequence 0xE2 0x82 and must remain a character of its own.
  chars.header(1).u8(0x0F).i32(1).i32(4).u8(0x03).raw({'a', 0xC3, 0xA9, 0xE2, 0x82, 'b'}).end();
  const ReadResult r = read(chars.v);
  ASSERT_TRUE(r.stream) << r.error;
  const ArrayObject* a = r.stream->find_array(1);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->elements.size(), 4u);
  const char* expected[] = {"a", "\xC3\xA9", "\xEF\xBF\xBD", "b"};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(a->elements[i].text, expected[i]) << i;
}

TEST(NrbfReaderForms, DamagedStreamsAreRejected) {
  // Supplies only the header with root 1. Each body writes its own message end, so that a case can
  // leave it out.
  const auto stream = [](auto&& body) {
    Bytes b;
    b.header(1);
    body(b);
    return b;
  };
  Bytes deep;
  deep.header(1);
  // Each array has one element, and the next array record fills it, so every pass goes one level
  // deeper.
  for (int i = 1; i <= kMaxDepth + 2; ++i) deep.u8(0x10).i32(i).i32(1);  // arrays in arrays

  Bytes repeated;  // a long member list, then many small objects that reuse it
  repeated.header(1).u8(0x04).i32(1).lps("C").i32(1000);
  for (int i = 0; i < 1000; ++i) repeated.lps("m" + std::to_string(i));
  for (int i = 0; i < 1000; ++i) repeated.u8(0x01);  // String
  repeated.u8(0x0E).i32(1000);
  // Each object takes 14 bytes, 9 for the record and 5 for the null run, yet stands for 1000
  // values. With the first object that makes 99 x 1000 values, so the input's size alone does not
  // bound the work.
  for (int id = 2; id < 100; ++id) repeated.u8(0x01).i32(id).i32(1).u8(0x0E).i32(1000);
  repeated.end();

  // Several cases are built to fail for their named reason. With object id 0 the header names root
  // 0 too, so the root isn't simply missing. A dangling reference can be judged only after the
  // last record, as forward references are valid. The huge null array is filled by a run of equal
  // length, so its counts agree and only its size is wrong.
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", Bytes{}},
      {"more values than the limit", repeated},
      {"no message end", stream([](Bytes&) {})},
      {"not a header", Bytes{}.u8(0x06).i32(1).lps("x").end()},
      {"version 2", Bytes{}.u8(0).i32(1).i32(-1).i32(2).i32(0).string(1, "x").end()},
      {"unknown record", stream([](Bytes& b) { b.u8(0x42).end(); })},
      {"method call", stream([](Bytes& b) { b.u8(0x15).end(); })},
      {"top-level reference", stream([](Bytes& b) { b.string(1, "x").ref(1).end(); })},
      {"root missing", stream([](Bytes& b) { b.string(2, "x").end(); })},
      {"object id twice", stream([](Bytes& b) { b.string(1, "x").string(1, "y").end(); })},
      {"object id 0", Bytes{}.header(0).string(0, "x").end()},
      {"dangling reference", stream([](Bytes& b) { b.u8(0x11).i32(1).i32(1).ref(7).end(); })},
      {"six-byte length", stream([](Bytes& b) {
         // The six bytes encode the value 0, so it is the form that is refused, not the size. Five
         // bytes already carry 35 bits, enough for any 32-bit length.
         b.u8(0x06).i32(1).raw({0x80, 0x80, 0x80, 0x80, 0x80, 0x00}).end();
       })},
      {"length past the end", stream([](Bytes& b) { b.u8(0x06).i32(1).u8(5).text("ab"); })},
      {"negative array length", stream([](Bytes& b) { b.u8(0x11).i32(1).i32(-1).end(); })},
      {"null run past the array",
       stream([](Bytes& b) { b.u8(0x11).i32(1).i32(2).u8(0x0D).u8(3).end(); })},
      {"null run of zero", stream([](Bytes& b) { b.u8(0x11).i32(1).i32(1).u8(0x0D).u8(0).end(); })},
      {"huge null array",
       stream([](Bytes& b) { b.u8(0x10).i32(1).i32(0x7FFFFFFF).u8(0x0E).i32(0x7FFFFFFF).end(); })},
      {"huge primitive array",
       stream([](Bytes& b) { b.u8(0x0F).i32(1).i32(0x7FFFFFFF).u8(0x08).end(); })},
      {"rank 0 array", stream([](Bytes& b) { b.u8(0x07).i32(1).u8(0).i32(0).u8(1).end(); })},
      {"undeclared library",
       stream([](Bytes& b) { b.u8(0x03).i32(1).lps("C").i32(0).i32(5).end(); })},
      {"unknown class metadata", stream([](Bytes& b) { b.u8(0x01).i32(1).i32(9).end(); })},
      {"invalid primitive type",
       stream([](Bytes& b) { b.u8(0x0F).i32(1).i32(1).u8(0x04).u8(0).end(); })},
      {"nested too deeply", deep},
  };
  for (const auto& c : cases) {
    const ReadResult r = read(c.bytes.v);
    // EXPECT lets the remaining cases run after a failure. Nothing here dereferences the stream,
    // so the loop need not stop.
    EXPECT_FALSE(r.stream) << c.name;
    EXPECT_FALSE(r.error.empty()) << c.name;
  }
}

}  // namespace
}  // namespace persist::nrbf
