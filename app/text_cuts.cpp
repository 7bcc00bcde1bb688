#include "app/text_cuts.h"

#include <utility>

#include "convert/cut_count.h"

namespace orvex::app {

convert::CutHook TextCuts::HookFor(const std::string& sourcePath, TConversionKind kind) {
  pending_.clear();
  pendingCount_ = 0;
  return [this, sourcePath, kind](const convert::TextCut& cut) {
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
