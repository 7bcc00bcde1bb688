#include "app/workbench.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "app/backup_folder_path.h"
#include "app/batch.h"
#include "app/batch_texts.h"
#include "app/folder_in_use.h"
#include "app/cut_list.h"
#include "app/messages.h"
#include "app/window_layout.h"
#include "fs/file_layer.h"
#include "fs/folder_lock.h"
#include "fs/io_error.h"

namespace orvex::app {
namespace {

// The lower-case letter of a capital of the Latin alphabets that program names
// are written in (the ASCII letters, Western European and Central European
// letters such as Ą, Ł and Ż); every other character stays as it is.
char32_t LowerCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  // Latin Extended-A pairs capitals with the small letter after them, an even
  // capital in most of the block and an odd one from Ĺ to Ň and from Ź to Ž.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c % 2 == 0 ? c + 1 : c;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 1 ? c + 1 : c;
  if (c == 0x178) return 0xFF;  // Ÿ
  return c;
}

// The letters that LowerCase changes all lie below U+0180, so only one- and
// two-byte UTF-8 sequences need decoding; every other byte is copied as it stands.
std::string LowerCaseText(const std::string& text) {
  std::string lower;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      lower += static_cast<char>(LowerCase(byte));
    } else if ((byte & 0xE0) == 0xC0 && at + 1 < text.size() &&
               (static_cast<unsigned char>(text[at + 1]) & 0xC0) == 0x80) {
      const char32_t letter = LowerCase(((byte & 0x1Fu) << 6) | (static_cast<unsigned char>(text[++at]) & 0x3Fu));
      lower += static_cast<char>(0xC0 | (letter >> 6));
      lower += static_cast<char>(0x80 | (letter & 0x3F));
    } else {
      lower += static_cast<char>(byte);
    }
  }
  return lower;
}

// The length in bytes of the UTF-8 character that starts `text`.
std::size_t FirstCharacterLength(const std::string& text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return std::min(length, text.size());
}

// The longest path that moving `dataFolder` to `backup` would leave beyond the
// system's limit, under the backup name or in the data folder made anew, where
// the converted files go; empty when every path fits.
std::string PathBeyondTheLimit(const std::string& dataFolder, const std::string& backup) {
  std::string longest;
  const auto check = [&](const std::string& path) {
    if (!fs::PathFits(path) && path.size() > longest.size()) longest = path;
  };
  check(backup);
  for (const std::string& entry : fs::EntriesUnder(dataFolder)) {
    check(fs::JoinPath(backup, entry));
    check(fs::JoinPath(dataFolder, entry));
  }
  return longest;
}

}  // namespace

std::string StandardErrorTitle(const std::string& programFileName) {
  const std::string name = programFileName.substr(0, programFileName.find('.'));
  const std::size_t first = FirstCharacterLength(name);
  return name.substr(0, first) + LowerCaseText(name.substr(first));
}

Workbench::Workbench(WorkbenchView& view, Dialogs& dialogs, BatchProgress* progress)
    : view_(view), dialogs_(dialogs), progress_(progress) {}

Workbench::Workbench(WorkbenchView& view, Dialogs& dialogs, BatchSession& session)
    : view_(view), dialogs_(dialogs), progress_(&session), session_(&session) {}

void Workbench::ShowStandardError(const std::string& text) {
  dialogs_.Message(fs::WithFullStop(text), StandardErrorTitle(view_.ProgramFileName()), Icon::Error, Buttons::Ok);
}

void Workbench::ShowFolderInUse(const FolderInUse& inUse) {
  dialogs_.Message(inUse.what(), kTitleFolderInUse, Icon::Warning, Buttons::Ok);
}

void Workbench::btn_1Click() {
  Guarded([this] { view_.SetDataFolderLabel(view_.SelectedFolder()); });
}

