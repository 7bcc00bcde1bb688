// Every converting kind against its layout as the layout tables describe it:
// which stretch of the source lands where in the target, which target fields
// are counted strings or six-byte reals, and which target bytes stay zero. The
// expected records are built from those lists, written out here, and never from
// the field maps, so a map that moves a byte to the wrong place fails here even
// when it passes the layout check.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/kinds.h"
#include "tests/support/temp_folder.h"

namespace orvex::app {
namespace {

using testing::Bytes;
using testing::Pattern;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// `length` source bytes from `source` arrive at `target`.
struct Stretch {
  std::size_t source;
  std::size_t target;
  std::size_t length;
};
struct StringField {
  std::size_t target;
  std::size_t capacity;
};
struct Range {
  std::size_t first;
  std::size_t size;
};

// Where item k of `count` items starts on each side.
struct Items {
  std::size_t count;
  std::size_t sourceAt;
  std::size_t sourceSize;
  std::size_t targetAt;
  std::size_t targetSize;
};

std::vector<Stretch> InEveryItem(const Items& items, const std::vector<Stretch>& inItem) {
  std::vector<Stretch> all;
  for (std::size_t k = 0; k < items.count; ++k)
    for (const Stretch& s : inItem)
      all.push_back({items.sourceAt + k * items.sourceSize + s.source, items.targetAt + k * items.targetSize + s.target,
                     s.length});
  return all;
}
std::vector<StringField> InEveryItem(const Items& items, const std::vector<StringField>& inItem) {
  std::vector<StringField> all;
  for (std::size_t k = 0; k < items.count; ++k)
    for (const StringField& s : inItem) all.push_back({items.targetAt + k * items.targetSize + s.target, s.capacity});
  return all;
}
std::vector<std::size_t> InEveryItem(const Items& items, const std::vector<std::size_t>& inItem) {
  std::vector<std::size_t> all;
  for (std::size_t k = 0; k < items.count; ++k)
    for (std::size_t at : inItem) all.push_back(items.targetAt + k * items.targetSize + at);
  return all;
}
template <class T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct KindLayout {
  const char* name;
  TConversionKind kind;
  std::size_t sourceSize;
  std::size_t targetSize;
  std::vector<Stretch> stretches;
  std::vector<StringField> strings;
  std::vector<std::size_t> reals;   // target offsets of six-byte reals
  std::vector<Range> neverWritten;  // target bytes that stay zero
  std::size_t notRead;              // source bytes outside every stretch
};

const Items kWarehouseItems{40, 372, 131, 372, 99};
const Items kPurchaseItems{40, 713, 90, 691, 81};

const std::vector<Stretch> kAddressStretches = {
    {0, 0, 179}, {205, 179, 165}, {380, 344, 31}, {421, 375, 82}, {585, 457, 100}};
const std::vector<StringField> kAddressStrings = {{4, 40},   {45, 40},  {86, 40},  {127, 37}, {165, 13}, {179, 20},
                                                  {200, 11}, {212, 6},  {219, 20}, {240, 30}, {271, 20}, {292, 20},
                                                  {313, 30}, {344, 30}, {375, 40}, {416, 40}, {527, 15}};

const std::vector<KindLayout>& Layouts() {
  static const std::vector<KindLayout> layouts = {
      {"adresy", ckAdresy, 685, 557, kAddressStretches, kAddressStrings, {}, {}, 128},
      {"sprzedaz",
       ckSprzedaz,
       5962,
       4642,
       {{0, 0, 176}, {197, 176, 191}, {394, 373, 4240}, {5914, 4613, 28}},
       {{8, 10},
        {32, 40},
        {73, 40},
        {114, 40},
        {155, 20},
        {176, 6},
        {183, 20},
        {204, 30},
        {235, 21},
        {257, 19},
        {277, 23},
        {301, 29},
        {4613, 20},
        {4634, 3}},
       {331, 354},
       {{367, 6}, {4641, 1}},
       1327},
      {"magazyn", ckMagazyn, 699, 463, {{0, 0, 463}}, {}, {}, {}, 236},
      {"zakupy",
       ckZakupy,
       4330,
       3941,
       std::vector<Stretch>{
           {0, 0, 6}, {7, 6, 177}, {205, 183, 170}, {375, 353, 288}, {663, 641, 37}, {712, 690, 1}, {4313, 3931, 6}} +
           InEveryItem(kPurchaseItems, std::vector<Stretch>{{0, 0, 59}, {60, 59, 9}, {77, 68, 13}}),
       std::vector<StringField>{{6, 20},
                                {39, 40},
                                {80, 40},
                                {121, 40},
                                {162, 20},
                                {183, 6},
                                {190, 20},
                                {211, 30},
                                {242, 21},
                                {264, 26},
                                {291, 30},
                                {322, 30},
                                {665, 6}} +
           InEveryItem(kPurchaseItems, std::vector<StringField>{{0, 31}, {32, 10}, {43, 6}, {68, 12}}),
       {},
       {{678, 12}, {3937, 4}},
       405},
      {"pz",
       ckPZ,
       5612,
       4332,
       std::vector<Stretch>{{0, 0, 372}} + InEveryItem(kWarehouseItems, std::vector<Stretch>{{0, 0, 99}}),
       std::vector<StringField>{{8, 10},
                                {23, 20},
                                {44, 40},
                                {85, 20},
                                {106, 6},
                                {113, 20},
                                {134, 30},
                                {165, 40},
                                {206, 23},
                                {230, 29},
                                {276, 40},
                                {317, 40}} +
           InEveryItem(kWarehouseItems, std::vector<StringField>{{4, 31}, {36, 10}, {47, 6}, {80, 12}}),
       InEveryItem(kWarehouseItems, std::vector<std::size_t>{54, 62, 68, 74, 93}),
       {},
       1280},
      {"wyroby",
       ckWyroby,
       2311,
       2075,
       {{0, 0, 101}, {108, 108, 137}, {481, 245, 8}, {531, 295, 1780}},
       {{4, 31}, {36, 13}, {50, 10}, {61, 6}, {68, 31}},
       {},
       {{101, 7}, {253, 42}},
       285},
      {"generator",
       ckGenerator,
       5469,
       5341,
       kAddressStretches + std::vector<Stretch>{{685, 557, 4784}},
       kAddressStrings,
       {},
       {},
       128},
  };
  return layouts;
}

const KindLayout& LayoutOf(TConversionKind kind) {
  for (const KindLayout& k : Layouts())
    if (k.kind == kind) return k;
  throw std::logic_error("no layout for the kind");
}

// The target record that the layout gives for one source record: the stretches
// moved, every string cut to its capacity with zeros after its text, every real
// with exponent byte 0 made zero, and everything else zero.
Bytes Expected(const KindLayout& k, const Bytes& source) {
  Bytes target(k.targetSize, 0);
  for (const Stretch& s : k.stretches)
    std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(s.source), s.length,
                target.begin() + static_cast<std::ptrdiff_t>(s.target));
  for (const StringField& s : k.strings) {
    const std::size_t length = std::min<std::size_t>(target[s.target], s.capacity);
    target[s.target] = static_cast<std::uint8_t>(length);
    for (std::size_t i = s.target + 1 + length; i <= s.target + s.capacity; ++i) target[i] = 0;
  }
  for (std::size_t at : k.reals)
    if (target[at] == 0) std::fill_n(target.begin() + static_cast<std::ptrdiff_t>(at), 6, std::uint8_t{0});
  return target;
}

// Whether a source byte lies in no stretch: the layout does not read it.
std::vector<bool> UnreadBytes(const KindLayout& k) {
  std::vector<bool> unread(k.sourceSize, true);
  for (const Stretch& s : k.stretches)
    for (std::size_t i = s.source; i < s.source + s.length; ++i) unread[i] = false;
  return unread;
}

// Converts a file holding `source` with the kind's converter from the kinds table.
Bytes Converted(TConversionKind kind, const Bytes& source) {
  const TempFolder in;
  const TempFolder out;
  WriteBytes(in / "F.DAT", source);
  FindKind(kind)->convert("F.DAT", in.dir(), out.dir(), {}, {}, fs::TargetName::Unknown);
  return ReadBytes(out / "F.DAT");
}

Bytes Concat(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

void PrintTo(const KindLayout& k, std::ostream* out) { *out << k.name; }

// What is wrong with a layout's lists, the test's own reading of the layout
// tables: they must account for every byte of both records once, with the
// layout's unread count. Empty when nothing is.
std::string ListProblem(const KindLayout& k) {
  std::vector<int> targetUses(k.targetSize, 0);
  for (const Stretch& s : k.stretches) {
    if (s.source + s.length > k.sourceSize || s.target + s.length > k.targetSize) return "a stretch leaves its record";
    for (std::size_t i = 0; i < s.length; ++i) ++targetUses[s.target + i];
  }
  for (const Range& r : k.neverWritten)
    for (std::size_t i = r.first; i < r.first + r.size; ++i) ++targetUses[i];
  if (std::count(targetUses.begin(), targetUses.end(), 1) != static_cast<std::ptrdiff_t>(k.targetSize))
    return "target bytes covered twice or not at all";
  const std::vector<bool> unread = UnreadBytes(k);
  std::size_t read = 0;
  for (const Stretch& s : k.stretches) read += s.length;
  if (std::count(unread.begin(), unread.end(), true) != static_cast<std::ptrdiff_t>(k.notRead))
    return "unread source bytes differ from the layout's count";
  if (read + k.notRead != k.sourceSize) return "stretches overlap in the source";
  return "";
}

// Every test of a kind starts from lists that account for every byte once.
class KindMap : public ::testing::TestWithParam<KindLayout> {
 protected:
  void SetUp() override { ASSERT_EQ(ListProblem(GetParam()), ""); }
};

TEST_P(KindMap, KindsTableHasTheRecordSizes) {
  const KindLayout& k = GetParam();
  const KindInfo* info = FindKind(k.kind);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->sourceRecordSize, k.sourceSize);
  EXPECT_EQ(info->targetRecordSize, k.targetSize);
}

TEST_P(KindMap, AllZeroRecordGivesAllZeroTarget) {
  const KindLayout& k = GetParam();
  EXPECT_EQ(Converted(k.kind, Bytes(k.sourceSize, 0)), Bytes(k.targetSize, 0));
}

// Every string arrives cut to its capacity, the never-written bytes are zero,
// and every other byte is 255.
TEST_P(KindMap, AllOnesRecordCutsEveryStringAndLeavesUnwrittenBytesZero) {
  const KindLayout& k = GetParam();
  Bytes expected(k.targetSize, 255);
  for (const Range& r : k.neverWritten)
    std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(r.first), r.size, std::uint8_t{0});
  for (const StringField& s : k.strings) expected[s.target] = static_cast<std::uint8_t>(s.capacity);
  EXPECT_EQ(Converted(k.kind, Bytes(k.sourceSize, 255)), expected);
}

