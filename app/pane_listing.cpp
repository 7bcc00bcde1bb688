#include "app/pane_listing.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "app/messages.h"
#include "app/pane_root.h"
#include "fs/io_error.h"

namespace orvex::app {
namespace {

// Compared, not subtracted: times lie anywhere in 64 bits, so a difference may overflow.
int Order(std::int64_t a, std::int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

bool NameBefore(const std::string& a, const std::string& b) { return fs::CompareFileNames(a, b) < 0; }

// Up to this many rows that come or go are told to the view one by one (an
// editor or the view's own state stays); more make the rows anew in one pass,
// since each row told alone shifts every row after it, in the listing and in
// the view's selection.
constexpr std::size_t kRowsOneByOne = 16;

// The root as a full path: no separator at its end, except at a root ("C:\", "/").
std::string FolderOf(const std::string& root) {
  std::string folder = fs::FullPath(root);
#ifdef _WIN32
  // With a drive letter three characters stay: "C:\Data\" loses its separator but "C:\" does not,
  // as "C:" alone means the drive's current directory.
  const std::size_t shortest = folder.size() >= 2 && folder[1] == ':' ? 3 : 1;
#else
  const std::size_t shortest = 1;
#endif
  while (folder.size() > shortest && folder.back() == fs::kSeparator) folder.pop_back();
  return folder;
}

}  // namespace

int ComparePaneItems(const PaneEntry& a, const PaneEntry& b, int sortColumn) {
  int order = 0;
  switch (sortColumn) {
    case kSizeColumn: order = Order(a.size, b.size); break;
    case kTypeColumn: order = fs::CompareFileNames(a.type.value_or(""), b.type.value_or("")); break;
    case kModifiedColumn: order = Order(a.modified, b.modified); break;
    default: break;
  }
  return order != 0 ? order : fs::CompareFileNames(a.name, b.name);
}

PaneListing::PaneListing(TypeNamer typeOf) : typeOf_(std::move(typeOf)) {}

std::string PaneListing::DefaultTypeOf(const std::string& fileName) {
  const std::size_t dot = fileName.rfind('.');
  // A name without a dot, with only a leading one (".profile") or with its last dot at the end
  // ("a.") has no extension here; "a.tar.gz" gives "Plik GZ".
  if (dot == std::string::npos || dot == 0 || dot + 1 == fileName.size()) return "Plik";
  std::string extension = fileName.substr(dot + 1);
  // Only a to z are raised; other bytes pass unchanged, so a multi-byte letter is not broken.
  for (char& c : extension)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return "Plik " + extension;
}

RootChange PaneListing::SetRoot(const std::string& typed) {
  RootAsk asked = AskRoot(typed);
  asked.ask.watch = FolderAsk::Watch::Never;  // the listing alone follows no folder
  FolderRead read = ReadFolder(asked.ask);
  return TakeRoot(asked, read);
}

PaneListing::RootAsk PaneListing::AskRoot(const std::string& typed) const {
  RootAsk asked;
  asked.root = NormalisedRoot(root_, typed);
  asked.sameRoot = !root_.empty() && asked.root == root_;
  if (asked.sameRoot) {
    asked.ask.folder = folder_;
    asked.ask.known = identity_;
    asked.ask.watch = FolderAsk::Watch::StartIfReplaced;
    // A watched folder still the one listed is not read again: its watch brought every change.
    if (watched_) asked.ask.names.emplace();
  } else {
    asked.ask.folder = asked.root.empty() ? std::string() : FolderOf(asked.root);
    asked.ask.watch = FolderAsk::Watch::Start;
  }
  return asked;
}

RootChange PaneListing::TakeRoot(const RootAsk& asked, FolderRead& read) {
  if (asked.sameRoot) {
    if (read.replaced && read.files) {
      identity_ = read.identity;
      Reset(std::move(*read.files));
      return RootChange::NewFolder;
    }
    if (watched_) return RootChange::None;
    TakeListing(read);
    return RootChange::ReadAgain;
  }
  if (!read.files && read.failure.midway)
    throw PaneRootError(messages::ListingBrokeOff(asked.root, fs::WithFullStop(fs::IoErrorText(read.failure.code))));
  if (!read.files) throw PaneRootError(messages::kCannotOpenFolder + asked.root);
  root_ = asked.root;
  folder_ = asked.ask.folder;
  identity_ = read.identity;
  Reset(std::move(*read.files));
  return RootChange::NewFolder;
}

std::string PaneListing::RowPath(int row) const { return fs::JoinPath(folder_, Entry(row).name); }

// The type is asked for once and kept in the row, which a const method can do because `type` is
// mutable. The reference points into the row, so it must not be held across a change to the rows.
const std::string& PaneListing::TypeOf(int row) const {
  const PaneEntry& entry = Entry(row);
  if (!entry.type) entry.type = typeOf_(entry.name);
  return *entry.type;
}

int PaneListing::RowOf(const std::string& name) const {
  if (InNameOrder()) {
    const auto at =
        std::lower_bound(rows_.begin(), rows_.end(), name,
                         [](const PaneEntry& entry, const std::string& n) { return NameBefore(entry.name, n); });
    return at != rows_.end() && at->name == name ? static_cast<int>(at - rows_.begin()) : -1;
  }
  const auto at = std::find_if(rows_.begin(), rows_.end(), [&](const PaneEntry& entry) { return entry.name == name; });
  return at != rows_.end() ? static_cast<int>(at - rows_.begin()) : -1;
}

void PaneListing::SelectAll(bool selected) {
  for (PaneEntry& entry : rows_) entry.selected = selected;
}

std::vector<int> PaneListing::SelectedRows() const {
  std::vector<int> selected;
  for (std::size_t row = 0; row < rows_.size(); ++row)
    if (rows_[row].selected) selected.push_back(static_cast<int>(row));
  return selected;
}

void PaneListing::Reset(std::vector<fs::FileEntry> files) {
  if (observer_ != nullptr) observer_->BeginReset();
  std::sort(files.begin(), files.end(),
            [](const fs::FileEntry& a, const fs::FileEntry& b) { return NameBefore(a.name, b.name); });
  rows_.clear();
  rows_.reserve(files.size());
  for (fs::FileEntry& file : files) rows_.push_back(PaneEntry{std::move(file), false, std::nullopt});
  order_ = {};
  if (observer_ != nullptr) {
    observer_->EndReset();
    observer_->OrderChanged();
  }
}

void PaneListing::PutInNameOrder(std::vector<fs::FileEntry>& files) const {
  const auto before = [](const fs::FileEntry& a, const fs::FileEntry& b) { return NameBefore(a.name, b.name); };
  if (!InNameOrder()) {
    std::sort(files.begin(), files.end(), before);
    return;
  }
  // The files shown already stand in name order in the rows: only the new ones
  // are compared by name (a comparison of names is a call of the system's each
  // on Windows, slow under Wine), sorted among themselves and put in place by halves.
  std::unordered_map<std::string, int> rowOf;
  rowOf.reserve(rows_.size());
  for (int row = 0; row < RowCount(); ++row) rowOf.emplace(Entry(row).name, row);
  std::vector<std::pair<int, fs::FileEntry>> shown;
  std::vector<fs::FileEntry> fresh;
  for (fs::FileEntry& file : files) {
    if (const auto at = rowOf.find(file.name); at != rowOf.end())
      shown.emplace_back(at->second, std::move(file));
    else
      fresh.push_back(std::move(file));
  }
  std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::sort(fresh.begin(), fresh.end(), before);
  // Each new file finds its place by halves among the shown ones, after the place of the one before it.
  files.clear();
  auto from = shown.begin();
  for (fs::FileEntry& file : fresh) {
    const auto at = std::lower_bound(from, shown.end(), file, [&](const auto& entry, const fs::FileEntry& f) {
      return before(entry.second, f);
    });
    for (; from != at; ++from) files.push_back(std::move(from->second));
    files.push_back(std::move(file));
  }
  for (; from != shown.end(); ++from) files.push_back(std::move(from->second));
}

void PaneListing::Remake(std::vector<fs::FileEntry> files) {
  std::unordered_set<std::string> selected;
  for (const PaneEntry& entry : rows_)
    if (entry.selected) selected.insert(entry.name);
  if (observer_ != nullptr) observer_->BeginReset();
  std::vector<PaneEntry> rows;
  rows.reserve(files.size());
  for (fs::FileEntry& file : files) {
    const bool wasSelected = selected.count(file.name) != 0;
    rows.push_back(PaneEntry{std::move(file), wasSelected, std::nullopt});
  }
  rows_ = std::move(rows);
  order_ = {};
  if (observer_ != nullptr) {
    observer_->EndReset();
    observer_->OrderChanged();
  }
}

void PaneListing::Reorder(const std::function<bool(const PaneEntry&, const PaneEntry&)>& before) {
  if (observer_ != nullptr) observer_->BeginReorder();
  std::vector<int> order(rows_.size());
  std::iota(order.begin(), order.end(), 0);
  // Row numbers are sorted, not the rows: whatever the comparison answers, the
  // rows stay a permutation of the files listed.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return before(rows_[static_cast<std::size_t>(a)], rows_[static_cast<std::size_t>(b)]);
  });
  std::vector<PaneEntry> sorted;
  sorted.reserve(rows_.size());
  // This is the inverse of `order`: if `order` is {2, 0, 1}, old row 2 now stands first and
  // `newRowOf` becomes {1, 2, 0}.
  std::vector<int> newRowOf(rows_.size());
  for (std::size_t row = 0; row < order.size(); ++row) {
    sorted.push_back(std::move(rows_[static_cast<std::size_t>(order[row])]));
    newRowOf[static_cast<std::size_t>(order[row])] = static_cast<int>(row);
  }
  rows_ = std::move(sorted);
  if (observer_ != nullptr) observer_->EndReorder(newRowOf);
}