void Workbench::btn_2Click() {
  Guarded([this] {
    const std::string dataFolder = view_.DataFolderLabel();
    if (!DataFolderChosen(dataFolder)) return;
    // A drive's root cannot be renamed: said at once, with the ways that work.
    if (fs::IsVolumeRoot(dataFolder)) {
      dialogs_.Message(messages::DriveRootCannotBeMoved(dataFolder), messages::kTitleInformation, Icon::Information,
                       Buttons::Ok);
      return;
    }
    // Anuluj (or Esc) ends the step with nothing changed.
    const std::optional<std::string> typed =
        dialogs_.InputOrCancel(messages::kBackupCaption, "", dataFolder + messages::kDataFolderBackupSuffix);
    if (!typed) return;
    const std::string backup = BackupPathFromTyped(dataFolder, *typed);
    if (fs::FolderExists(backup)) {
      dialogs_.Message(messages::BackupExists(backup), messages::kTitleError, Icon::Warning, Buttons::Ok);
      return;
    }
    // A move that would leave a file where the system can no longer open it is
    // refused before anything moves.
    if (const std::string tooLong = PathBeyondTheLimit(dataFolder, backup); !tooLong.empty()) {
      dialogs_.Message(messages::PathTooLongAfterMove(backup, tooLong), messages::kTitleError, Icon::Warning,
                       Buttons::Ok);
      return;
    }
    if (dialogs_.Message(messages::ConfirmBackup(backup, dataFolder), messages::kTitleConfirm, Icon::Question,
                         Buttons::YesNo) != Answer::Yes)
      return;
    // No other run converts in the folder while it moves: the lock goes with it.
    std::optional<fs::FolderLock> held;
    try {
      held = HoldFolder(dataFolder);
    } catch (const FolderInUse& inUse) {
      ShowFolderInUse(inUse);
      return;
    }
    held->BeforeFolderRenamed();
    // The data folder is made anew only when its content stands safely under
    // the backup name; the step is all or nothing: when the folder cannot be
    // made, the data moves back, and only when that fails too does it stay
    // under the backup name, where the box says it is.
    std::string failure;
    if (const int code = fs::Rename(dataFolder, backup); code != 0)
      failure = messages::BackupNotMoved(backup, fs::WithFullStop(fs::IoErrorText(code)), dataFolder);
    else if (const int made = fs::CreateFolder(dataFolder); made != 0)
      failure = fs::Rename(backup, dataFolder) == 0
                    ? messages::BackupMovedBack(backup, fs::WithFullStop(fs::IoErrorText(made)), dataFolder)
                    : messages::BackupLeftMoved(backup, fs::WithFullStop(fs::IoErrorText(made)), dataFolder);
    held.reset();  // the step's changes are done
    if (!failure.empty()) {
      dialogs_.Message(failure, messages::kTitleError, Icon::Warning, Buttons::Ok);
      return;
    }
    dialogs_.Message(messages::BackupDone(backup, dataFolder), messages::kTitleInformation, Icon::Information,
                     Buttons::Ok);
    // Each pane's folder answers beside the window's thread; the labels follow once both have.
    view_.SetPaneRoot(Pane::Source, backup, [this, dataFolder](const RootAnswer& source) {
      if (Refused(source)) return;
      view_.SetPaneRoot(Pane::Target, dataFolder, [this](const RootAnswer& target) {
        if (!Refused(target)) ShowRoots();
      });
    });
  });
}

void Workbench::btn_33Click() {
  Guarded([this] {
    const std::string dataFolder = view_.DataFolderLabel();
    if (!DataFolderChosen(dataFolder)) return;
    view_.SetPaneRoot(Pane::Source, dataFolder, [this](const RootAnswer& source) {
      if (Refused(source)) return;
      view_.SetPaneRoot(Pane::Target, view_.PaneRoot(Pane::Source), [this](const RootAnswer& target) {
        if (!Refused(target)) ShowRoots();
      });
    });
  });
}

bool Workbench::Refused(const RootAnswer& answer) {
  if (answer.refusal.empty()) return false;
  ShowStandardError(answer.refusal);
  return true;
}