// Whole records only, the trailing bytes ignored. Two records of alternate 0 and
// 255 bytes give every string an empty and a too long text and every real a zero
// exponent once; random records, one of them with byte values 0 to 2, the rest.
TEST_P(KindMap, FilesOfRecordsFollowTheLayout) {
  const KindLayout& k = GetParam();
  Bytes evenZero(k.sourceSize, 255);
  Bytes oddZero(k.sourceSize, 0);
  for (std::size_t i = 0; i < k.sourceSize; i += 2) std::swap(evenZero[i], oddZero[i]);
  Bytes small = Pattern(k.sourceSize, 2);
  for (std::uint8_t& b : small) b = static_cast<std::uint8_t>(b % 3);
  const Bytes first = Pattern(k.sourceSize, 1);
  const Bytes third = Pattern(k.sourceSize, 3);

  EXPECT_TRUE(Converted(k.kind, {}).empty());
  const Bytes two = Converted(k.kind, Concat({evenZero, oddZero}));
  ASSERT_EQ(two.size(), 2 * k.targetSize);
  EXPECT_EQ(two, Concat({Expected(k, evenZero), Expected(k, oddZero)}));
  const Bytes three = Converted(k.kind, Concat({first, small, third, Pattern(100, 4)}));
  ASSERT_EQ(three.size(), 3 * k.targetSize);
  EXPECT_EQ(three, Concat({Expected(k, first), Expected(k, small), Expected(k, third)}));
}

