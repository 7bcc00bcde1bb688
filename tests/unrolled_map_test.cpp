// The unrolled routine that the converters use gives, byte for byte, what
// ApplyMap gives, for every kind's map: on patterned records, and on records of
// one repeated byte, whose length bytes then sit at and around every capacity.
#include <gtest/gtest.h>

#include "records/adresy.h"
#include "records/generator.h"
#include "records/magazyn.h"
#include "records/pz.h"
#include "records/sprzedaz.h"
#include "records/wyroby.h"
#include "records/zakupy.h"
#include "records/transfer.h"
#include "records/unrolled_map.h"
#include "tests/support/temp_folder.h"

namespace orvex::records {
namespace {

using testing::Bytes;

template <const FieldMap& map>
void ExpectSameAsApplyMap() {
  std::vector<Bytes> sources;
  for (std::uint32_t seed = 0; seed < 300; ++seed) sources.push_back(testing::Pattern(map.sourceSize, seed));
  for (int value : {0, 1, 5, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17, 19, 20, 21, 29, 30, 31, 39, 40, 41, 254, 255})
    sources.emplace_back(map.sourceSize, static_cast<Byte>(value));

  std::vector<bool> inField(map.targetSize, false);
  ForEachTransfer(map, [&](const Transfer& t) {
    for (std::size_t i = 0; i < TargetWidth(t); ++i) inField[t.target + i] = true;
  });

  for (const Bytes& source : sources) {
    Bytes expected(map.targetSize, 0);
    Bytes actual(map.targetSize, 0);
    const bool cutByMap = ApplyMap(map, source, expected);
    const bool cutUnrolled = ApplyUnrolledMap<map>(source, actual);
    ASSERT_EQ(actual, expected) << "source starting " << int(source[0]) << ", " << int(source[1]);
    // Both tell a cut alike: some length byte above its capacity.
    bool anyCut = false;
    ForEachTransfer(map, [&](const Transfer& t) { anyCut |= t.rule == Rule::String && source[t.source] > t.size; });
    ASSERT_EQ(cutByMap, anyCut) << "source starting " << int(source[0]);
    ASSERT_EQ(cutUnrolled, anyCut) << "source starting " << int(source[0]);

    // Over a target that is not zero-filled: each field is written whole (a
    // string's zeros after its text included), and nothing outside the fields.
    Bytes dirty(map.targetSize, 0xA5);
    ApplyUnrolledMap<map>(source, dirty);
    for (std::size_t i = 0; i < map.targetSize; ++i)
      ASSERT_EQ(dirty[i], inField[i] ? expected[i] : 0xA5) << "target byte " << i;
  }
}

TEST(UnrolledMap, GivesWhatApplyMapGivesForEveryKind) {
  ExpectSameAsApplyMap<kAdresyMap>();
  ExpectSameAsApplyMap<kSprzedazMap>();
  ExpectSameAsApplyMap<kMagazynMap>();
  ExpectSameAsApplyMap<kZakupyMap>();
  ExpectSameAsApplyMap<kPZMap>();
  ExpectSameAsApplyMap<kWyrobyMap>();
  ExpectSameAsApplyMap<kGeneratorMap>();
}

TEST(UnrolledMap, RefusesBuffersSmallerThanTheRecords) {
  Bytes source(kAdresyMap.sourceSize - 1);
  Bytes target(kAdresyMap.targetSize);
  EXPECT_THROW(ApplyUnrolledMap<kAdresyMap>(source, target), std::length_error);
}

}  // namespace
}  // namespace orvex::records