bool Workbench::DataFolderChosen(const std::string& dataFolder) {
  if (fs::FolderExists(dataFolder)) return true;
  dialogs_.Message(messages::kChooseExistingFolder, messages::kTitleChooseExisting, Icon::Information, Buttons::Ok);
  return false;
}

void Workbench::btn_3Click() {
  Guarded([this] { TypeRoot(messages::kSourceCaption, Pane::Source); });
}

void Workbench::btn_4Click() {
  Guarded([this] { TypeRoot(messages::kTargetCaption, Pane::Target); });
}

void Workbench::TypeRoot(const char* caption, Pane pane) {
  const std::string folder = dialogs_.Input(caption, "", view_.PaneRoot(pane));
  // The folder answers beside the window's thread; refused, the pane keeps its root and rows.
  view_.SetPaneRoot(pane, folder, [this, pane](const RootAnswer& answer) {
    Guarded([&] {
      if (answer.missing) {
        dialogs_.Message(messages::kInvalidFolder, messages::kTitleInvalidFolder, Icon::Warning, Buttons::Ok);
        return;
      }
      if (Refused(answer)) return;
      view_.SetPaneLabel(pane, view_.PaneRoot(pane));
      // The widths a pane proposes for a new folder are wider together than the
      // pane, and would leave only the name in sight.
      LayOutColumns(pane);
    });
  });
}

void Workbench::LayOutColumns(Pane pane) {
  // The size column wide enough for a big file's size whole ("1 572 022 KB").
  // Its heading whole too with the arrow of a sort by size ("Rozmiar", not "Rozm…").
  const layout::LaidOutWidths widths =
      layout::LaidOutColumns(std::max(view_.ColumnWidthFor(messages::SizeInKilobytes(layout::kWidestLikelySize)),
                                      view_.HeadingWidthFor(messages::kSizeHeading)));
  view_.SetColumnWidth(pane, kNameColumn, widths.name);
  view_.SetColumnWidth(pane, kSizeColumn, widths.size);
  view_.SetColumnWidth(pane, kTypeColumn, 0);
}

void Workbench::ShowRoots() {
  view_.SetPaneLabel(Pane::Source, view_.PaneRoot(Pane::Source));
  view_.SetPaneLabel(Pane::Target, view_.PaneRoot(Pane::Target));
  // A pane that took a new root has its proposed column widths again.
  pnl_1Resize();
}

void Workbench::pnl_1Resize() {
  Guarded([this] {
    view_.SetSourceSideWidth(view_.RightPartWidth() / 2);
    LayOutColumns(Pane::Source);
    view_.SetColumnWidth(Pane::Target, kTypeColumn, 0);
    view_.SetColumnWidth(Pane::Target, kNameColumn, view_.ColumnWidth(Pane::Source, kNameColumn));
    view_.SetColumnWidth(Pane::Target, kSizeColumn, view_.ColumnWidth(Pane::Source, kSizeColumn));
  });
}

void Workbench::SortByColumn(Pane pane, int column) {
  SortColumn = column;
  // A column laid out hidden (the type) is shown at its proposed width when
  // the rows are put in its order, so that the order and its arrow are seen.
  if (column >= 0 && column < kPaneColumnCount) {
    const auto sorted = static_cast<PaneColumn>(column);
    if (view_.ColumnWidth(pane, sorted) == 0)
      view_.SetColumnWidth(pane, sorted, layout::kPaneColumns[static_cast<std::size_t>(column)].proposedWidth);
  }
  view_.SortPane(pane, SortColumn);
  // As after a rename: the marked row is seen where the new order put it.
  view_.ShowInSight(pane, SortColumn);
}

void Workbench::lv_1ColumnClick(int column) {
  Guarded([&] { SortByColumn(Pane::Source, column); });
}

void Workbench::lv_2ColumnClick(int column) {
  Guarded([&] { SortByColumn(Pane::Target, column); });
}