void PaneListing::SortByClick(int column) {
  // The first click on a column sorts upwards, the second downwards, the third upwards again.
  // After a return to name order `clicked` is false, so the next click starts upwards.
  const bool reverse = order_.clicked && order_.column == column;
  const bool descending = reverse && !order_.descending;
  // The comparison reads `type` without naming it, so each row's type is named first; unnamed ones
  // would all compare as empty.
  if (column == kTypeColumn)
    for (int row = 0; row < RowCount(); ++row) TypeOf(row);
  Reorder([&](const PaneEntry& a, const PaneEntry& b) {
    const int order = ComparePaneItems(a, b, column);
    return descending ? order > 0 : order < 0;
  });
  order_ = {column, descending, true};
  if (observer_ != nullptr) observer_->OrderChanged();
}

void PaneListing::BackToNameOrder() {
  if (!order_.clicked && InNameOrder()) return;
  if (!InNameOrder()) Reorder([](const PaneEntry& a, const PaneEntry& b) { return NameBefore(a.name, b.name); });
  order_ = {};
  if (observer_ != nullptr) observer_->OrderChanged();
}

// The rows must already be in name order, or the binary search finds no meaningful place; Apply
// sees to that first.
void PaneListing::Insert(PaneEntry entry) {
  const auto at = std::lower_bound(rows_.begin(), rows_.end(), entry.name,
                                   [](const PaneEntry& e, const std::string& n) { return NameBefore(e.name, n); });
  const int row = static_cast<int>(at - rows_.begin());
  if (observer_ != nullptr) observer_->BeginInsert(row);
  rows_.insert(at, std::move(entry));
  if (observer_ != nullptr) observer_->EndInsert();
}

