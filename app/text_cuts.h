// The texts that a batch cut to the ORVEX-A capacity, file by file: what the
// window's end-of-batch box counts and lists, and what --cuts writes. A file's
// cuts count once its result is in place; those of a file that failed or was
// stopped are dropped with its result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/kinds.h"
#include "convert/cut_hook.h"

namespace orvex::app {

struct CutText {
  std::string path;      // the source file
  TConversionKind kind;  // the kind it was converted as
  std::int64_t record;   // from 1
  std::size_t offset;    // of the field's length byte in the ORVEX-B record
  std::size_t capacity;  // characters ORVEX-A keeps
  std::string text;      // the whole text, Windows-1250 bytes as in the data
  std::string Kept() const { return text.substr(0, capacity); }
};

class TextCuts {
 public:
  // The texts kept for the list at most: a damaged file cuts every text of
  // every record, millions of them, and the list must not take the memory.
  static constexpr std::size_t kListedAtMost = 100'000;

  // Told of every cut as it comes, and of the end of each file that had some:
  // whether its result was put in place (its cuts count) or not (they do not).
  struct Stream {
    std::function<void(const CutText&)> cut;
    std::function<void(bool placed)> fileEnded;
  };

  // `listed`: the texts are kept in Cuts() (up to kListedAtMost), else only counted.
  explicit TextCuts(bool listed = true, Stream stream = {}) : listed_(listed), stream_(std::move(stream)) {}

  // The hook for the conversion of the file at `sourcePath` as `kind`.
  convert::CutHook HookFor(const std::string& sourcePath, TConversionKind kind);
  // The turn of the first file whose cuts wait for their fate has ended (the
  // files of a batch's group are told in their order, the file in hand last);
  // `placed`: its result was put in place.
  void FileEnded(bool placed);
  // The file in hand has cut texts whose fate FileEnded has yet to tell.
  bool Pending() const { return inHand_.count > 0; }
  // The file in hand's result will not be put in place: its cuts are dropped.
  void InHandDropped();
  // The cuts go out as they come: the file that cut them must be told before
  // the next one cuts any (a batch puts it in place at once).
  bool Streamed() const { return static_cast<bool>(stream_.cut) || static_cast<bool>(stream_.fileEnded); }

  std::int64_t Count() const { return count_; }
  int Files() const { return files_; }
  // The first kListedAtMost of them, in order; Count() may be more.
  const std::vector<CutText>& Cuts() const { return cuts_; }

 private:
  bool listed_;
  Stream stream_;
  // A file's cuts whose fate is untold: their count, and its texts while the list has room.
  struct FileCuts {
    std::int64_t count = 0;
    std::vector<CutText> texts;
  };
  void Ended(FileCuts pending, bool placed);
  FileCuts inHand_;
  std::deque<FileCuts> waiting_;  // files written before the one in hand, waiting for their names
  std::size_t pendingTexts_ = 0;  // texts kept in inHand_ and waiting_
  std::vector<CutText> cuts_;
  std::int64_t count_ = 0;
  int files_ = 0;
};

// How many texts converting the file at `path` as `kind` would cut: 0 for the
// copy and for a kind without texts. Throws IoError when it cannot be read.
std::int64_t TextCutsInFile(const std::string& path, TConversionKind kind);

}  // namespace orvex::app
