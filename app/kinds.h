// The eight actions of the workbench: copy unchanged, or convert one kind of
// ORVEX record file, each started by its own button.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/cut_hook.h"
#include "convert/progress_hook.h"
#include "fs/file_layer.h"
#include "records/field_map.h"

namespace orvex::app {

enum TConversionKind : std::uint8_t {
  ckCopy = 0,
  ckAdresy = 1,
  ckSprzedaz = 2,
  ckMagazyn = 3,
  ckZakupy = 4,
  ckPZ = 5,
  ckWyroby = 6,
  ckGenerator = 7,
};

using Converter = void (*)(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                           const convert::ProgressHook& progress, const convert::CutHook& cuts, fs::TargetName target);

struct KindInfo {
  TConversionKind kind;
  const char* name;              // the command line's word for the kind
  const char* button;            // objectName of the window's button
  const char* caption;           // the button's caption
  std::size_t sourceRecordSize;  // ORVEX-B; 0: no size check (copy)
  std::size_t targetRecordSize;  // ORVEX-A
  Converter convert;             // none for the copy
  const records::FieldMap* map;  // none for the copy
};

// All kinds, in the order of their numbers.
std::span<const KindInfo> Kinds();

// The kind of a number from 0 to 7; none for any other value.
const KindInfo* FindKind(int kind);

// The kind named by its word (any letter case) or its number; none when unknown.
const KindInfo* ParseKind(std::string_view word);

// The record kinds (the copy is none) of which a file of `size` bytes holds whole
// records with no byte left over, in the order of their numbers: an empty file
// fits all seven, a size of -1 (no such file) none. Two record sizes share a
// multiple only from 478,815 bytes up, so a smaller file fits one kind
// at most.
std::vector<const KindInfo*> KindsFittingSize(std::int64_t size);

// The kind that a file of `size` bytes is converted by when its size tells its
// kind: the one record kind it fits; the copy for an empty file, whose conversion
// by any kind is empty; none when it fits no kind or several.
std::optional<TConversionKind> KindBySize(std::int64_t size);

}  // namespace orvex::app