void PaneListing::RemoveRow(int row) {
  if (observer_ != nullptr) observer_->BeginRemove(row);
  rows_.erase(rows_.begin() + row);
  if (observer_ != nullptr) observer_->EndRemove();
}

void PaneListing::UpdateRow(int row, const fs::FileEntry& file) {
  PaneEntry& entry = rows_[static_cast<std::size_t>(row)];
  // An unchanged file stops here, so a whole reading does not tell the view of rows that look the
  // same.
  if (entry.size == file.size && entry.modified == file.modified) return;
  entry.size = file.size;
  entry.modified = file.modified;
  if (observer_ != nullptr) observer_->RowChanged(row);
}

void PaneListing::Apply(const std::string& name) { TakeEntry(name, fs::FileEntryOf(folder_, name)); }

void PaneListing::TakeEntry(const std::string& name, std::optional<fs::FileEntry> file) {
  // Found under another spelling (a rename that only changed letter case on
  // Windows): the name told of is gone; the file's row goes by its own name.
  if (file && file->name != name) file.reset();
  int row = RowOf(name);
  if (file && row >= 0) {
    // Only its size or time changed: the row stays where it stands.
    UpdateRow(row, *file);
    return;
  }
  if (!file && row < 0) return;
  // A file came or went: the rows are in name order again, as after a reading.
  BackToNameOrder();
  if (file) {
    Insert(PaneEntry{*file, false, std::nullopt});
  } else {
    RemoveRow(RowOf(name));
  }
}