TEST_P(KindMap, UnreadSourceBytesHaveNoEffect) {
  const KindLayout& k = GetParam();
  const Bytes source = Pattern(k.sourceSize, 5);
  Bytes changed = source;
  const std::vector<bool> unread = UnreadBytes(k);
  for (std::size_t i = 0; i < changed.size(); ++i)
    if (unread[i]) changed[i] = static_cast<std::uint8_t>(~changed[i]);
  EXPECT_EQ(Converted(k.kind, Concat({source, changed})), Concat({Expected(k, source), Expected(k, source)}));
}

INSTANTIATE_TEST_SUITE_P(EveryConvertingKind, KindMap, ::testing::ValuesIn(Layouts()),
                         [](const auto& row) { return std::string(row.param.name); });

// A six-byte real whose exponent byte is 0 arrives as six zero bytes whatever its
// other bytes hold; with any other exponent it arrives bit for bit.
TEST(KindMaps, SixByteRealsKeepOnlyNonZeroExponents) {
  struct Real {
    std::size_t source;
    std::size_t target;
  };
  std::vector<Real> warehouse;
  for (std::size_t k : {0u, 39u})
    for (std::size_t at : {54u, 62u, 68u, 74u, 93u}) warehouse.push_back({372 + 131 * k + at, 372 + 99 * k + at});
  const struct {
    TConversionKind kind;
    std::vector<Real> reals;
  } cases[] = {{ckSprzedaz, {{352, 331}, {375, 354}}}, {ckPZ, warehouse}};

  for (const auto& c : cases) {
    const KindLayout& k = LayoutOf(c.kind);
    for (const std::uint8_t exponent : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{129}}) {
      Bytes source = Pattern(k.sourceSize, 6);
      for (const Real& r : c.reals) {
        source[r.source] = exponent;
        source[r.source + 1] = 0x5A;
        source[r.source + 5] = 0x80;  // sign bit
      }
      const Bytes target = Converted(c.kind, source);
      for (const Real& r : c.reals) {
        const Bytes arrived(target.begin() + static_cast<std::ptrdiff_t>(r.target),
                            target.begin() + static_cast<std::ptrdiff_t>(r.target + 6));
        const Bytes sent(source.begin() + static_cast<std::ptrdiff_t>(r.source),
                         source.begin() + static_cast<std::ptrdiff_t>(r.source + 6));
        EXPECT_EQ(arrived, exponent == 0 ? Bytes(6, 0) : sent)
            << k.name << " source " << r.source << " exponent " << int{exponent};
      }
    }
  }
}