void Workbench::ConvertSelected(TConversionKind kind) {
  if (session_ != nullptr && session_->Running()) return;  // a batch inside a batch is refused
  // A target folder removed or moved away since the pane showed it is said
  // so before anything is asked, in the user's words.
  const std::string targetRoot = view_.PaneRoot(Pane::Target);
  if (!fs::FolderExists(targetRoot)) {
    dialogs_.Message(messages::TargetFolderGone(targetRoot), messages::kTitleError, Icon::Warning, Buttons::Ok);
    return;
  }
  // The batch may run beside the window: it takes the selection and the target
  // as they are now (no input reaches the panes while it runs) and touches
  // nothing of the window but through the session and the Dialogs it is given.
  std::vector<std::string> selected;
  const SourceRows& rows = view_.SourceSelection();
  for (int row = 0; row < rows.RowCount(); ++row)
    if (rows.RowSelected(row)) selected.push_back(rows.RowPath(row));
  auto summary = std::make_shared<std::optional<BatchSummary>>();
  // The texts the batch cut: written by the batch, read once it has ended.
  auto cuts = std::make_shared<TextCuts>();
  BatchSession* const session = session_;
  BatchProgress* const progress = progress_;
  const auto batch = [kind, selected = SelectedPaths(std::move(selected)), target = FixedTargetRoot(targetRoot),
                      title = StandardErrorTitle(view_.ProgramFileName()), summary, cuts, session,
                      progress](Dialogs& asked) {
    try {
      *summary = app::ConvertSelected(kind, selected, target, asked, {}, progress, cuts.get());
      // A stopped batch says how far it got, unless the window is closing.
      if ((*summary)->stopped && (session == nullptr || !session->CloseTaken())) {
        const std::string& file = (*summary)->stoppedIn;
        // Every file selected is done, passed over, the one given up, or untouched.
        const int passedOver = selected.RowCount() - (*summary)->untouched - (*summary)->done - (file.empty() ? 0 : 1);
        asked.Message(messages::BatchStopped(file.substr(file.find_last_of(fs::kNameDelimiters) + 1), (*summary)->done,
                                             (*summary)->untouched, passedOver),
                      messages::kTitleStopped, Icon::Information, Buttons::Ok);
      }
    } catch (const FolderInUse& inUse) {
      asked.Message(inUse.what(), kTitleFolderInUse, Icon::Warning, Buttons::Ok);
    } catch (const BatchError& error) {
      asked.Message(error.WindowBox(), title, Icon::Error, Buttons::Ok);
    } catch (const std::exception& error) {
      asked.Message(fs::WithFullStop(error.what()), title, Icon::Error, Buttons::Ok);
    }
  };
  // Once the box has gone: the files passed over without a box of their own.
  const auto after = [this, summary, cuts] {
    // Last, the texts the batch cut, unless the window is closing.
    const bool closing = session_ != nullptr && session_->CloseTaken();
    if (*summary) {
      if (const std::string notice = messages::PassedOverNotice((*summary)->gone, (*summary)->copyFailedUnasked);
          !notice.empty())
        dialogs_.Message(notice, messages::kTitleInformation, Icon::Information, Buttons::Ok);
    }
    if (!closing) OfferCutList(*cuts, dialogs_);
  };
  if (session_ != nullptr) {
    session_->Run(dialogs_, batch, after);
  } else {
    batch(dialogs_);
    after();
  }
}

bool Workbench::Click(std::string_view button) {
  static constexpr struct {
    const char* button;
    void (Workbench::*handler)();
  } kSteps[] = {
      {"btn_1", &Workbench::btn_1Click}, {"btn_2", &Workbench::btn_2Click}, {"btn_33", &Workbench::btn_33Click},
      {"btn_3", &Workbench::btn_3Click}, {"btn_4", &Workbench::btn_4Click},
  };
  for (const auto& step : kSteps)
    if (button == step.button) {
      (this->*step.handler)();
      return true;
    }
  for (const layout::ActionPlace& action : layout::kActionGrid)
    if (button == action.button) {
      ConvertSelected(action.kind);
      return true;
    }
  return false;
}

}  // namespace orvex::app