void PaneListing::TakeEntries(FoundEntries entries) {
  if (entries.size() <= kRowsOneByOne) {
    for (auto& [name, file] : entries) TakeEntry(name, std::move(file));
    return;
  }
  // The last word on each name, and the row each name stands in now.
  std::unordered_map<std::string, std::optional<fs::FileEntry>> found;
  for (auto& [name, file] : entries) {
    if (file && file->name != name) file.reset();  // as TakeEntry: the name told of is gone
    found[name] = std::move(file);
  }
  std::unordered_map<std::string, int> rowOf;
  rowOf.reserve(rows_.size());
  for (int row = 0; row < RowCount(); ++row) rowOf.emplace(Entry(row).name, row);
  std::size_t comings = 0, goings = 0;
  for (const auto& [name, file] : found) {
    const bool shown = rowOf.count(name) != 0;
    if (file && !shown) ++comings;
    if (!file && shown) ++goings;
  }
  // Files that only grew keep their rows, as one by one.
  for (const auto& [name, file] : found)
    if (const auto at = rowOf.find(name); file && at != rowOf.end()) UpdateRow(at->second, *file);
  if (comings + goings <= kRowsOneByOne) {
    for (auto& [name, file] : found)
      if (file.has_value() != (rowOf.count(name) != 0)) TakeEntry(name, std::move(file));
    return;
  }
  std::vector<fs::FileEntry> files;
  files.reserve(rows_.size() + comings);
  for (const PaneEntry& entry : rows_)
    if (const auto at = found.find(entry.name); at == found.end() || at->second) files.push_back(entry);
  for (auto& [name, file] : found)
    if (file && rowOf.count(name) == 0) files.push_back(std::move(*file));
  PutInNameOrder(files);
  Remake(std::move(files));
}

void PaneListing::ReadAgain() {
  FolderRead read = ReadFolder(FolderAsk(folder_));
  TakeListing(read);
}