// Where the source field is wider than the target one (sales 155, purchase 163)
// and in a product string, a longer text is cut to the target capacity.
TEST(KindMaps, StringsAreCutAtTheTargetCapacity) {
  const struct {
    TConversionKind kind;
    std::size_t source;
    std::size_t target;
    std::size_t capacity;
    std::uint8_t length;
  } cases[] = {
      {ckSprzedaz, 155, 155, 20, 25}, {ckSprzedaz, 155, 155, 20, 20}, {ckSprzedaz, 155, 155, 20, 41},
      {ckSprzedaz, 5935, 4634, 3, 5}, {ckZakupy, 163, 162, 20, 25},   {ckZakupy, 163, 162, 20, 20},
      {ckZakupy, 163, 162, 20, 41},   {ckWyroby, 36, 36, 13, 20},     {ckWyroby, 36, 36, 13, 13},
      {ckWyroby, 36, 36, 13, 7},
  };
  for (const auto& c : cases) {
    Bytes source = Pattern(LayoutOf(c.kind).sourceSize, 7);
    source[c.source] = c.length;
    const Bytes target = Converted(c.kind, source);
    const std::size_t kept = std::min<std::size_t>(c.length, c.capacity);
    EXPECT_EQ(target[c.target], kept) << c.target;
    for (std::size_t i = 1; i <= c.capacity; ++i)
      EXPECT_EQ(target[c.target + i], i <= kept ? source[c.source + i] : 0) << c.target << " + " << i;
  }
}

