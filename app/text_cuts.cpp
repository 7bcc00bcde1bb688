#include "app/text_cuts.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "convert/cut_count.h"

namespace orvex::app {

convert::CutHook TextCuts::HookFor(const std::string& sourcePath, TConversionKind kind) {
  // The file converted before, if it cut texts, waits for its fate with its group.
  if (inHand_.count > 0) waiting_.push_back(std::exchange(inHand_, {}));
  InHandDropped();
  // One conversion names its cuts record by record, each field of a record
  // once; a cut of an earlier record, or of a field this record named already,
  // is the conversion begun anew (the target was taken meanwhile and the user
  // said to write over it): what the first try cut was never put in place.
  return [this, sourcePath, kind, record = std::int64_t{0},
          named = std::vector<std::size_t>{}](const convert::TextCut& cut) mutable {
    if (cut.record < record || (cut.record == record && std::ranges::find(named, cut.offset) != named.end())) {
      InHandDropped();
      named.clear();
    }
    if (cut.record != record) named.clear();
    record = cut.record;
    named.push_back(cut.offset);
    ++inHand_.count;
    const bool room = listed_ && cuts_.size() + pendingTexts_ < kListedAtMost;
    if (!room && !stream_.cut) return;
    CutText text{sourcePath, kind, cut.record, cut.offset, cut.capacity, std::string(cut.text)};
    if (stream_.cut) stream_.cut(text);
    if (room) {
      inHand_.texts.push_back(std::move(text));
      ++pendingTexts_;
    }
  };
}

void TextCuts::FileEnded(bool placed) {
  if (!waiting_.empty()) {
    FileCuts first = std::move(waiting_.front());
    waiting_.pop_front();
    Ended(std::move(first), placed);
    return;
  }
  Ended(std::exchange(inHand_, {}), placed);
}

void TextCuts::InHandDropped() { Ended(std::exchange(inHand_, {}), false); }

void TextCuts::Ended(FileCuts pending, bool placed) {
  pendingTexts_ -= pending.texts.size();
  if (pending.count == 0) return;
  if (stream_.fileEnded) stream_.fileEnded(placed);
  if (!placed) return;
  ++files_;
  count_ += pending.count;
  cuts_.insert(cuts_.end(), std::make_move_iterator(pending.texts.begin()),
               std::make_move_iterator(pending.texts.end()));
}

std::int64_t TextCutsInFile(const std::string& path, TConversionKind kind) {
  const KindInfo* info = FindKind(kind);
  if (info == nullptr || info->map == nullptr) return 0;
  return convert::CountTextCuts(path, *info->map);
}

}  // namespace orvex::app
