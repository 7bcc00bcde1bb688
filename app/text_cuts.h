// The texts that a batch cut to the ORVEX-A capacity, file by file: what the
// window's end-of-batch box counts and lists, and what --cuts writes. A file's
// cuts count once its result is in place; those of a file that failed or was
// stopped are dropped with its result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/kinds.h"
#include "convert/cut_hook.h"

namespace orvex::app {

struct CutText {
  std::string path;       // the source file
  TConversionKind kind;   // the kind it was converted as
  std::int64_t record;    // from 1
  std::size_t offset;     // of the field's length byte in the ORVEX-B record
  std::size_t capacity;   // characters ORVEX-A keeps
  std::string text;       // the whole text, Windows-1250 bytes as in the data
  std::string Kept() const { return text.substr(0, capacity); }
};

class TextCuts {
 public:
  // Told of every cut that counts, in order; where none is given, the cuts are kept in Cuts().
  using KeptCut = std::function<void(const CutText&)>;
  explicit TextCuts(KeptCut kept = {}) : kept_(std::move(kept)) {}

  // The hook for the conversion of the file at `sourcePath` as `kind`.
  convert::CutHook HookFor(const std::string& sourcePath, TConversionKind kind);
  // The file in hand's turn has ended; `placed`: its result was put in place.
  void FileEnded(bool placed);

  std::int64_t Count() const { return count_; }
  int Files() const { return files_; }
  const std::vector<CutText>& Cuts() const { return cuts_; }

 private:
  KeptCut kept_;
  std::vector<CutText> pending_;  // the file in hand's
  std::vector<CutText> cuts_;
  std::int64_t count_ = 0;
  int files_ = 0;
};

// How many texts converting the file at `path` as `kind` would cut: 0 for the
// copy and for a kind without texts. Throws IoError when it cannot be read.
std::int64_t TextCutsInFile(const std::string& path, TConversionKind kind);

}  // namespace orvex::app
