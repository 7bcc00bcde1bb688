#include "app/text_cuts.h"

#include <utility>

#include "convert/cut_count.h"

namespace orvex::app {

convert::CutHook TextCuts::HookFor(const std::string& sourcePath, TConversionKind kind) {
  pending_.clear();
  return [this, sourcePath, kind](const convert::TextCut& cut) {
    pending_.push_back({sourcePath, kind, cut.record, cut.offset, cut.capacity, std::string(cut.text)});
  };
}

void TextCuts::FileEnded(bool placed) {
  std::vector<CutText> pending = std::exchange(pending_, {});
  if (!placed || pending.empty()) return;
  ++files_;
  count_ += static_cast<std::int64_t>(pending.size());
  if (kept_) {
    for (const CutText& cut : pending) kept_(cut);
    return;
  }
  cuts_.insert(cuts_.end(), std::make_move_iterator(pending.begin()), std::make_move_iterator(pending.end()));
}

std::int64_t TextCutsInFile(const std::string& path, TConversionKind kind) {
  const KindInfo* info = FindKind(kind);
  if (info == nullptr || info->map == nullptr) return 0;
  return convert::CountTextCuts(path, *info->map);
}

}  // namespace orvex::app