bool PaneListing::TakeListing(FolderRead& read) {
  std::optional<std::vector<fs::FileEntry>>& files = read.files;
  if (!files && read.failure.midway) return false;
  if (!files) files.emplace();  // the folder is gone: no files stand in it
  std::unordered_set<std::string> shown;
  for (const PaneEntry& entry : rows_) shown.insert(entry.name);
  const std::size_t common =
      static_cast<std::size_t>(std::count_if(files->begin(), files->end(),
                                             [&](const fs::FileEntry& f) { return shown.count(f.name) != 0; }));
  const std::size_t comings = files->size() - common, goings = rows_.size() - common;
  if (comings == 0 && goings == 0) {
    // Only sizes or times changed: the rows keep their order (and a sort by column).
    std::unordered_map<std::string, const fs::FileEntry*> byName;
    for (const fs::FileEntry& file : *files) byName.emplace(file.name, &file);
    for (int row = 0; row < RowCount(); ++row) UpdateRow(row, *byName.at(Entry(row).name));
    return true;
  }
  PutInNameOrder(*files);
  if (comings + goings > kRowsOneByOne) {
    Remake(std::move(*files));
    return true;
  }
  BackToNameOrder();
  // Both lists in name order: walk them side by side.
  std::size_t row = 0;
  for (const fs::FileEntry& file : *files) {
    while (row < rows_.size() && NameBefore(rows_[row].name, file.name)) RemoveRow(static_cast<int>(row));
    if (row < rows_.size() && rows_[row].name == file.name) {
      UpdateRow(static_cast<int>(row), file);
    } else {
      if (observer_ != nullptr) observer_->BeginInsert(static_cast<int>(row));
      rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(row), PaneEntry{file, false, std::nullopt});
      if (observer_ != nullptr) observer_->EndInsert();
    }
    ++row;
  }
  while (row < rows_.size()) RemoveRow(static_cast<int>(row));
  return true;
}

int PaneListing::Rename(int row, const std::string& newName) {
  // A copy, because Renamed changes and moves the row that holds the old name.
  const std::string oldName = Entry(row).name;
  const int code = RenameFile(row, newName);
  if (code == 0) Renamed(oldName, newName);
  return code;
}

int PaneListing::RenameFile(int row, const std::string& newName) const {
  const std::string& oldName = Entry(row).name;
  if (newName == oldName) return 0;
  if (!fs::IsOneName(newName)) return fs::kErrorPathNotFound;
  return fs::Rename(fs::JoinPath(folder_, oldName), fs::JoinPath(folder_, newName));
}

PaneListing::EditedName PaneListing::NameEdited(int row, const std::string& newName) const {
  EditedName edited;
  if (row < 0 || row >= RowCount()) return edited;
  edited.from = Entry(row).name;
  edited.to = newName;
  if (newName == edited.from) return edited;
  const int code = RenameFile(row, newName);
  edited.renamed = code == 0;
  if (code == fs::kErrorAlreadyExists)
    edited.refusal = messages::NameTaken(newName);
  else if (code != 0)
    edited.refusal = fs::IoErrorText(code);
  return edited;
}

std::string PaneListing::EditClosed(const EditedName& edited) {
  if (edited.renamed) Renamed(edited.from, edited.to);
  return edited.refusal;
}

void PaneListing::Renamed(const std::string& from, const std::string& to) {
  if (from == to) return;
  const std::optional<fs::FileEntry> file = fs::FileEntryOf(folder_, to);
  // Moving the row needs the old row, the file on disk and no row yet under its name. If one of
  // these fails, both names are settled against the folder instead.
  if (RowOf(from) < 0 || !file || RowOf(file->name) >= 0) {
    // The watch told of the rename first: the rows follow the folder by name.
    Apply(from);
    Apply(to);
    return;
  }
  // The row takes its new name where it stands and then moves to its place in
  // name order, as after a reading: a view is told of a move, so that the
  // selection and the current row go with the file.
  BackToNameOrder();
  const int row = RowOf(from);
  PaneEntry& entry = rows_[static_cast<std::size_t>(row)];
  // From here until Reorder the row may stand out of name order, so RowOf must not be used in
  // between.
  entry.name = file->name;
  entry.size = file->size;
  entry.modified = file->modified;
  // The type was named from the old name, and the extension may have changed; it is asked for
  // again when next needed.
  entry.type.reset();
  if (observer_ != nullptr) observer_->RowChanged(row);
  Reorder([](const PaneEntry& a, const PaneEntry& b) { return NameBefore(a.name, b.name); });
}

}  // namespace orvex::app
