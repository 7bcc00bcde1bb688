#include "app/text_cuts.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "convert/cut_count.h"

namespace orvex::app {

convert::CutHook TextCuts::HookFor(const std::string& sourcePath, TConversionKind kind) {
  pending_.clear();
  pendingCount_ = 0;
  // One conversion names its cuts record by record, each field of a record
  // once; a cut of an earlier record, or of a field this record named already,
  // is the conversion begun anew (the target was taken meanwhile and the user
  // said to write over it): what the first try cut was never put in place.
  return [this, sourcePath, kind, record = std::int64_t{0}, named = std::vector<std::size_t>{}](
             const convert::TextCut& cut) mutable {
    if (cut.record < record || (cut.record == record && std::ranges::find(named, cut.offset) != named.end())) {
      FileEnded(false);
      named.clear();
    }
    if (cut.record != record) named.clear();
    record = cut.record;
    named.push_back(cut.offset);
    ++pendingCount_;
    const bool room = listed_ && cuts_.size() + pending_.size() < kListedAtMost;
    if (!room && !stream_.cut) return;
    CutText text{sourcePath, kind, cut.record, cut.offset, cut.capacity, std::string(cut.text)};
    if (stream_.cut) stream_.cut(text);
    if (room) pending_.push_back(std::move(text));
  };
}

void TextCuts::FileEnded(bool placed) {
  std::vector<CutText> pending = std::exchange(pending_, {});
  const std::int64_t count = std::exchange(pendingCount_, 0);
  if (count == 0) return;
  if (stream_.fileEnded) stream_.fileEnded(placed);
  if (!placed) return;
  ++files_;
  count_ += count;
  cuts_.insert(cuts_.end(), std::make_move_iterator(pending.begin()), std::make_move_iterator(pending.end()));
}

std::int64_t TextCutsInFile(const std::string& path, TConversionKind kind) {
  const KindInfo* info = FindKind(kind);
  if (info == nullptr || info->map == nullptr) return 0;
  return convert::CountTextCuts(path, *info->map);
}

}  // namespace orvex::app
