/*
 * Keeps one compile-time table of the actions and answers lookups in it by number, word or file
 * size. Two static assertions check the table during the build, so the lookups can index it and
 * use its record sizes without checking again. Every pointer or span handed out refers to the
 * table itself, so callers own nothing and it stays valid while the program runs.
 */
#include "app/kinds.h"

#include <array>
#include <cctype>

#include "app/messages.h"
#include "convert/converters.h"
#include "records/adresy.h"
#include "records/generator.h"
#include "records/magazyn.h"
#include "records/pz.h"
#include "records/sprzedaz.h"
#include "records/wyroby.h"
#include "records/zakupy.h"

namespace orvex::app {
namespace {

using namespace orvex::convert;
using namespace orvex::records;

// A row's position must equal its kind's number, because FindKind uses the number as the index.
constexpr std::array<KindInfo, 8> kKinds = {{
    {ckCopy, "copy", "btn_Copy", messages::kCopyButton, 0, 0, nullptr, nullptr},
    {ckAdresy, "adresy", "btn_Adresy", messages::kAdresyButton, kAdresyMap.sourceSize, kAdresyMap.targetSize,
     &ConvertAdresy, &kAdresyMap},
    {ckSprzedaz, "sprzedaz", "btn_Sprzedaz", messages::kSprzedazButton, kSprzedazMap.sourceSize,
     kSprzedazMap.targetSize, &ConvertSprzedaz, &kSprzedazMap},
    {ckMagazyn, "magazyn", "btn_Magazyn", messages::kMagazynButton, kMagazynMap.sourceSize, kMagazynMap.targetSize,
     &ConvertMagazyn, &kMagazynMap},
    {ckZakupy, "zakupy", "btn_Zakupy", messages::kZakupyButton, kZakupyMap.sourceSize, kZakupyMap.targetSize,
     &ConvertZakupy, &kZakupyMap},
    {ckPZ, "pz", "btn_PZ", messages::kPZButton, kPZMap.sourceSize, kPZMap.targetSize, &ConvertPZ, &kPZMap},
    {ckWyroby, "wyroby", "btn_Wyroby", messages::kWyrobyButton, kWyrobyMap.sourceSize, kWyrobyMap.targetSize,
     &ConvertWyroby, &kWyrobyMap},
    {ckGenerator, "generator", "btn_Generator", messages::kGeneratorButton, kGeneratorMap.sourceSize,
     kGeneratorMap.targetSize, &ConvertGenerator, &kGeneratorMap},
}};

constexpr bool NumberedInOrder() {
  for (std::size_t i = 0; i < kKinds.size(); ++i)
    if (kKinds[i].kind != i) return false;
  return true;
}
static_assert(NumberedInOrder(), "the kinds table is indexed by kind number");

// The copy is exempt: its zero sizes and null pointers mean that it has no converter.
constexpr bool EveryRecordKindConverts() {
  for (const KindInfo& k : kKinds)
    if (k.kind != ckCopy &&
        (k.convert == nullptr || k.map == nullptr || k.sourceRecordSize == 0 || k.targetRecordSize == 0))
      return false;
  return true;
}
static_assert(EveryRecordKindConverts(), "every kind but the copy has its converter and record sizes");

// Compares byte by byte; the casts matter because std::tolower is undefined for a negative char,
// which UTF-8 bytes can be.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::span<const KindInfo> Kinds() { return kKinds; }

// Skipping a record size of 0 leaves out the copy and also prevents a division by zero.
std::vector<const KindInfo*> KindsFittingSize(std::int64_t size) {
  std::vector<const KindInfo*> fitting;
  if (size < 0) return fitting;
  for (const KindInfo& info : kKinds)
    if (info.sourceRecordSize != 0 && size % static_cast<std::int64_t>(info.sourceRecordSize) == 0)
      fitting.push_back(&info);
  return fitting;
}

// Zero is answered first, since it divides evenly by every record size and would otherwise count
// as ambiguous.
std::optional<TConversionKind> KindBySize(std::int64_t size) {
  if (size == 0) return ckCopy;
  const std::vector<const KindInfo*> fitting = KindsFittingSize(size);
  if (fitting.size() != 1) return std::nullopt;
  return fitting.front()->kind;
}

const KindInfo* FindKind(int kind) {
  return kind >= 0 && kind < static_cast<int>(kKinds.size()) ? &kKinds[static_cast<std::size_t>(kind)] : nullptr;
}

// A single digit is taken as a number, so "3" gives ckMagazyn, while "8" or "12" is compared as a
// word and matches nothing.
const KindInfo* ParseKind(std::string_view word) {
  if (word.size() == 1 && word[0] >= '0' && word[0] <= '7') return FindKind(word[0] - '0');
  // The one word with a Polish letter, as Polish writes it: "sprzedaż", "SPRZEDAŻ".
  std::string lower(word);
  // Both letters take two bytes in UTF-8, hence the 2; "SPRZEDAŻ" becomes "SPRZEDAż", and the
  // comparison below folds the rest.
  if (const std::size_t at = lower.find("Ż"); at != std::string::npos) lower.replace(at, 2, "ż");
  if (EqualIgnoringCase(lower, "sprzedaż")) return FindKind(ckSprzedaz);
  for (const KindInfo& info : kKinds)
    if (EqualIgnoringCase(word, info.name)) return &info;
  return nullptr;
}

}  // namespace orvex::app
