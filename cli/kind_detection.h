// What a file's size says of its kind, for people who do not know which file is
// which: --detect names the kinds that each file's size fits, and `auto` converts
// each file by the one kind its size fits.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/kinds.h"

namespace orvex::cli {

// The kinds that `size` fits, in words: "adresy (2 rekordy)", several joined by
// commas, or that it fits none, or (for 0 bytes) every kind.
std::string FittingKindsText(std::int64_t size);

// What is at a path named for a batch or --detect.
enum class EntryKind { File, Special, DanglingLink };
EntryKind EntryKindAt(const std::string& path);

// How --detect writes its lines.
enum class DetectFormat {
  Text,  // "ADRESY.DAT: 1370 bajtów: adresy (2 rekordy) (3 teksty zostaną obcięte)", for people
  Tsv,   // a heading, then per file: name, entry, size, whole records of each kind, fitting kinds,
         // texts its kind's conversion would cut (empty where its size tells no one kind)
  Json,  // an array of objects with the same fields (cut_texts null where the column is empty)
};

// One line (one object) per file, names as given; false when `out` failed.
bool PrintDetectedKinds(const std::vector<std::string>& paths, std::ostream& out,
                        DetectFormat format = DetectFormat::Text);

// The kind of each file of an `auto` batch, chosen by its size when its turn
// comes (app::KindChoice); remembers what it found for the file in hand, so that
// the file's report can say which kind it was converted as, or why it was not.
class KindsBySize {
 public:
  std::optional<app::TConversionKind> operator()(const std::string& sourcePath);

  // The kind chosen for the file in hand; none when it was not touched.
  std::optional<app::TConversionKind> Chosen() const { return chosen_; }
  // Why the file in hand was not touched: its size and the kinds that fit it.
  std::string Reason() const;

 private:
  std::int64_t size_ = -1;
  bool special_ = false;  // a pipe, a socket or a device
  std::optional<app::TConversionKind> chosen_;
};

}  // namespace orvex::cli
