// The address map on the cases that only its own layout shows, and the layout
// check on maps that are wrong on purpose.
#include <gtest/gtest.h>

#include "records/adresy.h"
#include "records/layout_check.h"
#include "records/transfer.h"
#include "tests/support/temp_folder.h"

namespace orvex::records {
namespace {

using testing::Bytes;

Bytes ConvertAddress(const Bytes& source) {
  Bytes target(kAdresyTargetSize, 0);
  ApplyMap(kAdresyMap, source, target);
  return target;
}

// Source strings wider than their target field are cut to the target capacity,
// and nothing after the text of a source string is carried over.
TEST(AddressMap, StringsAreCutToTheTargetField) {
  Bytes source = testing::Pattern(kAdresySourceSize, 21);
  source[165] = 39;   // capacity 13 in the target
  source[462] = 100;  // capacity 40 in the target, at 416
  source[4] = 5;      // followed by 35 non-zero bytes in its field
  for (std::size_t i = 10; i < 45; ++i) source[i] = 0xEE;
  const Bytes target = ConvertAddress(source);

  EXPECT_EQ(target[165], 13);
  EXPECT_TRUE(std::equal(source.begin() + 166, source.begin() + 179, target.begin() + 166));
  EXPECT_EQ(target[416], 40);
  EXPECT_TRUE(std::equal(source.begin() + 463, source.begin() + 503, target.begin() + 417));
  EXPECT_EQ(target[4], 5);
  EXPECT_TRUE(std::equal(source.begin() + 5, source.begin() + 10, target.begin() + 5));
  EXPECT_EQ(Bytes(target.begin() + 10, target.begin() + 45), Bytes(35, 0));
}

TEST(AddressMap, TailMovesUnchangedAndUnreadBytesHaveNoEffect) {
  const Bytes source = testing::Pattern(kAdresySourceSize, 22);
  const Bytes target = ConvertAddress(source);
  EXPECT_TRUE(std::equal(source.begin() + 585, source.begin() + 655, target.begin() + 457));
  EXPECT_TRUE(std::equal(source.begin() + 671, source.end(), target.begin() + 543));

  Bytes changed = source;
  for (auto [from, to] : {std::pair{179, 204}, {370, 379}, {411, 420}, {503, 584}})
    for (int i = from; i <= to; ++i) changed[static_cast<std::size_t>(i)] ^= 0x5A;
  EXPECT_EQ(ConvertAddress(changed), target);
}

// The same check that stops the build runs here on maps broken on purpose.
TEST(LayoutCheck, RejectsBrokenMapsWithTheirReason) {
  static constexpr Transfer kOverlap[] = {string(0, 10, 0), bytes(10, 4, 11)};
  static constexpr Transfer kPastSource[] = {bytes(0, 4, 12)};
  static constexpr Transfer kPastTarget[] = {real(10, 0)};
  static constexpr Transfer kFine[] = {bytes(0, 4, 0)};
  static constexpr Group kOverlapGroups[] = {{.rows = kOverlap}};
  static constexpr Group kPastSourceGroups[] = {{.rows = kPastSource}};
  static constexpr Group kPastTargetGroups[] = {{.rows = kPastTarget}};
  static constexpr Group kFineGroups[] = {{.rows = kFine}};
  static constexpr Group kRepeatedGroups[] = {
      {.rows = kFine, .count = 3, .sourceBase = 0, .sourceStride = 4, .targetBase = 0, .targetStride = 3}};
  struct {
    FieldMap map;
    const char* reason;
  } const cases[] = {
      {{15, 16, kOverlapGroups, {15, 0, 15, 1}}, "target field overlaps another"},
      {{15, 16, kPastSourceGroups, {4, 11, 4, 12}}, "transfer reads past the source record"},
      {{15, 15, kPastTargetGroups, {6, 9, 6, 9}}, "target field past the target record"},
      {{15, 15, kFineGroups, {5, 10, 4, 11}}, "bytes read differ from the layout's count"},
      {{15, 15, kFineGroups, {4, 10, 4, 11}}, "stated source coverage does not add up"},
      {{15, 15, kRepeatedGroups, {12, 3, 12, 3}}, "target field overlaps another"},
  };
  for (const auto& c : cases) {
    try {
      CheckLayout(c.map);
      ADD_FAILURE() << "accepted a map that should fail with: " << c.reason;
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), c.reason);
    }
  }
  EXPECT_TRUE(CheckLayout(kAdresyMap));
}

}  // namespace
}  // namespace orvex::records