// Both item loops run to item 39; the purchase item drops its bytes 59 and 69-76,
// and the three fields after the items follow item 39.
TEST(KindMaps, ItemLoopsReachItem39AndTheFieldsAfterThem) {
  Bytes source = Pattern(4330, 8);
  for (std::size_t k = 0; k < 40; ++k)  // every item string full, so its bytes arrive as they are
    for (auto [at, capacity] : {std::pair{0u, 31u}, {32u, 10u}, {43u, 6u}, {77u, 12u}})
      source[713 + 90 * k + at] = static_cast<std::uint8_t>(capacity);
  const Bytes target = Converted(ckZakupy, source);
  const auto same = [&](std::size_t from, std::size_t to, std::size_t length) {
    return std::equal(source.begin() + static_cast<std::ptrdiff_t>(from),
                      source.begin() + static_cast<std::ptrdiff_t>(from + length),
                      target.begin() + static_cast<std::ptrdiff_t>(to));
  };
  const auto sameItem = [&](std::size_t from, std::size_t to) {
    return same(from, to, 59) && same(from + 60, to + 59, 1) && same(from + 61, to + 60, 4) &&
           same(from + 65, to + 64, 4) && same(from + 77, to + 68, 13);
  };
  for (std::size_t k = 0; k < 40; ++k) EXPECT_TRUE(sameItem(713 + 90 * k, 691 + 81 * k)) << "item " << k;
  EXPECT_TRUE(sameItem(4223, 3850)) << "item 39: source 4223-4312, target 3850-3930";
  EXPECT_TRUE(same(4313, 3931, 1));
  EXPECT_TRUE(same(4314, 3932, 4));
  EXPECT_TRUE(same(4318, 3936, 1));
  EXPECT_EQ(Bytes(target.begin() + 3937, target.end()), Bytes(4, 0));

  Bytes warehouse = Pattern(5612, 9);
  for (auto [at, capacity] : {std::pair{4u, 31u}, {36u, 10u}, {47u, 6u}, {80u, 12u}})
    warehouse[5481 + at] = static_cast<std::uint8_t>(capacity);
  for (std::size_t at : {54u, 62u, 68u, 74u, 93u}) warehouse[5481 + at] |= 1;  // no zero exponent
  const Bytes converted = Converted(ckPZ, warehouse);
  EXPECT_EQ(Bytes(converted.begin() + 4233, converted.end()),
            Bytes(warehouse.begin() + 5481, warehouse.begin() + 5580));
}

TEST(KindMaps, GeneratorHeadIsTheAddressConversionOfTheSameBytes) {
  const Bytes source = Concat({Pattern(5469, 10), Pattern(5469, 11)});
  const Bytes target = Converted(ckGenerator, source);
  ASSERT_EQ(target.size(), 2 * 5341u);
  for (std::size_t r = 0; r < 2; ++r) {
    const auto record = source.begin() + static_cast<std::ptrdiff_t>(r * 5469);
    const auto converted = target.begin() + static_cast<std::ptrdiff_t>(r * 5341);
    EXPECT_EQ(Bytes(converted, converted + 557), Converted(ckAdresy, Bytes(record, record + 685)));
    EXPECT_EQ(Bytes(converted + 557, converted + 5341), Bytes(record + 685, record + 5469));
  }
}

// Blocks are moved byte for byte, whatever they hold.
TEST(KindMaps, BlocksArriveUnchanged) {
  const struct {
    TConversionKind kind;
    Stretch block;
  } cases[] = {
      {ckSprzedaz, {394, 373, 4240}}, {ckZakupy, {375, 353, 288}}, {ckWyroby, {120, 120, 125}},
      {ckWyroby, {531, 295, 1780}},   {ckMagazyn, {0, 0, 463}},    {ckGenerator, {685, 557, 4784}},
  };
  for (const auto& c : cases) {
    const Bytes source = Pattern(LayoutOf(c.kind).sourceSize, 12);
    const Bytes target = Converted(c.kind, source);
    EXPECT_TRUE(std::equal(source.begin() + static_cast<std::ptrdiff_t>(c.block.source),
                           source.begin() + static_cast<std::ptrdiff_t>(c.block.source + c.block.length),
                           target.begin() + static_cast<std::ptrdiff_t>(c.block.target)))
        << LayoutOf(c.kind).name << " " << c.block.source;
  }
}

}  // namespace
}  // namespace orvex::app
