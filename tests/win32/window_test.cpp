// The Windows window, driven in-process as a user drives it: the real controls
// get the messages that clicks and keys send (TVM_SELECTITEM, BM_CLICK,
// LVM_SETITEMSTATE, a heading's HDN_ITEMCLICK), the boxes are answered by a
// script (and once by a real box), and the tests check the files on disk and
// what the panes show. Every wait is on the window's state, pumping messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <string>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "app/asking_window.h"
#include "app/batch_texts.h"
#include "app/kinds.h"
#include "app/messages.h"
#include "app/pane_texts.h"
#include "app/window_layout.h"
#include "win32/dialogs.h"
#include "win32/win32_api.h"
// After the Windows headers: the save dialog's messages and control numbers.
#include <commdlg.h>
#include <dlgs.h>
#include <knownfolders.h>
#include "win32/main_window.h"
#include "win32/resource_ids.h"
#include "win32/text.h"
#include "fs/file_layer.h"
#include "fs/folder_watch.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/held_folders.h"
#include "tests/support/cut_address_file.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_folder.h"

namespace orvex::win32 {
namespace {

using app::Pane;
using testing::Bytes;
using testing::Pattern;
using testing::ReadBytes;
using testing::ScriptedDialogs;
using testing::TempFolder;
using testing::WriteBytes;

constexpr std::size_t kAdresyRecord = 685;
constexpr std::size_t kAdresyTarget = 557;

// Pumps the thread's messages until `done` holds; false after 30 seconds.
// `taken`, when given, sees each message first, as the program's loop lets the
// window see it (Tfrm_Main::PreTranslate), and true keeps it from its window.
bool WaitFor(const std::function<bool()>& done, const std::function<bool(MSG&)>& taken = {}) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (taken && taken(message)) continue;
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
  return true;
}

// Ctrl held down or let go, as the thread's keyboard state tells the panes
// (GetKeyState), without a real key.
void HoldControl(bool down) {
  std::array<BYTE, 256> keys{};
  ::GetKeyboardState(keys.data());
  keys[VK_CONTROL] = down ? 0x80 : 0;
  ::SetKeyboardState(keys.data());
}

std::wstring TreeItemText(HWND tree, HTREEITEM item) {
  wchar_t text[MAX_PATH] = {};
  TVITEMW entry{};
  entry.mask = TVIF_TEXT;
  entry.hItem = item;
  entry.pszText = text;
  entry.cchTextMax = MAX_PATH;
  TreeView_GetItem(tree, &entry);
  return std::wstring(text);
}

// The texts of the folders that the tree shows under `node`, in their order.
std::vector<std::wstring> ChildTexts(HWND tree, HTREEITEM node) {
  std::vector<std::wstring> names;
  for (HTREEITEM child = TreeView_GetChild(tree, node); child != nullptr; child = TreeView_GetNextSibling(tree, child))
    names.push_back(TreeItemText(tree, child));
  return names;
}

int ClientWidth(HWND control) {
  RECT client{};
  ::GetClientRect(control, &client);
  return static_cast<int>(client.right);
}

// How far `text` reaches when drawn on one line in `control`'s font: the last
// column of pixels it inks (a letter's accent may reach past its advance).
int DrawnWidth(HWND control, const std::wstring& text) {
  const HDC screen = ::GetDC(control);
  const HDC dc = ::CreateCompatibleDC(screen);
  const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 2000, 40);
  ::ReleaseDC(control, screen);
  const HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
  const HGDIOBJ oldFont = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)));
  RECT all{0, 0, 2000, 40};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::SetBkMode(dc, TRANSPARENT);
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &all, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  int right = 0;
  for (int x = 0; x < 2000; ++x)
    for (int y = 0; y < 40; ++y)
      if (::GetPixel(dc, x, y) != RGB(255, 255, 255)) right = x + 1;
  ::SelectObject(dc, oldFont);
  ::SelectObject(dc, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return right;
}

// The lines of a box's text.
std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find(L'\n', from)) != std::wstring::npos; from = end + 1)
    lines.push_back(text.substr(from, end - from - (end > from && text[end - 1] == L'\r' ? 1 : 0)));
  lines.push_back(text.substr(from));
  return lines;
}

// The laid-out name and size: the rule of app/window_layout.h over the
// window's width of the widest likely size, or of the size's heading with its sort arrow.
app::layout::LaidOutWidths LaidOut(const Tfrm_Main& window) {
  return app::layout::LaidOutColumns(
      std::max(window.ColumnWidthFor(app::messages::SizeInKilobytes(app::layout::kWidestLikelySize)),
               window.HeadingWidthFor(app::messages::kSizeHeading)));
}

// What a reference conversion of one file writes: the core's converter, called directly.
Bytes Converted(const TempFolder& folder, const std::string& name, app::TConversionKind kind) {
  TempFolder reference;
  app::FindKind(kind)->convert(name, folder.dir(), reference.dir(), {}, {}, fs::TargetName::Unknown);
  return ReadBytes(reference / name);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(dialogs); }

  void Open(app::Dialogs& boxes) {
    window.reset();
    window = std::make_unique<Tfrm_Main>(boxes);
    // A loaded machine can take longer than the window's few seconds to list a
    // folder under Wine; the tests wait for every folder they open in the tree.
    window->Tree().SetWait(std::chrono::minutes(2));
    window->Show(SW_SHOW);
  }

  HWND Control(ControlId id) const { return window->Control(id); }
  // A click on a button; a batch that it starts beside the window is waited for.
  void Click(ControlId id) {
    ::SendMessageW(Control(id), BM_CLICK, 0, 0);
    WaitForTheBatch();
  }
  // The batch runs beside the window: the window's loop runs until it has ended.
  void WaitForTheBatch() {
    EXPECT_TRUE(WaitFor([&] { return !window->Progress().Running(); },
                        [&](MSG& message) { return window != nullptr && window->PreTranslate(message); }));
  }
  std::wstring Text(ControlId id) const { return WindowText(Control(id)); }

  // Selects a folder in the tree, as a click on it does.
  void ChooseInTree(const std::string& path) {
    // A folder whose reading outlasted the window's wait at its start shows as
    // unavailable until that reading ends; the reveal is tried again until then.
    HTREEITEM node = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (node = window->Tree().Reveal(path)) != nullptr; })) << path;
    ::SendMessageW(Control(tv_1), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node));
  }

  std::vector<std::wstring> Rows(Pane pane) {
    std::vector<std::wstring> rows;
    FilePane& shown = window->PaneOf(pane);
    for (int row = 0; row < shown.RowCount(); ++row) rows.push_back(shown.RowName(row));
    return rows;
  }

  std::vector<std::wstring> SelectedRows(Pane pane) {
    std::vector<std::wstring> rows;
    FilePane& shown = window->PaneOf(pane);
    for (int row = 0; row < shown.RowCount(); ++row)
      if (shown.RowSelected(row)) rows.push_back(shown.RowName(row));
    return rows;
  }

  void Select(Pane pane, const std::wstring& name, bool selected = true) {
    const std::vector<std::wstring> rows = Rows(pane);
    const auto at = std::find(rows.begin(), rows.end(), name);
    ASSERT_NE(at, rows.end());
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = selected ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    ::SendMessageW(window->PaneOf(pane).Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(at - rows.begin()),
                   reinterpret_cast<LPARAM>(&state));
  }

  // A click on a pane's column heading, as its header control reports it.
  void ClickHeading(Pane pane, int column) {
    const HWND list = window->PaneOf(pane).Handle();
    NMHEADERW click{};
    click.hdr.hwndFrom = ListView_GetHeader(list);
    click.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(click.hdr.hwndFrom));
    click.hdr.code = HDN_ITEMCLICKW;
    click.iItem = column;
    ::SendMessageW(list, WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
  }

  // A key pressed while `target` has the focus, through the window's message loop.
  bool Press(HWND target, WPARAM key) { return Deliver({target, WM_KEYDOWN, key, 0, 0, {}}); }

  // A keyboard message through the window's message loop; true when the window took it.
  bool Deliver(MSG message) {
    if (window->PreTranslate(message)) return true;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
    return false;
  }

  TempFolder folder;  // outlives the window, which watches folders in it
  ScriptedDialogs dialogs;
  std::unique_ptr<Tfrm_Main> window;
};

TEST_F(WindowTest, OpensWithTheStartTextsAndBothPanesAtDriveC) {
  EXPECT_EQ(Text(lbl_Dir), L"<<nie wybrano katalogu>>");
  EXPECT_EQ(Text(lbl_FilesIn), L"c:\\");
  EXPECT_EQ(Text(lbl_FilesOUT), L"c:\\");
  EXPECT_EQ(window->PaneRoot(Pane::Source), "C:\\");
  EXPECT_EQ(window->PaneRoot(Pane::Target), "C:\\");
  EXPECT_EQ(Text(btn_3), L"zmień katalog Ż&RÓDŁOWY");
  EXPECT_EQ(Text(btn_Adresy), L">> &ADRESY >>");
  // pnl_1Resize has run: the source side is half of the right part, the name
  // and the size laid out (the size for the widest likely one), the type hidden.
  const app::layout::LaidOutWidths laidOut = LaidOut(*window);
  EXPECT_EQ(window->ColumnWidth(Pane::Source, app::kNameColumn), laidOut.name);
  EXPECT_EQ(window->ColumnWidth(Pane::Target, app::kSizeColumn), laidOut.size);
  EXPECT_EQ(window->ColumnWidth(Pane::Target, app::kTypeColumn), 0);
  // The widest likely size shows whole in the list view's cell, with its margins.
  const std::wstring widest = Wide(app::messages::SizeInKilobytes(app::layout::kWidestLikelySize));
  EXPECT_LE(ListView_GetStringWidth(window->PaneOf(Pane::Source).Handle(), widest.c_str()) + 12,
            window->ColumnWidth(Pane::Source, app::kSizeColumn));
  RECT client{}, source{};
  ::GetClientRect(window->Handle(), &client);
  ::GetWindowRect(Control(lv_1), &source);
  EXPECT_EQ(source.right - source.left, window->RightPartWidth() / 2);
}

// The window opens centred inside the screen's work area, at the layout's client
// size where it fits, and never smaller than its controls need.
TEST_F(WindowTest, OpensInsideTheWorkAreaAtTheLayoutsSize) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(window->Handle(), MONITOR_DEFAULTTOPRIMARY), &monitor);
  RECT frame{}, client{};
  ::GetWindowRect(window->Handle(), &frame);
  ::GetClientRect(window->Handle(), &client);
  const RECT& work = monitor.rcWork;
  EXPECT_GE(frame.left, work.left);
  EXPECT_GE(frame.top, work.top);
  EXPECT_LE(frame.right, work.right);
  EXPECT_LE(frame.bottom, work.bottom);
  if (work.right - work.left >= 900 && work.bottom - work.top >= 720) {
    EXPECT_EQ(client.right, 806);
    EXPECT_EQ(client.bottom, 627);
  }
  MINMAXINFO limits{};
  ::SendMessageW(window->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_GE(limits.ptMinTrackSize.x, 2 * 176);  // the two columns of action buttons
}

// Choose, confirm, 3a, select two files, convert: the converted files appear in
// the target pane by themselves, through the folder watch.
TEST_F(WindowTest, TakesADataFolderThroughStep3aAndConvertsTwoFiles) {
  const std::string data = folder / "DANE";
  ASSERT_TRUE(::CreateDirectoryA(data.c_str(), nullptr));
  WriteBytes(data + "\\ADRESY.DAT", Pattern(3 * kAdresyRecord, 1));
  WriteBytes(data + "\\KLIENCI ŁÓDŹ.DAT", Pattern(2 * kAdresyRecord, 2));
  WriteBytes(data + "\\INNE.DAT", Pattern(100, 3));

  ChooseInTree(data);
  Click(btn_1);
  ASSERT_EQ(::CompareStringOrdinal(Text(lbl_Dir).c_str(), -1, Wide(data).c_str(), -1, TRUE), CSTR_EQUAL);
  const std::string chosen = Narrow(Text(lbl_Dir));

  Click(btn_2);
  ASSERT_EQ(dialogs.inputCaptions, std::vector<std::string>{"Podaj nazwę nowego folderu"});
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].title, "Potwierdzenie");
  EXPECT_EQ(dialogs.shown[1].title, "Informacja");
  const std::string backup = chosen + ".210";
  EXPECT_EQ(window->PaneRoot(Pane::Source), backup);
  EXPECT_EQ(window->PaneRoot(Pane::Target), chosen);
  EXPECT_EQ(Narrow(Text(lbl_FilesIn)), backup);
  EXPECT_EQ(Narrow(Text(lbl_FilesOUT)), chosen);
  EXPECT_EQ(Rows(Pane::Source), (std::vector<std::wstring>{L"ADRESY.DAT", L"INNE.DAT", L"KLIENCI ŁÓDŹ.DAT"}));
  EXPECT_TRUE(SelectedRows(Pane::Source).empty());
  EXPECT_TRUE(Rows(Pane::Target).empty());

  Select(Pane::Source, L"ADRESY.DAT");
  Select(Pane::Source, L"KLIENCI ŁÓDŹ.DAT");
  dialogs.shown.clear();
  Click(btn_Adresy);
  // No question; the box of the patterned texts the batch cut.
  ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.shown.front();
  EXPECT_EQ(dialogs.shown[0].title, "Obcięte teksty");
  ASSERT_TRUE(WaitFor([&] { return Rows(Pane::Target).size() == 2; }));
  EXPECT_EQ(Rows(Pane::Target), (std::vector<std::wstring>{L"ADRESY.DAT", L"KLIENCI ŁÓDŹ.DAT"}));

  TempFolder backupCopy;
  for (const char* name : {"ADRESY.DAT", "KLIENCI ŁÓDŹ.DAT"}) {
    const Bytes converted = ReadBytes(chosen + "\\" + name);
    EXPECT_EQ(converted.size() % kAdresyTarget, 0u);
    WriteBytes(backupCopy / name, ReadBytes(backup + "\\" + name));
    EXPECT_EQ(converted, Converted(backupCopy, name, app::ckAdresy)) << name;
  }
  EXPECT_FALSE(testing::Exists(chosen + "\\INNE.DAT"));
}

// Step 3b and then 3a on the same folder: the target pane keeps its root string,
// but the folder there is the new, empty one, and that is the one it lists and watches.
TEST_F(WindowTest, AfterStep3bAndStep3aTheTargetPaneFollowsTheNewDataFolder) {
  const std::string data = folder / "DANE";
  ASSERT_TRUE(::CreateDirectoryA(data.c_str(), nullptr));
  WriteBytes(data + "\\ADRESY.DAT", Pattern(kAdresyRecord, 1));
  window->SetDataFolderLabel(data);
  Click(btn_33);
  ASSERT_EQ(Rows(Pane::Target), std::vector<std::wstring>{L"ADRESY.DAT"});
  Click(btn_2);
  ASSERT_EQ(window->PaneRoot(Pane::Target), data);
  EXPECT_TRUE(Rows(Pane::Target).empty());

  Select(Pane::Source, L"ADRESY.DAT");
  Click(btn_Adresy);
  ASSERT_TRUE(WaitFor([&] { return Rows(Pane::Target).size() == 1; }));
  EXPECT_EQ(fs::EntrySize(data + "\\ADRESY.DAT"), static_cast<std::int64_t>(kAdresyTarget));
}

// A data folder on a server, named by its UNC path (\\serwer\udział\DANE): step 3a
// moves it to its backup on the share and makes it anew, the panes list both,
// and the converted files appear there. Under Wine the share is a folder of the
// prefix (dosdevices/unc/...), which scripts/test-windows makes and names.
TEST_F(WindowTest, AUncDataFolderGoesThroughStep3aAndConverts) {
  wchar_t share[MAX_PATH] = {};
  if (::GetEnvironmentVariableW(L"ORVEX_TEST_UNC_SHARE", share, MAX_PATH) == 0)
    GTEST_SKIP() << "no share named in ORVEX_TEST_UNC_SHARE";
  ASSERT_TRUE(fs::FolderExists(Narrow(share))) << Narrow(share);
  const std::string data = Narrow(share) + "\\DANE " + std::to_string(::GetTickCount64());
  ASSERT_TRUE(::CreateDirectoryW(Wide(data).c_str(), nullptr));
  const Bytes source = Pattern(3 * kAdresyRecord, 4);
  WriteBytes(data + "\\ADRESY.DAT", source);
  window->SetDataFolderLabel(data);
  Click(btn_2);
  ASSERT_EQ(dialogs.shown.size(), 2u) << dialogs.shown.front();
  EXPECT_EQ(dialogs.shown[1].title, "Informacja");
  EXPECT_EQ(window->PaneRoot(Pane::Source), data + ".210");
  EXPECT_EQ(window->PaneRoot(Pane::Target), data);
  ASSERT_EQ(Rows(Pane::Source), std::vector<std::wstring>{L"ADRESY.DAT"});
  Select(Pane::Source, L"ADRESY.DAT");
  dialogs.shown.clear();
  Click(btn_Adresy);
  // No question; the box of the patterned texts the batch cut.
  ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.shown.front();
  EXPECT_EQ(dialogs.shown[0].title, "Obcięte teksty");
  ::SendMessageW(window->PaneOf(Pane::Target).Handle(), WM_KEYDOWN, VK_F5, 0);  // a share may not be watched
  ASSERT_TRUE(WaitFor([&] { return Rows(Pane::Target).size() == 1; }));
  TempFolder reference;
  WriteBytes(reference / "ADRESY.DAT", source);
  EXPECT_EQ(ReadBytes(data + "\\ADRESY.DAT"), Converted(reference, "ADRESY.DAT", app::ckAdresy));
  EXPECT_EQ(ReadBytes(data + ".210\\ADRESY.DAT"), source);
}

// A folder whose reading gives no answer (a network drive whose server is
// gone): once late it shows as unavailable, the window answering meanwhile,
// and no second reading starts while the first hangs. Once the reading is let
// go, its folders come by themselves.
TEST_F(WindowTest, AFolderThatGivesNoAnswerShowsAsUnavailable) {
  const std::string parent = folder / "SERWER";
  ASSERT_TRUE(::CreateDirectoryA(parent.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA((parent + "\\DANE").c_str(), nullptr));
  ChooseInTree(parent);
  const HWND tree = Control(tv_1);
  const HTREEITEM node = TreeView_GetSelection(tree);
  const auto textOf = [&](HTREEITEM item) { return TreeItemText(tree, item); };
  const auto children = [&] { return ChildTexts(tree, node); };
  const auto openAgain = [&] {
    TreeView_Expand(tree, node, TVE_COLLAPSE);
    ::SendMessageW(tree, WM_KEYDOWN, VK_RIGHT, 0);  // the key that expands the selected folder
  };

  const std::shared_ptr<void> gate(::CreateEventW(nullptr, TRUE, FALSE, nullptr), ::CloseHandle);
  const auto readings = std::make_shared<std::atomic<int>>(0);
  window->Tree().SetReader(
      [gate, readings](PCIDLIST_ABSOLUTE at) {
        ++*readings;
        ::WaitForSingleObject(gate.get(), INFINITE);
        return ShellSubFolders(at, ::SHGetDesktopFolder);
      },
      app::kFolderAnswerWait);
  // Another program asks the window something while the reading hangs.
  std::atomic<bool> answered = false;
  // Joined however the test ends (a failed assertion, an exception from the window).
  std::jthread asker([&] {
    ::Sleep(300);
    DWORD_PTR result = 0;
    answered = ::SendMessageTimeoutW(window->Handle(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) != 0;
  });
  openAgain();
  EXPECT_TRUE(WaitFor([&] { return !asker.joinable() || answered; }));
  asker.join();
  EXPECT_TRUE(answered);
  EXPECT_TRUE(WaitFor([&] { return textOf(node) == L"SERWER (niedostępny)"; })) << Narrow(textOf(node));
  EXPECT_TRUE(children().empty());
  openAgain();
  EXPECT_EQ(*readings, 1);
  EXPECT_EQ(textOf(node), L"SERWER (niedostępny)");

  // The folder answers: its folders come without opening it again.
  ::SetEvent(gate.get());
  ASSERT_TRUE(WaitFor([&] { return !children().empty(); }));
  EXPECT_EQ(children(), std::vector<std::wstring>{L"DANE"});
  EXPECT_EQ(textOf(node), L"SERWER");
  EXPECT_EQ(*readings, 1);
}

// A real box: the input box and question C, answered by their buttons. The
// question has the Polish buttons; "Nie" leaves the data folder as it was.
TEST_F(WindowTest, RealBoxesHavePolishButtonsAndNoLeavesTheFolder) {
  Win32Dialogs real;
  Open(real);
  real.SetOwner(window->Handle());
  const std::string data = folder / "DANE";
  ASSERT_TRUE(::CreateDirectoryA(data.c_str(), nullptr));
  window->SetDataFolderLabel(data);

  struct Seen {
    std::vector<std::wstring> titles;
    std::wstring yes, no;
  };
  static Seen seen;
  seen = {};
  // Answers each box as it comes up: OK in the input box, "Nie" in the question.
  const UINT_PTR answering = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    const HWND box = ::GetActiveWindow();
    wchar_t className[16] = {};
    if (box == nullptr || !::GetClassNameW(box, className, 16) || ::lstrcmpW(className, L"#32770") != 0) return;
    seen.titles.push_back(WindowText(box));
    if (const HWND input = ::GetDlgItem(box, IDC_INPUT_TEXT); input != nullptr) {
      ::SendMessageW(::GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    } else if (const HWND no = ::GetDlgItem(box, IDNO); no != nullptr) {
      seen.yes = WindowText(::GetDlgItem(box, IDYES));
      seen.no = WindowText(no);
      ::SendMessageW(no, BM_CLICK, 0, 0);
    } else {
      ::SendMessageW(::GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    }
  });
  Click(btn_2);
  ::KillTimer(nullptr, answering);

  EXPECT_EQ(seen.titles, (std::vector<std::wstring>{L"Podaj nazwę nowego folderu", L"Potwierdzenie"}));
  EXPECT_EQ(seen.yes, L"&Tak");  // Alt+T
  EXPECT_EQ(seen.no, L"&Nie");   // Alt+N
  EXPECT_TRUE(testing::Exists(data));
  EXPECT_FALSE(testing::Exists(data + ".210"));
  EXPECT_TRUE(::IsWindowEnabled(window->Handle()));
}

// Another run converts in the data folder (another window, the command line,
// another computer on the share): step 3a's real box says who, and nothing moves.
TEST_F(WindowTest, AFolderInUseElsewhereShowsItsBoxAndNothingMoves) {
  Win32Dialogs real;
  Open(real);
  real.SetOwner(window->Handle());
  const std::string data = folder / "DANE";
  ASSERT_TRUE(::CreateDirectoryA(data.c_str(), nullptr));
  window->SetDataFolderLabel(data);
  const testing::ForeignLock other(data, testing::OtherComputersRun());
  ASSERT_TRUE(other.Held());

  struct Seen {
    std::vector<std::wstring> titles;
    std::wstring text;
  };
  static Seen seen;
  seen = {};
  // OK in the input box, "Tak" in the question, OK in the last box.
  const UINT_PTR answering = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    const HWND box = ::GetActiveWindow();
    wchar_t className[16] = {};
    if (box == nullptr || !::GetClassNameW(box, className, 16) || ::lstrcmpW(className, L"#32770") != 0) return;
    seen.titles.push_back(WindowText(box));
    if (const HWND yes = ::GetDlgItem(box, IDYES); yes != nullptr) {
      ::SendMessageW(yes, BM_CLICK, 0, 0);
    } else {
      if (::GetDlgItem(box, IDC_INPUT_TEXT) == nullptr) seen.text = WindowText(::GetDlgItem(box, 0xFFFF));
      ::SendMessageW(::GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    }
  });
  Click(btn_2);
  ::KillTimer(nullptr, answering);

  EXPECT_EQ(seen.titles,
            (std::vector<std::wstring>{L"Podaj nazwę nowego folderu", L"Potwierdzenie", L"Folder zajęty"}));
  EXPECT_NE(seen.text.find(L" jest teraz zmieniany przez inny program: orvex-workbench.exe (4711), użytkownik jan, "
                           L"komputer BIURO-2, od "),
            std::wstring::npos);
  EXPECT_FALSE(testing::Exists(data + ".210"));
  EXPECT_TRUE(::IsWindowEnabled(window->Handle()));
}

// Anuluj, or Esc, in the real input box of step 3a ends the step: no question
// follows, and the data folder stays as it was.
TEST_F(WindowTest, AnulujOrEscInTheInputBoxEndsStep3a) {
  Win32Dialogs real;
  Open(real);
  real.SetOwner(window->Handle());
  const std::string data = folder / "DANE";
  ASSERT_TRUE(::CreateDirectoryA(data.c_str(), nullptr));
  WriteBytes(data + "\\ADRESY.DAT", Pattern(kAdresyRecord, 1));
  window->SetDataFolderLabel(data);

  struct Seen {
    bool escape = false;
    std::vector<std::wstring> titles;
    std::wstring cancel;
  };
  static Seen seen;
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Esc" : "Anuluj");
    seen = {};
    seen.escape = escape;
    // Cancels the input box; any later box (there should be none) is answered No or OK.
    const UINT_PTR answering = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
      const HWND box = ::GetActiveWindow();
      wchar_t className[16] = {};
      if (box == nullptr || !::GetClassNameW(box, className, 16) || ::lstrcmpW(className, L"#32770") != 0) return;
      seen.titles.push_back(WindowText(box));
      if (const HWND input = ::GetDlgItem(box, IDC_INPUT_TEXT); input != nullptr) {
        seen.cancel = WindowText(::GetDlgItem(box, IDCANCEL));
        if (seen.escape) {
          ::PostMessageW(input, WM_KEYDOWN, VK_ESCAPE, 0);
          ::PostMessageW(input, WM_KEYUP, VK_ESCAPE, 0);
        } else {
          ::SendMessageW(::GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
        }
      } else if (const HWND no = ::GetDlgItem(box, IDNO); no != nullptr) {
        ::SendMessageW(no, BM_CLICK, 0, 0);
      } else {
        ::SendMessageW(::GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
      }
    });
    Click(btn_2);
    ::KillTimer(nullptr, answering);

    EXPECT_EQ(seen.titles, std::vector<std::wstring>{L"Podaj nazwę nowego folderu"});
    EXPECT_EQ(seen.cancel, L"&Anuluj");  // Alt+A
    EXPECT_TRUE(testing::Exists(data + "\\ADRESY.DAT"));
    EXPECT_FALSE(testing::Exists(data + ".210"));
  }
}

// The overwrite question as a real task dialog: its check box "for all" and
// Tak answer every file of the batch, so one question is asked for three files.
TEST_F(WindowTest, OneAnswerForAllOverwritesEveryFileOfTheBatch) {
  Win32Dialogs real;
  Open(real);
  real.SetOwner(window->Handle());
  const std::string source = folder / "SOURCE", target = folder / "TARGET";
  ASSERT_TRUE(::CreateDirectoryA(source.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA(target.c_str(), nullptr));
  const std::vector<std::string> names{"A1.DAT", "A2.DAT", "A3.DAT"};
  for (const std::string& name : names) {
    WriteBytes(source + "\\" + name, Pattern(2 * kAdresyRecord, 6));
    WriteBytes(target + "\\" + name, Pattern(3, 6));
  }
  window->SetPaneRoot(Pane::Source, source);
  window->SetPaneRoot(Pane::Target, target);
  for (const std::string& name : names) Select(Pane::Source, Wide(name));

  struct Seen {
    int questions = 0;
    int cutBoxes = 0;  // the patterned texts the batch cut, told at its end
    std::wstring title, forAll;
    bool clearOfStop = false;
  };
  static Seen seen;
  static ProgressBox* progress;
  seen = {};
  progress = &window->Progress();
  progress->SetShowAfter(0);  // the box is up before the first question
  const UINT_PTR answering = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    const HWND box = ::GetActiveWindow();
    wchar_t className[16] = {};
    if (box == nullptr || box == progress->Box() || !::GetClassNameW(box, className, 16) ||
        ::lstrcmpW(className, L"#32770") != 0)
      return;
    if (WindowText(box) == L"Obcięte teksty") {
      ++seen.cutBoxes;
      ::SendMessageW(box, TDM_CLICK_BUTTON, IDOK, 0);
      return;
    }
    ++seen.questions;
    seen.title = WindowText(box);
    // The question opens beside the progress box, never over Przerwij.
    RECT question{}, stop{}, both{};
    ::GetWindowRect(box, &question);
    ::GetWindowRect(progress->Box(), &stop);
    seen.clearOfStop = progress->Box() != nullptr && !::IntersectRect(&both, &question, &stop);
    ::EnumChildWindows(
        box,
        [](HWND child, LPARAM) -> BOOL {
          const std::wstring text = WindowText(child);
          if (text.find(L"Zastosuj") == 0) seen.forAll = text;
          return TRUE;
        },
        0);
    ::SendMessageW(box, TDM_CLICK_VERIFICATION, TRUE, FALSE);
    ::SendMessageW(box, TDM_CLICK_BUTTON, IDYES, 0);
  });
  Click(btn_Adresy);
  ::KillTimer(nullptr, answering);

  EXPECT_EQ(seen.questions, 1);
  EXPECT_EQ(seen.cutBoxes, 1);
  EXPECT_TRUE(seen.clearOfStop);
  EXPECT_EQ(seen.title, L"Pytanie zasadnicze");
  EXPECT_EQ(seen.forAll, L"Zastosuj do wszystkich pozostałych plików");
  for (const std::string& name : names)
    EXPECT_EQ(fs::EntrySize(target + "\\" + name), static_cast<std::int64_t>(2 * kAdresyTarget)) << name;
  EXPECT_TRUE(::IsWindowEnabled(window->Handle()));
}

// A question of the batch opens without a loop of its own: the program's loop
// (here the test's, through PreTranslate) gets the box's messages and hands it
// its keys, runs the window's posted work while the box is open (a progress
// update is drawn), and the main window takes no input until the box goes.
// The keys answer as the task dialog's did: Enter its default Tak, Alt+N Nie,
// Escape Nie, Space on "for all" and Enter Tak for every file.
TEST_F(WindowTest, AQuestionOfTheBatchLeavesTheWindowsLoopRunningAndTakesItsKeys) {
  Win32Dialogs real;
  Open(real);
  real.SetOwner(window->Handle());
  const std::string source = folder / "SOURCE";
  ASSERT_TRUE(::CreateDirectoryA(source.c_str(), nullptr));
  const std::vector<std::string> names{"A1.DAT", "A2.DAT"};
  for (const std::string& name : names) WriteBytes(source + "\\" + name, Pattern(2 * kAdresyRecord, 6));
  window->SetPaneRoot(Pane::Source, source);

  enum class Keys { Enter, AltN, Escape, ForAllThenEnter };
  struct Seen {
    Keys keys = Keys::Enter;
    HWND question = nullptr;
    int questions = 0, boxMessagesInTheLoop = 0;
    bool posted = false, drawn = false, mainDisabled = true, pressed = false;
  };
  static Seen seen;
  static ProgressBox* progress;
  static HWND main;
  progress = &window->Progress();
  main = window->Handle();
  progress->SetShowAfter(0);
  const struct Case {
    Keys keys;
    int questions;
    bool writtenOver;
  } cases[] = {
      {Keys::Enter, 2, true}, {Keys::AltN, 2, false}, {Keys::Escape, 2, false}, {Keys::ForAllThenEnter, 1, true}};
  int run = 0;
  for (const Case& test : cases) {
    SCOPED_TRACE(static_cast<int>(test.keys));
    const std::string target = folder / ("TARGET" + std::to_string(++run));
    ASSERT_TRUE(::CreateDirectoryA(target.c_str(), nullptr));
    for (const std::string& name : names) WriteBytes(target + "\\" + name, Pattern(3, 6));
    window->SetPaneRoot(Pane::Target, target);
    for (const std::string& name : names) Select(Pane::Source, Wide(name));
    seen = {};
    seen.keys = test.keys;
    const UINT_PTR answering = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
      const HWND box = ::GetActiveWindow();
      wchar_t className[16] = {};
      if (box == nullptr || box == progress->Box() || box == main || !::GetClassNameW(box, className, 16) ||
          ::lstrcmpW(className, L"#32770") != 0)
        return;
      if (WindowText(box) == L"Obcięte teksty") {  // the patterned texts the batch cut, told at its end
        ::SendMessageW(box, TDM_CLICK_BUTTON, IDOK, 0);
        return;
      }
      if (box != seen.question) {
        seen.question = box;
        seen.pressed = false;
        ++seen.questions;
        seen.mainDisabled = seen.mainDisabled && !::IsWindowEnabled(main);
        // Work posted to the window while the question is open: a drawing of the progress, as the batch posts it.
        seen.posted =
            ::PostMessageW(main, ProgressBox::kBatchCall, 0, reinterpret_cast<LPARAM>(new std::function<void()>([] {
                             app::ProgressShown shown;
                             shown.file = "Plik 9 z 9: WYSLANY.DAT";
                             progress->ShowProgress(shown);
                           }))) != FALSE;
        return;
      }
      if (seen.pressed) return;
      if (!seen.drawn) {
        seen.drawn = WindowText(::GetDlgItem(progress->Box(), IDC_PROGRESS_FILE)) == L"Plik 9 z 9: WYSLANY.DAT";
        if (!seen.drawn) return;
      }
      seen.pressed = true;
      const HWND focus = ::GetFocus();
      switch (seen.keys) {
        case Keys::Enter: ::PostMessageW(focus, WM_KEYDOWN, VK_RETURN, 1); break;
        case Keys::AltN:
          ::PostMessageW(focus, WM_SYSKEYDOWN, 'N', LPARAM{1} << 29 | 1);
          ::PostMessageW(focus, WM_SYSCHAR, 'n', LPARAM{1} << 29 | 1);
          break;
        case Keys::Escape: ::PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 1); break;
        case Keys::ForAllThenEnter: {
          const HWND check = ::FindWindowExW(box, nullptr, WC_BUTTONW, L"Zastosuj do wszystkich pozostałych plików");
          ::SetFocus(check);
          ::PostMessageW(check, WM_KEYDOWN, VK_SPACE, 1);
          ::PostMessageW(check, WM_KEYUP, VK_SPACE, LPARAM{3} << 30 | 1);
          ::PostMessageW(check, WM_KEYDOWN, VK_RETURN, 1);
          break;
        }
      }
    });
    ::SendMessageW(Control(btn_Adresy), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !window->Progress().Running(); },
                        [&](MSG& message) {
                          if (seen.question != nullptr &&
                              (message.hwnd == seen.question || ::IsChild(seen.question, message.hwnd)))
                            ++seen.boxMessagesInTheLoop;
                          return window->PreTranslate(message);
                        }));
    ::KillTimer(nullptr, answering);

    EXPECT_EQ(seen.questions, test.questions);
    EXPECT_GT(seen.boxMessagesInTheLoop, 0);
    EXPECT_TRUE(seen.posted);
    EXPECT_TRUE(seen.drawn);
    EXPECT_TRUE(seen.mainDisabled);
    EXPECT_TRUE(::IsWindowEnabled(main));
    for (const std::string& name : names)
      EXPECT_EQ(fs::EntrySize(target + "\\" + name),
                test.writtenOver ? static_cast<std::int64_t>(2 * kAdresyTarget) : 3)
          << name;
    ::Sleep(static_cast<DWORD>(app::BatchSession::kQuietAfterEndMs));
  }
}

// The end of a batch that cut texts, in the real boxes: a task dialog with
// "Zapisz listę..." and OK, where Escape closes it; "Zapisz listę..." opens
// the system's save dialog in the user's Documents folder with the list's
// name, and the list is written where the user says.
TEST_F(WindowTest, ABatchThatCutTextsOffersItsListAndTheSaveDialogWritesIt) {
  Win32Dialogs real;
  Open(real);
  real.SetOwner(window->Handle());
  const std::string source = folder / "SOURCE";
  ASSERT_TRUE(::CreateDirectoryA(source.c_str(), nullptr));
  WriteBytes(source + "\\ADRESY.DAT", testing::AddressFileWithCuts());
  window->SetPaneRoot(Pane::Source, source);
  Select(Pane::Source, L"ADRESY.DAT");

  struct Seen {
    int boxes = 0, saveDialogs = 0;
    std::vector<std::wstring> buttons;
    std::wstring folder, name;
    bool escape = false;     // the first box is closed with Escape, the second saves
    HWND escaped = nullptr;  // the box that Escape was pressed in
  };
  static Seen seen;
  static std::wstring list;
  seen = {};
  list = Wide(folder / "lista.csv");
  const UINT_PTR answering = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    const HWND box = ::GetActiveWindow();
    wchar_t className[16] = {};
    if (box == nullptr || !::GetClassNameW(box, className, 16) || ::lstrcmpW(className, L"#32770") != 0) return;
    const std::wstring title = WindowText(box);
    if (title == L"Obcięte teksty") {
      // A box still open after its Escape is counted again, and closed by its close button.
      if (box == seen.escaped) {
        ++seen.boxes;
        ::PostMessageW(box, WM_CLOSE, 0, 0);
        return;
      }
      ++seen.boxes;
      seen.buttons.clear();
      ::EnumChildWindows(
          box,
          [](HWND child, LPARAM) -> BOOL {
            const std::wstring text = WindowText(child);
            if (text == L"OK" || text.starts_with(L"&Zapisz")) seen.buttons.push_back(text);
            return TRUE;
          },
          0);
      // Escape where the keyboard is in the box, which answers as OK does
      // (Wine's task dialog by itself hears Escape only through a Cancel button).
      if (seen.escape) {
        seen.escaped = box;
        ::PostMessageW(::GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
      } else
        ::SendMessageW(box, TDM_CLICK_BUTTON, IDYES, 0);
    } else if (title == L"Zapisz listę obciętych tekstów") {
      ++seen.saveDialogs;
      wchar_t text[MAX_PATH] = {};
      ::SendMessageW(box, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(text));
      seen.folder = text;
      text[0] = L'\0';
      ::SendMessageW(box, CDM_GETSPEC, MAX_PATH, reinterpret_cast<LPARAM>(text));
      seen.name = text;
      ::SendMessageW(box, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>(list.c_str()));
      ::SendMessageW(box, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>(list.c_str()));
      ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
  });
  seen.escape = true;
  ASSERT_TRUE(::CreateDirectoryA((folder / "T1").c_str(), nullptr));
  window->SetPaneRoot(Pane::Target, folder / "T1");
  Click(btn_Adresy);
  EXPECT_EQ(seen.boxes, 1);
  EXPECT_EQ(seen.saveDialogs, 0);
  EXPECT_EQ(seen.buttons, (std::vector<std::wstring>{L"&Zapisz listę...", L"OK"}));

  seen.escape = false;
  ASSERT_TRUE(::CreateDirectoryA((folder / "T2").c_str(), nullptr));
  window->SetPaneRoot(Pane::Target, folder / "T2");
  Select(Pane::Source, L"ADRESY.DAT");
  Click(btn_Adresy);
  ::KillTimer(nullptr, answering);
  EXPECT_EQ(seen.boxes, 2);
  EXPECT_EQ(seen.saveDialogs, 1);
  PWSTR documents = nullptr;
  ASSERT_TRUE(SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &documents)));
  EXPECT_EQ(::CompareStringOrdinal(seen.folder.c_str(), -1, documents, -1, TRUE), CSTR_EQUAL) << Narrow(seen.folder);
  ::CoTaskMemFree(documents);
  EXPECT_EQ(seen.name, L"obciete_teksty.csv");
  const Bytes saved = ReadBytes(Narrow(list));
  const std::string csv(saved.begin(), saved.end());
  EXPECT_EQ(csv.rfind("\xEF\xBB\xBFplik;rekord;pole;pojemność;tekst;zostaje\r\n", 0), 0u) << csv;
  for (const testing::ExpectedCut& cut : testing::kAddressFileCuts)
    EXPECT_NE(csv.find(";" + std::to_string(cut.record) + ";" + std::to_string(cut.offset) + ";" +
                       std::to_string(cut.capacity) + ";" + cut.text + ";" + cut.kept + "\r\n"),
              std::string::npos)
        << cut.text;
}

// The boxes a batch asks, opened without waiting, driven by keys through the
// program's loop: each call returns with its box open over the disabled main
// window, and the answer comes when a key answers it, as in the boxes that
// wait: Enter the default, Alt with a button's letter, Escape as Cancel where
// the box has one (a Yes/No message has none: Escape leaves it open), the
// close button the same; the input box gives its text on Enter.
TEST_F(WindowTest, BoxesOpenedWithoutWaitingAnswerByTheirKeys) {
  Win32Dialogs real;
  real.SetOwner(window->Handle());
  app::AskingWindow& asking = *real.Asking();
  const HWND main = window->Handle();
  enum class Box { ForAll, GoOn, YesNo, Ok, Input };
  enum class Key { Enter, Escape, Close, AltN, AltD, AltT, EscapeThenAltT };
  const struct Case {
    Box box;
    Key key;
    int answer;  // an Answer, or -1 for no text (the input box's Cancel)
  } cases[] = {
      {Box::ForAll, Key::Enter, int(app::Answer::Yes)},
      {Box::ForAll, Key::AltN, int(app::Answer::No)},
      {Box::ForAll, Key::Escape, int(app::Answer::No)},
      {Box::ForAll, Key::Close, int(app::Answer::No)},
      {Box::GoOn, Key::AltD, int(app::Answer::Yes)},
      {Box::GoOn, Key::Escape, int(app::Answer::No)},
      {Box::YesNo, Key::EscapeThenAltT, int(app::Answer::Yes)},
      {Box::YesNo, Key::AltN, int(app::Answer::No)},
      {Box::Ok, Key::Escape, int(app::Answer::Ok)},
      {Box::Ok, Key::Enter, int(app::Answer::Ok)},
      {Box::Input, Key::Enter, int(app::Answer::Ok)},
      {Box::Input, Key::Escape, -1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(test.box)) + "/" + std::to_string(static_cast<int>(test.key)));
    std::optional<app::Answer> given;
    std::optional<std::optional<std::string>> typed;
    const auto answered = [&](app::ForAllAnswer reply) { given = reply.answer; };
    switch (test.box) {
      case Box::ForAll: asking.OpenForAll("Nadpisać?", "Pytanie zasadnicze", app::Icon::Warning, answered); break;
      case Box::GoOn: asking.OpenGoOnOrStop("Nie skopiowano.", "Błąd", answered); break;
      case Box::YesNo:
      case Box::Ok:
        asking.OpenMessage("Tekst", "Tytuł", app::Icon::Question,
                           test.box == Box::Ok ? app::Buttons::Ok : app::Buttons::YesNo,
                           [&](app::Answer reply) { given = reply; });
        break;
      case Box::Input:
        asking.OpenInput("Podaj", "", "C:\\dane", [&](std::optional<std::string> reply) { typed = std::move(reply); });
        break;
    }
    const HWND box = ::GetActiveWindow();
    ASSERT_NE(box, main);
    EXPECT_FALSE(::IsWindowEnabled(main));
    EXPECT_FALSE(given || typed);
    RECT shown{}, frame{};
    ::GetWindowRect(box, &shown);
    ::GetWindowRect(main, &frame);
    EXPECT_LE(std::abs((shown.left + shown.right) - (frame.left + frame.right)), 2);
    const HWND focus = ::GetFocus();
    const auto post = [](HWND to, UINT message, WPARAM key, LPARAM flags) {
      ::PostMessageW(to, message, key, flags | 1);
    };
    const auto pump = [&] {
      WaitFor([] { return true; }, [&](MSG& message) { return window->PreTranslate(message); });
    };
    const auto alt = [&](wchar_t letter) {
      post(focus, WM_SYSKEYDOWN, static_cast<WPARAM>(::towupper(letter)), LPARAM{1} << 29);
      post(focus, WM_SYSCHAR, letter, LPARAM{1} << 29);
    };
    switch (test.key) {
      case Key::Enter: post(focus, WM_KEYDOWN, VK_RETURN, 0); break;
      case Key::Escape: post(focus, WM_KEYDOWN, VK_ESCAPE, 0); break;
      case Key::Close: ::PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); break;
      case Key::AltN: alt(L'n'); break;
      case Key::AltD: alt(L'd'); break;
      case Key::AltT: alt(L't'); break;
      case Key::EscapeThenAltT:
        post(focus, WM_KEYDOWN, VK_ESCAPE, 0);
        for (int turn = 0; turn < 5; ++turn) pump();
        EXPECT_TRUE(::IsWindow(box));  // no Cancel: Escape answers nothing
        EXPECT_FALSE(given);
        alt(L't');
        break;
    }
    EXPECT_TRUE(WaitFor([&] { return given || typed; }, [&](MSG& message) { return window->PreTranslate(message); }));
    EXPECT_FALSE(::IsWindow(box));
    EXPECT_TRUE(::IsWindowEnabled(main));
    if (test.box == Box::Input) {
      ASSERT_TRUE(typed);
      EXPECT_EQ(typed->has_value(), test.answer != -1);
      if (test.answer != -1 && typed->has_value()) {
        EXPECT_EQ(**typed, "C:\\dane");
      }
    } else if (given) {
      EXPECT_EQ(static_cast<int>(*given), test.answer);
    }
  }
}

TEST_F(WindowTest, TabFollowsTheReadingOrderAndEnterPressesTheFocusedButton) {
  std::vector<int> order;
  for (const char* name : app::layout::kTabOrder) order.push_back(IdOf(name));
  for (std::size_t i = 0; i < order.size(); ++i) {
    const ControlId next = static_cast<ControlId>(order[(i + 1) % order.size()]);
    EXPECT_EQ(::GetNextDlgTabItem(window->Handle(), Control(static_cast<ControlId>(order[i])), FALSE), Control(next));
    EXPECT_EQ(::GetNextDlgTabItem(window->Handle(), Control(next), TRUE), Control(static_cast<ControlId>(order[i])));
  }

  ::SetForegroundWindow(window->Handle());
  ::SetFocus(Control(lv_2));
  EXPECT_TRUE(Press(Control(lv_2), VK_TAB));
  EXPECT_EQ(::GetFocus(), Control(btn_Copy));

  // Enter on 3b before a folder was confirmed: box A, as a click gives.
  ::SetFocus(Control(btn_33));
  EXPECT_TRUE(Press(Control(btn_33), VK_RETURN));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0], (testing::Box{"Muisz wybrać ISTNIEJĄCY katalog w punkie 2)", "Informacj",
                                            app::Icon::Information, app::Buttons::Ok}));
}

// Every control as the layout's table has it: its kind of control, its caption
// with its access letter, and its place for the window's client size.
TEST_F(WindowTest, DrawsEveryControlOfTheLayoutWhereTheLayoutArrangesIt) {
  RECT client{};
  ::GetClientRect(window->Handle(), &client);
  const int dpi = static_cast<int>(::GetDpiForWindow(window->Handle()));
  const Arrangement at =
      Arrange({client.right, client.bottom}, app::layout::kLeftPartWidth, window->RightPartWidth() / 2, dpi);
  for (const app::layout::Control& control : app::layout::kControls) {
    SCOPED_TRACE(control.name);
    const HWND drawn = Control(static_cast<ControlId>(IdOf(control.name)));
    ASSERT_NE(drawn, nullptr);
    wchar_t className[32] = {};
    ::GetClassNameW(drawn, className, 32);
    const std::wstring kind = className;
    switch (control.look) {
      case app::layout::Look::FolderTree: EXPECT_EQ(kind, WC_TREEVIEWW); break;
      case app::layout::Look::FilePane: EXPECT_EQ(kind, WC_LISTVIEWW); break;
      default:
        EXPECT_EQ(kind, app::layout::IsButton(control.look) ? L"Button" : L"Static");
        EXPECT_EQ(Narrow(WindowText(drawn)), app::layout::MarkedCaption(control));
        break;
    }
    RECT box{};
    ::GetWindowRect(drawn, &box);
    ::MapWindowPoints(nullptr, window->Handle(), reinterpret_cast<POINT*>(&box), 2);
    EXPECT_EQ((app::layout::Rect{box.left, box.top, box.right - box.left, box.bottom - box.top}), at.Of(control.name));
    if (dpi == 96 && control.size.width != 0) {
      EXPECT_EQ(box.right - box.left, control.size.width);
      EXPECT_EQ(box.bottom - box.top, control.size.height);
    }
  }
  // The panes' headings, and a typed folder's columns as they stand at start: the
  // name, the size, the type hidden, the time at the width the pane proposes.
  dialogs.inputs = {folder.path()};
  Click(btn_4);
  const HWND header = ListView_GetHeader(window->PaneOf(Pane::Target).Handle());
  ASSERT_EQ(Header_GetItemCount(header), app::kPaneColumnCount);
  for (int column = 0; column < app::kPaneColumnCount; ++column) {
    const app::layout::PaneColumnSpec& spec = app::layout::kPaneColumns[static_cast<std::size_t>(column)];
    wchar_t heading[64] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = heading;
    item.cchTextMax = 64;
    Header_GetItem(header, column, &item);
    EXPECT_EQ(Narrow(heading), spec.heading);
    EXPECT_EQ((item.fmt & HDF_RIGHT) != 0, spec.alignRight) << spec.heading;
    const int laidOut[] = {LaidOut(*window).name, LaidOut(*window).size, 0, spec.proposedWidth};
    EXPECT_EQ(window->ColumnWidth(Pane::Target, static_cast<app::PaneColumn>(column)), laidOut[column]);
  }
}

// The folder labels shorten a long path in the middle, keeping its last folder
// whole (the system's path ellipsis), and show the whole path as their tooltip.
TEST_F(WindowTest, FolderLabelsShortenLongPathsInTheMiddleAndShowThemWholeAsTooltips) {
  std::string deep = folder.path();
  for (const char* part : {"\\Dokumenty", "\\Księgowość", "\\ORVEX", "\\DANE.210"}) {
    deep += part;
    ASSERT_TRUE(::CreateDirectoryW(Wide(deep).c_str(), nullptr)) << deep;
  }
  window->SetDataFolderLabel(deep);
  Click(btn_33);
  for (const ControlId label : {lbl_Dir, lbl_FilesIn, lbl_FilesOUT}) {
    EXPECT_EQ(Narrow(Text(label)), deep);  // the label keeps the whole path; it only draws it shorter
    EXPECT_EQ(Narrow(window->TipOf(label)), deep);
  }
  // Drawn, the path is cut before its last folder, and fits its label.
  const std::wstring shown = window->ShownLabel(lbl_FilesIn);
  EXPECT_NE(shown, Text(lbl_FilesIn));
  EXPECT_NE(shown.find(L"\u2026"), std::wstring::npos) << Narrow(shown);
  EXPECT_EQ(shown.substr(shown.size() - 9), L"\\DANE.210");
  EXPECT_LE(DrawnWidth(Control(lbl_FilesIn), shown), ClientWidth(Control(lbl_FilesIn)));
}

// Alt with a button's letter presses the button and leaves the keyboard where
// it was: the arrows go on moving the pane's selection.
TEST_F(WindowTest, AnAccessKeyPressesItsButtonAndLeavesTheFocusWhereItWas) {
  ::SetForegroundWindow(window->Handle());
  ::SetFocus(Control(lv_1));
  dialogs.inputs = {folder.path()};
  MSG altD{Control(lv_1), WM_SYSKEYDOWN, 'D', LPARAM{1} << 29, 0, {}};
  EXPECT_TRUE(window->PreTranslate(altD));
  EXPECT_EQ(dialogs.inputCaptions, std::vector<std::string>{"Podaj katalog DOCELOWY"});
  EXPECT_EQ(window->PaneRoot(Pane::Target), folder.path());
  EXPECT_EQ(::GetFocus(), Control(lv_1));
  // A letter that no button has is left to the system.
  MSG altQ{Control(lv_1), WM_SYSKEYDOWN, 'Q', LPARAM{1} << 29, 0, {}};
  window->PreTranslate(altQ);
  EXPECT_EQ(dialogs.inputCaptions.size(), 1u);
  EXPECT_EQ(::GetFocus(), Control(lv_1));
}

// Alt+D, as the keyboard sends it, with the focus in a pane: the button is
// pressed, and neither Alt's release nor the arrow key after it puts the window
// in menu mode or opens its system menu; the arrow moves in the pane.
TEST_F(WindowTest, AnAccessKeyLeavesNoMenuModeForTheNextArrowKey) {
  for (int row = 0; row < 3; ++row) WriteBytes(folder / ("R" + std::to_string(row) + ".DAT"), Bytes(1, 'x'));
  dialogs.inputs = {folder.path(), folder.path()};
  Click(btn_3);
  const HWND pane = Control(lv_1);
  ::SetForegroundWindow(window->Handle());
  ::SetFocus(pane);
  Select(Pane::Source, L"R0.DAT");
  static std::vector<UINT>* menuMessages = nullptr;
  std::vector<UINT> seen;
  menuMessages = &seen;
  const HHOOK hook = ::SetWindowsHookExW(
      WH_CALLWNDPROC,
      [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto& call = *reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && (call.message == WM_ENTERMENULOOP ||
                                  (call.message == WM_SYSCOMMAND && (call.wParam & 0xFFF0) == SC_KEYMENU)))
          menuMessages->push_back(call.message);
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
      },
      nullptr, ::GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  // A menu that opened all the same is closed again, so that the test ends.
  const UINT_PTR rescue = ::SetTimer(nullptr, 0, 1000, [](HWND, UINT, UINT_PTR, DWORD) { ::EndMenu(); });
  constexpr LPARAM kAlt = LPARAM{1} << 29, kUp = (LPARAM{1} << 30) | (LPARAM{1} << 31);
  Deliver({pane, WM_SYSKEYDOWN, VK_MENU, kAlt | 1, 0, {}});
  EXPECT_TRUE(Deliver({pane, WM_SYSKEYDOWN, 'D', kAlt | 1, 0, {}}));
  // Alt let go first, the letter after it (or the letter's release taken by a
  // box or a batch): the system saw Alt go down and up with nothing between.
  Deliver({pane, WM_SYSKEYUP, VK_MENU, kUp | 1, 0, {}});
  Deliver({pane, WM_KEYUP, 'D', kUp | 1, 0, {}});
  Deliver({pane, WM_KEYDOWN, VK_DOWN, 1, 0, {}});
  Deliver({pane, WM_KEYUP, VK_DOWN, kUp | 1, 0, {}});
  EXPECT_EQ(dialogs.inputCaptions.back(), "Podaj katalog DOCELOWY");
  EXPECT_TRUE(seen.empty()) << "menu messages: " << seen.size();
  EXPECT_EQ(::GetFocus(), pane);
  EXPECT_EQ(ListView_GetNextItem(pane, -1, LVNI_FOCUSED), 1);

  // Alt pressed and released alone still gives the keyboard to the menu, as everywhere.
  Deliver({pane, WM_SYSKEYDOWN, VK_MENU, kAlt | 1, 0, {}});
  Deliver({pane, WM_SYSKEYUP, VK_MENU, kUp | 1, 0, {}});
  ::KillTimer(nullptr, rescue);
  ::UnhookWindowsHookEx(hook);
  EXPECT_FALSE(seen.empty());
}

// Without the shell's desktop (the user's Desktop folder redirected to a server
// that is away), the window opens all the same: the tree shows the computer's
// drives and folders, reached from the computer itself, and a folder chosen in
// it is a data folder as ever.
TEST_F(WindowTest, OpensWithoutTheDesktopFolderAndShowsTheComputer) {
  window.reset();
  window = std::make_unique<Tfrm_Main>(dialogs, [](IShellFolder** desktop) -> HRESULT {
    *desktop = nullptr;
    return E_UNEXPECTED;  // what the shell answers when the Desktop folder cannot be had
  });
  window->Show(SW_SHOW);
  const HWND tree = Control(tv_1);
  ASSERT_NE(TreeView_GetChild(tree, TreeView_GetRoot(tree)), nullptr);
  const std::string data = folder / "DANE";
  ASSERT_TRUE(::CreateDirectoryA(data.c_str(), nullptr));
  ChooseInTree(data);
  Click(btn_1);
  EXPECT_EQ(::CompareStringOrdinal(Text(lbl_Dir).c_str(), -1, Wide(data).c_str(), -1, TRUE), CSTR_EQUAL)
      << Narrow(Text(lbl_Dir));
  EXPECT_EQ(window->PaneRoot(Pane::Source), "C:\\");
}

// F5 wherever the keyboard is (here on step 3a's OK button, where it stands after
// 3a, and in a pane) reads the tree again, as F5 in the tree does.
TEST_F(WindowTest, F5AnywhereInTheWindowReadsTheTreesOpenFoldersAgain) {
  const std::string parent = folder / "ROOT";
  ASSERT_TRUE(::CreateDirectoryA(parent.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA((parent + "\\DANE").c_str(), nullptr));
  ChooseInTree(parent + "\\DANE");
  const HWND tree = Control(tv_1);
  const auto siblings = [&] { return ChildTexts(tree, TreeView_GetParent(tree, TreeView_GetSelection(tree))); };
  ::SetForegroundWindow(window->Handle());
  for (const ControlId where : {btn_2, lv_1}) {
    const std::string made = parent + (where == btn_2 ? "\\DANE.210" : "\\DANE.211");
    ASSERT_TRUE(::CreateDirectoryA(made.c_str(), nullptr));
    ::SetFocus(Control(where));
    EXPECT_TRUE(Press(Control(where), VK_F5));
    EXPECT_EQ(::GetFocus(), Control(where));
  }
  EXPECT_EQ(siblings(), (std::vector<std::wstring>{L"DANE", L"DANE.210", L"DANE.211"}));
}

// A drive added while the program runs appears under "Komputer" on F5.
TEST_F(WindowTest, F5ListsTheComputersDrivesAgain) {
  const HWND tree = Control(tv_1);
  const HTREEITEM computer = TreeView_GetRoot(tree);
  ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(computer));
  const auto drives = [&] { return ChildTexts(tree, computer); };
  wchar_t letter = L'Q';
  while (letter > L'D' && (::GetLogicalDrives() & (1u << (letter - L'A'))) != 0) --letter;
  const std::wstring drive = std::wstring(1, letter) + L":";
  const auto names = [&](const std::vector<std::wstring>& shown) {
    return std::count_if(shown.begin(), shown.end(),
                         [&](const std::wstring& name) { return name.find(drive) != std::wstring::npos; });
  };
  ASSERT_EQ(names(drives()), 0);
  ASSERT_TRUE(::DefineDosDeviceW(0, drive.c_str(), Wide(folder.path()).c_str())) << ::GetLastError();
  EXPECT_EQ(names(drives()), 0);  // the tree does not watch the computer
  ::SendMessageW(tree, WM_KEYDOWN, VK_F5, 0);
  const std::vector<std::wstring> after = drives();
  ::DefineDosDeviceW(DDD_REMOVE_DEFINITION, drive.c_str(), nullptr);
  EXPECT_EQ(names(after), 1);
}

TEST_F(WindowTest, TheTreeReadsAFolderAgainOnF5AndOnExpanding) {
  const std::string parent = folder / "ROOT";
  ASSERT_TRUE(::CreateDirectoryA(parent.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA((parent + "\\DANE").c_str(), nullptr));
  ChooseInTree(parent + "\\DANE");
  const HWND tree = Control(tv_1);
  const auto namesUnder = [&](HTREEITEM node) { return ChildTexts(tree, node); };
  const auto shownUnderParent = [&] { return namesUnder(TreeView_GetParent(tree, TreeView_GetSelection(tree))); };

  // A folder made beside the selected one (as step 3a makes its backup) appears on F5,
  // and the selection stays on its folder.
  ASSERT_TRUE(::CreateDirectoryA((parent + "\\DANE.210").c_str(), nullptr));
  EXPECT_EQ(shownUnderParent(), std::vector<std::wstring>{L"DANE"});
  ::SendMessageW(tree, WM_KEYDOWN, VK_F5, 0);
  EXPECT_EQ(shownUnderParent(), (std::vector<std::wstring>{L"DANE", L"DANE.210"}));
  EXPECT_TRUE(::CompareStringOrdinal(Wide(window->SelectedFolder()).c_str(), -1, Wide(parent + "\\DANE").c_str(), -1,
                                     TRUE) == CSTR_EQUAL);

  // A folder made inside a collapsed one appears when it is expanded again.
  const HTREEITEM data = TreeView_GetSelection(tree);
  TreeView_Expand(tree, data, TVE_COLLAPSE);
  ASSERT_TRUE(::CreateDirectoryA((parent + "\\DANE\\NOWY").c_str(), nullptr));
  ::SendMessageW(tree, WM_KEYDOWN, VK_RIGHT, 0);  // the key that expands the selected folder
  EXPECT_EQ(namesUnder(data), std::vector<std::wstring>{L"NOWY"});
}

TEST_F(WindowTest, ANewRootStartsWithNothingSelectedAndAReadingKeepsTheSelection) {
  const std::string one = folder / "ONE", two = folder / "TWO";
  ASSERT_TRUE(::CreateDirectoryA(one.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA(two.c_str(), nullptr));
  WriteBytes(one + "\\GENERAT.DAT", Pattern(10, 1));
  WriteBytes(one + "\\PZ.DAT", Pattern(10, 2));
  WriteBytes(two + "\\GENERAT.DAT", Pattern(10, 3));
  WriteBytes(two + "\\PZ.DAT", Pattern(10, 4));
  dialogs.inputs = {one};
  Click(btn_3);
  Select(Pane::Source, L"GENERAT.DAT");
  Select(Pane::Source, L"PZ.DAT");

  // A new file in the same folder: the pane reads it again, the same files stay selected.
  WriteBytes(one + "\\ADRESY.DAT", Pattern(10, 5));
  ASSERT_TRUE(WaitFor([&] { return Rows(Pane::Source).size() == 3; }));
  EXPECT_EQ(SelectedRows(Pane::Source), (std::vector<std::wstring>{L"GENERAT.DAT", L"PZ.DAT"}));

  // Another folder with files of the same names: none of them is selected.
  dialogs.inputs = {two};
  Click(btn_3);
  EXPECT_EQ(Rows(Pane::Source), (std::vector<std::wstring>{L"GENERAT.DAT", L"PZ.DAT"}));
  EXPECT_TRUE(SelectedRows(Pane::Source).empty());
  EXPECT_EQ(::GetScrollPos(window->PaneOf(Pane::Source).Handle(), SB_HORZ), 0);

  // Ctrl+A selects every file of the pane.
  HoldControl(true);
  ::SendMessageW(window->PaneOf(Pane::Source).Handle(), WM_KEYDOWN, 'A', 0);
  HoldControl(false);
  EXPECT_EQ(SelectedRows(Pane::Source), (std::vector<std::wstring>{L"GENERAT.DAT", L"PZ.DAT"}));
}

TEST_F(WindowTest, AHeadingClickSortsASecondReversesUntilAFileComesOrGoes) {
  WriteBytes(folder / "A.DAT", Pattern(3000, 1));
  WriteBytes(folder / "B.DAT", Pattern(10, 2));
  WriteBytes(folder / "C.DAT", Pattern(200, 3));
  dialogs.inputs = {folder.path()};
  Click(btn_4);
  const HWND header = ListView_GetHeader(window->PaneOf(Pane::Target).Handle());
  const auto arrow = [&](int column) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    Header_GetItem(header, column, &item);
    return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
  };
  Select(Pane::Target, L"A.DAT");
  ClickHeading(Pane::Target, app::kSizeColumn);
  EXPECT_EQ(window->Workbench().SortColumn, app::kSizeColumn);
  EXPECT_EQ(Rows(Pane::Target), (std::vector<std::wstring>{L"B.DAT", L"C.DAT", L"A.DAT"}));
  EXPECT_EQ(arrow(app::kSizeColumn), HDF_SORTUP);
  ClickHeading(Pane::Target, app::kSizeColumn);  // the same heading again: reversed
  EXPECT_EQ(Rows(Pane::Target), (std::vector<std::wstring>{L"A.DAT", L"C.DAT", L"B.DAT"}));
  EXPECT_EQ(arrow(app::kSizeColumn), HDF_SORTDOWN);
  EXPECT_EQ(SelectedRows(Pane::Target), std::vector<std::wstring>{L"A.DAT"});  // the selection follows its file

  WriteBytes(folder / "D.DAT", Pattern(1, 4));
  ASSERT_TRUE(WaitFor([&] { return Rows(Pane::Target).size() == 4; }));
  EXPECT_EQ(Rows(Pane::Target), (std::vector<std::wstring>{L"A.DAT", L"B.DAT", L"C.DAT", L"D.DAT"}));
  EXPECT_EQ(arrow(app::kSizeColumn), 0);
  EXPECT_EQ(SelectedRows(Pane::Target), std::vector<std::wstring>{L"A.DAT"});
}

// The pane is a virtual list over the listing: a file that grows shows its new
// size, and a file that comes or goes changes its own row.
TEST_F(WindowTest, SizesFollowTheFilesAsTheyAreWritten) {
  WriteBytes(folder / "A.DAT", Pattern(10, 1));
  dialogs.inputs = {folder.path()};
  Click(btn_4);
  const app::PaneListing& listing = window->PaneOf(Pane::Target).Listing();
  WriteBytes(folder / "A.DAT", Pattern(557 * 100, 1));
  ASSERT_TRUE(WaitFor([&] { return listing.RowCount() == 1 && listing.Entry(0).size == 557 * 100; }));
  std::array<wchar_t, 64> shown{};
  ListView_GetItemText(window->PaneOf(Pane::Target).Handle(), 0, app::kSizeColumn, shown.data(),
                       static_cast<int>(shown.size()));
  // Kilobytes rounded up, as Explorer shows them; the row's tip has the exact bytes.
  EXPECT_EQ(std::wstring(shown.data()), L"55 KB");
  std::array<wchar_t, 256> tipText{};
  NMLVGETINFOTIPW tip{};
  tip.hdr.hwndFrom = window->PaneOf(Pane::Target).Handle();
  tip.hdr.idFrom = lv_2;
  tip.hdr.code = LVN_GETINFOTIPW;
  tip.dwFlags = LVGIT_UNFOLDED;
  tip.pszText = tipText.data();
  tip.cchTextMax = static_cast<int>(tipText.size());
  tip.iItem = 0;
  ::SendMessageW(window->Handle(), WM_NOTIFY, lv_2, reinterpret_cast<LPARAM>(&tip));
  EXPECT_EQ(std::wstring(tipText.data()), L"55\u00A0700 bajtów");
}

// A network drive may refuse to be watched at once: the pane is then unwatched
// and does not try again and again; F5 and steps 3a and 3b read it.
BOOL WINAPI RefuseToWatch(HANDLE, LPVOID, DWORD, BOOL, DWORD, LPDWORD, LPOVERLAPPED, LPOVERLAPPED_COMPLETION_ROUTINE) {
  ::SetLastError(ERROR_INVALID_FUNCTION);
  return FALSE;
}

TEST_F(WindowTest, AFolderThatCannotBeWatchedIsReadOnF5AndStep3bWithoutALoop) {
  WriteBytes(folder / "A.DAT", Pattern(10, 1));
  const auto restore = fs::FolderWatch::requestChanges;
  fs::FolderWatch::requestChanges = RefuseToWatch;
  dialogs.inputs = {folder.path()};
  Click(btn_3);
  fs::FolderWatch::requestChanges = restore;
  FilePane& pane = window->PaneOf(Pane::Source);
  EXPECT_FALSE(pane.Listing().Watched());
  EXPECT_EQ(Rows(Pane::Source), std::vector<std::wstring>{L"A.DAT"});

  WriteBytes(folder / "B.DAT", Pattern(10, 2));
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  WaitFor([&] { return std::chrono::steady_clock::now() > until; });
  EXPECT_EQ(Rows(Pane::Source).size(), 1u);  // nothing follows the folder...
  MSG pending{};
  EXPECT_FALSE(::PeekMessageW(&pending, window->Handle(), WM_APP, WM_APP + 10, PM_NOREMOVE));  // ...and nothing spins
  Press(pane.Handle(), VK_F5);  // through the window, as the message loop hands it over
  EXPECT_EQ(Rows(Pane::Source), (std::vector<std::wstring>{L"A.DAT", L"B.DAT"}));

  WriteBytes(folder / "C.DAT", Pattern(10, 3));
  window->SetDataFolderLabel(folder.path());
  Click(btn_33);  // the same root for the source pane: read again, or followed by the watch that F5 tried again
  EXPECT_TRUE(WaitFor([&] { return Rows(Pane::Source) == std::vector<std::wstring>{L"A.DAT", L"B.DAT", L"C.DAT"}; }));
}

// Ctrl with a column's number sorts a pane as a click on that heading, a second time the other way.
TEST_F(WindowTest, CtrlAndAColumnsNumberSortsThePane) {
  WriteBytes(folder / "A.DAT", Pattern(3, 1));
  WriteBytes(folder / "B.DAT", Pattern(1, 2));
  WriteBytes(folder / "C.DAT", Pattern(2, 3));
  window->SetPaneRoot(Pane::Source, folder.path());
  HoldControl(true);
  Press(window->PaneOf(Pane::Source).Handle(), '2');
  const std::vector<std::wstring> once = Rows(Pane::Source);
  Press(window->PaneOf(Pane::Source).Handle(), '2');
  HoldControl(false);
  EXPECT_EQ(once, (std::vector<std::wstring>{L"B.DAT", L"C.DAT", L"A.DAT"}));
  EXPECT_EQ(Rows(Pane::Source), (std::vector<std::wstring>{L"A.DAT", L"C.DAT", L"B.DAT"}));
}

// A sort by keys keeps the marked row and the sorted column in sight: the
// first row, marked, is last after Ctrl+1 twice; Ctrl+3 shows the type column,
// laid out hidden, with the list scrolled to it.
TEST_F(WindowTest, ASortByKeysKeepsTheMarkedRowAndTheColumnInSight) {
  for (int file = 0; file < 60; ++file) WriteBytes(folder / ("F" + std::to_string(100 + file) + ".DAT"), Pattern(1, 1));
  window->SetPaneRoot(Pane::Source, folder.path());
  ASSERT_TRUE(WaitFor([&] { return Rows(Pane::Source).size() == 60u; }));
  const HWND list = window->PaneOf(Pane::Source).Handle();
  Select(Pane::Source, L"F100.DAT");
  const auto rowInSight = [&](int row) {
    const int top = ListView_GetTopIndex(list);
    return row >= top && row < top + ListView_GetCountPerPage(list);
  };
  const auto columnInSight = [&](int column) {
    RECT cell{}, client{};
    ListView_GetSubItemRect(list, ListView_GetTopIndex(list), column, LVIR_BOUNDS, &cell);
    ::GetClientRect(list, &client);
    return cell.left >= 0 && cell.right <= client.right && cell.right > cell.left;
  };
  ASSERT_TRUE(rowInSight(0));
  HoldControl(true);
  Press(list, '1');
  Press(list, '1');
  EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_FOCUSED), 59);
  EXPECT_TRUE(rowInSight(59));
  window->SetColumnWidth(Pane::Source, app::kTypeColumn, 0);  // as the window lays it out
  Press(list, '3');
  HoldControl(false);
  EXPECT_GT(ListView_GetColumnWidth(list, app::kTypeColumn), 0);
  EXPECT_TRUE(columnInSight(app::kTypeColumn));
}

// Tabbing into a pane marks the row that has the keyboard, and Space selects it
// or takes it out of the selection, as in the Linux window.
TEST_F(WindowTest, TabbingIntoAPaneMarksARowAndSpaceTogglesIt) {
  WriteBytes(folder / "A.DAT", Pattern(10, 1));
  WriteBytes(folder / "B.DAT", Pattern(10, 2));
  dialogs.inputs = {folder.path()};
  Click(btn_3);
  const HWND list = window->PaneOf(Pane::Source).Handle();
  ::SetFocus(Control(btn_4));
  Press(Control(btn_4), VK_TAB);
  ASSERT_EQ(::GetFocus(), list);
  EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_FOCUSED), 0);
  EXPECT_TRUE(SelectedRows(Pane::Source).empty());
  Press(list, VK_SPACE);
  EXPECT_EQ(SelectedRows(Pane::Source), std::vector<std::wstring>{L"A.DAT"});
  Press(list, VK_SPACE);
  EXPECT_TRUE(SelectedRows(Pane::Source).empty());
}

// Home in a pane just listed selects row 1, where the keyboard already stands;
// after Ctrl+A, Home leaves row 1 alone selected.
TEST_F(WindowTest, HomeSelectsTheFirstRowAlsoWhereTheKeyboardAlreadyStands) {
  for (const char* name : {"A.DAT", "B.DAT", "C.DAT"}) WriteBytes(folder / name, Pattern(10, 1));
  dialogs.inputs = {folder.path()};
  Click(btn_3);
  const HWND list = window->PaneOf(Pane::Source).Handle();
  ::SetFocus(Control(btn_4));
  Press(Control(btn_4), VK_TAB);
  ASSERT_EQ(::GetFocus(), list);
  ASSERT_EQ(ListView_GetNextItem(list, -1, LVNI_FOCUSED), 0);
  Press(list, VK_HOME);
  EXPECT_EQ(SelectedRows(Pane::Source), std::vector<std::wstring>{L"A.DAT"});

  Press(list, VK_END);
  HoldControl(true);
  ::SendMessageW(list, WM_KEYDOWN, 'A', 0);
  HoldControl(false);
  ASSERT_EQ(SelectedRows(Pane::Source).size(), 3u);
  Press(list, VK_HOME);
  EXPECT_EQ(SelectedRows(Pane::Source), std::vector<std::wstring>{L"A.DAT"});
  EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_FOCUSED), 0);
}

TEST_F(WindowTest, RenamesInPlaceTheRowWithTheKeyboardAndNeverOntoAnotherFile) {
  WriteBytes(folder / "WYROBY.DAT", Pattern(100, 1));
  WriteBytes(folder / "ZAKUPY.DAT", Pattern(200, 2));
  dialogs.inputs = {folder.path()};
  Click(btn_3);
  const HWND list = window->PaneOf(Pane::Source).Handle();
  ::SetFocus(list);

  // Two rows selected: F2 edits the name of the one with the keyboard, as the
  // Qt window does, starting from the name itself; Escape leaves it as it was.
  Select(Pane::Source, L"WYROBY.DAT");
  Select(Pane::Source, L"ZAKUPY.DAT");
  ASSERT_EQ(ListView_GetNextItem(list, -1, LVNI_FOCUSED), 1);
  ::SendMessageW(list, WM_KEYDOWN, VK_F2, 0);
  ASSERT_NE(ListView_GetEditControl(list), nullptr);
  EXPECT_EQ(WindowText(ListView_GetEditControl(list)), L"ZAKUPY.DAT");
  ListView_CancelEditLabel(list);
  EXPECT_EQ(ListView_GetEditControl(list), nullptr);
  EXPECT_EQ(Rows(Pane::Source), (std::vector<std::wstring>{L"WYROBY.DAT", L"ZAKUPY.DAT"}));

  // One row: F2 edits its name; a name that is taken is refused and both files stay.
  Select(Pane::Source, L"ZAKUPY.DAT", false);
  Select(Pane::Source, L"WYROBY.DAT");
  const auto rename = [&](const wchar_t* name) {
    ::SendMessageW(list, WM_KEYDOWN, VK_F2, 0);
    const HWND edit = ListView_GetEditControl(list);
    if (edit == nullptr) return false;
    ::SetWindowTextW(edit, name);
    ::SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    return true;
  };
  // Said in Polish once the edit has closed: never two rows of one name, nothing changed.
  bool editing = true;
  std::vector<std::wstring> rowsWhenTold;
  dialogs.onShown = [&](const testing::Box&) {
    editing = ListView_GetEditControl(list) != nullptr;
    rowsWhenTold = Rows(Pane::Source);
  };
  ASSERT_TRUE(rename(L"ZAKUPY.DAT"));
  ASSERT_TRUE(WaitFor([&] { return dialogs.shown.size() == 1; }));
  EXPECT_EQ(dialogs.shown[0].icon, app::Icon::Error);
  EXPECT_EQ(dialogs.shown[0].title, "window_tests");
  EXPECT_EQ(dialogs.shown[0].text,
            "Nie można zmienić nazwy pliku.\rPlik lub folder o nazwie ZAKUPY.DAT już jest w tym katalogu.");
  EXPECT_FALSE(editing);
  EXPECT_EQ(rowsWhenTold, (std::vector<std::wstring>{L"WYROBY.DAT", L"ZAKUPY.DAT"}));
  EXPECT_EQ(ReadBytes(folder / "WYROBY.DAT"), Pattern(100, 1));
  EXPECT_EQ(ReadBytes(folder / "ZAKUPY.DAT"), Pattern(200, 2));
  EXPECT_EQ(Rows(Pane::Source), (std::vector<std::wstring>{L"WYROBY.DAT", L"ZAKUPY.DAT"}));

  // A new name: the file renamed, and its row moved to the name with the selection and the keyboard.
  ASSERT_TRUE(rename(L"ZWYROBY ŁÓDŹ.DAT"));
  EXPECT_EQ(ReadBytes(folder / "ZWYROBY ŁÓDŹ.DAT"), Pattern(100, 1));
  EXPECT_FALSE(testing::Exists(folder / "WYROBY.DAT"));
  ASSERT_TRUE(WaitFor([&] {
    return Rows(Pane::Source) == std::vector<std::wstring>{L"ZAKUPY.DAT", L"ZWYROBY ŁÓDŹ.DAT"};
  }));
  EXPECT_EQ(SelectedRows(Pane::Source), std::vector<std::wstring>{L"ZWYROBY ŁÓDŹ.DAT"});
  EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_FOCUSED), 1);
  EXPECT_EQ(dialogs.shown.size(), 1u);
}

// A long file: the window paints while it is converted, and takes no click meanwhile.
TEST_F(WindowTest, PaintsWhileALargeFileIsConverted) {
  const std::string source = folder / "SOURCE", target = folder / "TARGET";
  ASSERT_TRUE(::CreateDirectoryA(source.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA(target.c_str(), nullptr));
  const std::size_t records = (64u << 20) / kAdresyRecord;
  WriteBytes(source + "\\ADRESY.DAT", Pattern(records * kAdresyRecord, 7));
  dialogs.inputs = {source, target};
  Click(btn_3);
  Click(btn_4);
  Select(Pane::Source, L"ADRESY.DAT");

  // Whatever paints the window while the batch runs is counted; a timer asks for paints.
  static int paints = 0;
  paints = 0;
  ::SetWindowSubclass(
      window->Handle(),
      [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) -> LRESULT {
        if (message == WM_PAINT) ++paints;
        return ::DefSubclassProc(hwnd, message, wParam, lParam);
      },
      1, 0);
  const UINT_PTR invalidating = ::SetTimer(window->Handle(), 7, 10, [](HWND hwnd, UINT, UINT_PTR, DWORD) {
    ::InvalidateRect(hwnd, nullptr, FALSE);
  });
  // A click on another action button while the batch runs must not start a second batch.
  ::PostMessageW(Control(btn_Copy), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  ::PostMessageW(Control(btn_Copy), WM_LBUTTONUP, 0, 0);
  Click(btn_Adresy);
  ::KillTimer(window->Handle(), invalidating);
  const int paintedDuringBatch = paints;
  EXPECT_GT(paintedDuringBatch, 0);
  EXPECT_EQ(fs::EntrySize(target + "\\ADRESY.DAT"), static_cast<std::int64_t>(records * kAdresyTarget));
  // No second batch's question; only the box of the patterned texts the batch cut.
  ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.shown.front();
  EXPECT_EQ(dialogs.shown[0].title, "Obcięte teksty");
  EXPECT_TRUE(::IsWindowEnabled(window->Handle()));
}

// Przerwij in the progress box ends the batch at once: the files before it are
// converted whole, the file in hand is given up, none after it is touched, and
// the window says so.
TEST_F(WindowTest, PrzerwijEndsTheBatchAtOnce) {
  const std::string source = folder / "SOURCE", target = folder / "TARGET";
  ASSERT_TRUE(::CreateDirectoryA(source.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA(target.c_str(), nullptr));
  const std::size_t records = (24u << 20) / kAdresyRecord;
  const std::vector<std::string> names{"A1.DAT", "A2.DAT", "A3.DAT", "A4.DAT", "A5.DAT", "A6.DAT", "A7.DAT", "A8.DAT"};
  for (const std::string& name : names) WriteBytes(source + "\\" + name, Pattern(records * kAdresyRecord, 9));
  dialogs.inputs = {source, target};
  Click(btn_3);
  Click(btn_4);
  for (const std::string& name : names) Select(Pane::Source, Wide(name));

  static ProgressBox* progress = nullptr;
  static std::wstring caption, state;
  static bool stopEnabled;
  static std::chrono::steady_clock::time_point pressedAt;
  progress = &window->Progress();
  caption.clear();
  state.clear();
  stopEnabled = true;
  // The box comes at once, whatever the speed of the machine: the stop, not the delay, is tested here.
  progress->SetShowAfter(0);
  // Przerwij pressed as soon as the box is up, while the batch waits for it.
  progress->SetOnShown([] {
    const HWND box = progress->Box();
    caption = WindowText(box);
    pressedAt = std::chrono::steady_clock::now();
    ::SendMessageW(::GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
    // The box says at once that the stop is taken.
    state = WindowText(::GetDlgItem(box, IDC_PROGRESS_STATE));
    stopEnabled = ::IsWindowEnabled(::GetDlgItem(box, IDCANCEL)) != FALSE;
  });
  Click(btn_Adresy);
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pressedAt).count();

  EXPECT_EQ(caption, L"Konwersja...");
  EXPECT_EQ(state, L"Konwersja jest przerywana.");
  std::printf("the batch ended %lld ms after Przerwij\n", static_cast<long long>(took));
  EXPECT_LT(took, 2000);  // a whole file here takes longer; Wine's own costs vary with the machine's load
  EXPECT_FALSE(stopEnabled);
  EXPECT_EQ(window->Progress().Box(), nullptr);
  const auto whole = static_cast<std::int64_t>(records * kAdresyTarget);
  std::size_t converted = 0;
  while (converted < names.size() && fs::EntrySize(target + "\\" + names[converted]) == whole) ++converted;
  ASSERT_LT(converted, names.size()) << "the batch ran to its end";
  // The file in hand: not there, or (where it is not yet written aside) cut short.
  EXPECT_LT(fs::EntrySize(target + "\\" + names[converted]), whole);
  for (std::size_t i = converted + 1; i < names.size(); ++i)
    EXPECT_FALSE(testing::Exists(target + "\\" + names[i])) << names[i];
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Konwersja przerwana.\rPlik " + names[converted] +
                                       " nie został zmieniony.\rGotowe pliki: " + std::to_string(converted) +
                                       ", nietknięte: " + std::to_string(names.size() - converted - 1) + ".");
}

// The stop key (Alt+E) stops a batch from wherever the keyboard is: a press
// that is waiting when the batch starts ends it before its second file. Alt+P
// is PZ's key: pressed as the batch ends it starts nothing; a moment later it
// presses PZ's button as ever.
TEST_F(WindowTest, TheStopKeyStopsTheBatchAndKeysAsItEndsStartNothing) {
  const std::string source = folder / "SOURCE", target = folder / "TARGET";
  ASSERT_TRUE(::CreateDirectoryA(source.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA(target.c_str(), nullptr));
  const std::vector<std::string> names{"A1.DAT", "A2.DAT", "A3.DAT"};
  for (const std::string& name : names) WriteBytes(source + "\\" + name, Pattern(kAdresyRecord, 3));
  dialogs.inputs = {source, target};
  Click(btn_3);
  Click(btn_4);
  for (const std::string& name : names) Select(Pane::Source, Wide(name));

  // Alt+E comes through the thread's messages once the box is up, while the batch waits for it.
  window->Progress().SetShowAfter(0);
  window->Progress().SetOnShown([&] {
    ::PostMessageW(Control(lv_1), WM_SYSKEYDOWN, 'E', LPARAM{1} << 29);
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
  });
  Click(btn_Adresy);
  window->Progress().SetOnShown({});
  // The first file given up at once or done whole; none after it touched; the stop's report.
  EXPECT_FALSE(testing::Exists(target + "\\A2.DAT"));
  EXPECT_FALSE(testing::Exists(target + "\\A3.DAT"));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].title, app::messages::kTitleStopped);
  dialogs.shown.clear();

  // At once after the batch, through the window's message loop: the stop key, PZ's key, a click.
  const auto altKey = [&](WPARAM letter) {
    MSG message{Control(lv_1), WM_SYSKEYDOWN, letter, LPARAM{1} << 29, 0, {}};
    if (!window->PreTranslate(message)) ::DispatchMessageW(&message);
  };
  altKey('E');
  altKey('P');
  MSG click{Control(btn_PZ), WM_LBUTTONDOWN, MK_LBUTTON, 0, 0, {}};
  EXPECT_TRUE(window->PreTranslate(click));  // dropped
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_FALSE(window->Progress().Running());

  // A moment later Alt+P presses PZ's button: its questions come (answered Nie).
  ::Sleep(static_cast<DWORD>(app::BatchSession::kQuietAfterEndMs));
  dialogs.answers = {app::Answer::No, app::Answer::No, app::Answer::No};
  altKey('P');
  WaitForTheBatch();
  EXPECT_FALSE(dialogs.shown.empty());
}

// Przerwij while a question is open closes the question (its Tak never
// given) and ends the batch; the question opens centred over the window, the
// progress box moved clear of it, both inside the work area; the box stays
// above the window, also after a click on the window.
TEST_F(WindowTest, AStopClosesTheOpenQuestionAndTheBoxesNeverHideEachOther) {
  Win32Dialogs real;
  Open(real);
  real.SetOwner(window->Handle());
  const std::string source = folder / "SOURCE", target = folder / (std::string(60, 'k') + "\\" + std::string(60, 'l'));
  ASSERT_TRUE(::CreateDirectoryA(source.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA((folder / std::string(60, 'k')).c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA(target.c_str(), nullptr));
  const std::vector<std::string> names{"A1.DAT", "A2.DAT", "A3.DAT"};
  for (const std::string& name : names) {
    WriteBytes(source + "\\" + name, Pattern(2 * kAdresyRecord, 6));
    WriteBytes(target + "\\" + name, Pattern(3, 6));
  }
  window->SetPaneRoot(Pane::Source, source);
  window->SetPaneRoot(Pane::Target, target);
  for (const std::string& name : names) Select(Pane::Source, Wide(name));

  struct Seen {
    int questions = 0;
    bool clear = false, inside = false, centred = false, boxAboveWindow = false, closed = false, report = false;
    HWND question = nullptr, asked = nullptr;
  };
  static Seen seen;
  static ProgressBox* progress;
  static HWND main;
  seen = {};
  progress = &window->Progress();
  main = window->Handle();
  progress->SetShowAfter(0);
  const UINT_PTR answering = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    if (seen.question != nullptr) {
      seen.closed = !::IsWindow(seen.question) || !::IsWindowVisible(seen.question);
      if (!seen.closed) ::SendMessageW(seen.question, TDM_CLICK_BUTTON, IDYES, 0);  // the old way: Tak, taken as Nie
      seen.question = nullptr;
      return;
    }
    const HWND box = ::GetActiveWindow();
    wchar_t className[16] = {};
    if (box == nullptr || box == progress->Box() || box == seen.asked || !::GetClassNameW(box, className, 16) ||
        ::lstrcmpW(className, L"#32770") != 0)
      return;
    if (seen.questions > 0) {  // the stopped batch's report: OK
      seen.report = true;
      ::PostMessageW(box, WM_COMMAND, IDOK, 0);
      return;
    }
    ++seen.questions;
    seen.asked = box;
    RECT question{}, stop{}, frame{}, both{};
    ::GetWindowRect(box, &question);
    ::GetWindowRect(progress->Box(), &stop);
    ::GetWindowRect(main, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcWork;
    const auto inside = [&](const RECT& r) {
      return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
    };
    seen.clear = !::IntersectRect(&both, &question, &stop);
    seen.inside = inside(question) && inside(stop);
    seen.centred = std::abs((question.left + question.right) - (frame.left + frame.right)) <= 2 &&
                   std::abs((question.top + question.bottom) - (frame.top + frame.bottom)) <= 2;
    // A click on the main window raises it; the progress box stays above it.
    ::SetWindowPos(main, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (HWND above = ::GetWindow(main, GW_HWNDPREV); above != nullptr; above = ::GetWindow(above, GW_HWNDPREV))
      if (above == progress->Box()) seen.boxAboveWindow = true;
    ::SendMessageW(::GetDlgItem(progress->Box(), IDCANCEL), BM_CLICK, 0, 0);
    seen.question = box;
  });
  Click(btn_Adresy);
  ::KillTimer(nullptr, answering);

  EXPECT_EQ(seen.questions, 1);
  EXPECT_TRUE(seen.clear);
  EXPECT_TRUE(seen.inside);
  EXPECT_TRUE(seen.centred);
  EXPECT_TRUE(seen.boxAboveWindow);
  EXPECT_TRUE(seen.closed);
  EXPECT_TRUE(seen.report);
  for (const std::string& name : names) EXPECT_EQ(fs::EntrySize(target + "\\" + name), 3) << name;
  EXPECT_EQ(window->Progress().Box(), nullptr);
}

// A box with a long text opens centred over the window as a question does:
// "Folder zajęty" (a message box) and "Obcięte teksty" (a task dialog).
TEST_F(WindowTest, BoxesWithLongTextsOpenCentredOverTheWindow) {
  Win32Dialogs real;
  Open(real);
  real.SetOwner(window->Handle());
  static HWND main;
  static int boxes;
  static int centred;
  main = window->Handle();
  boxes = 0;
  centred = 0;
  const UINT_PTR answering = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    const HWND box = ::GetActiveWindow();
    wchar_t className[16] = {};
    if (box == nullptr || box == main || !::GetClassNameW(box, className, 16) || ::lstrcmpW(className, L"#32770") != 0)
      return;
    RECT shown{}, frame{};
    ::GetWindowRect(box, &shown);
    ::GetWindowRect(main, &frame);
    ++boxes;
    if (std::abs((shown.left + shown.right) - (frame.left + frame.right)) <= 2 &&
        std::abs((shown.top + shown.bottom) - (frame.top + frame.bottom)) <= 2)
      ++centred;
    ::SendMessageW(box, TDM_CLICK_BUTTON, IDOK, 0);
    if (::IsWindow(box)) ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  const std::string server = "S:\\DANE\\" + std::string(40, 'k') + "\\" + std::string(40, 'x');
  real.Message("Folder " + server +
                   " jest zajęty: pracuje w nim program na komputerze KASA-2 (użytkownik ewa, proces 4242) od "
                   "07:12.\rSpróbuj ponownie, gdy skończy.",
               "Folder zajęty", app::Icon::Warning, app::Buttons::Ok);
  real.OfferToSave(
      "Konwersja obcięła 1 204 teksty w 17 plikach, bo nie mieszczą się w polach układu.\rLista obciętych "
      "tekstów (plik, rekord, pole, tekst pełny) może być zapisana w pliku CSV.",
      "Obcięte teksty");
  ::KillTimer(nullptr, answering);
  EXPECT_EQ(boxes, 2);
  EXPECT_EQ(centred, 2);
}

// The real boxes at 96 dpi: every line of their text drawn whole within its
// label (box C's "zawartość" reached past its label), the input box's proposed
// path whole in its line, the size question's lines
// each on one line ("narzędzia" fell onto a line of its own), and a title bar
// with no minimise or maximise button, the box owned by the window.
TEST_F(WindowTest, BoxesShowTheirWholeTextAndNoMinimiseOrMaximiseButton) {
  Win32Dialogs real;
  Open(real);
  real.SetOwner(window->Handle());
  struct Seen {
    int boxes = 0;
    std::vector<std::string> faults;
  };
  static HWND main;
  static Seen seen;
  main = window->Handle();
  seen = {};
  const UINT_PTR answering = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    const HWND box = ::GetActiveWindow();
    wchar_t className[16] = {};
    if (box == nullptr || box == main || !::GetClassNameW(box, className, 16) || ::lstrcmpW(className, L"#32770") != 0)
      return;
    ++seen.boxes;
    const std::string title = Narrow(WindowText(box));
    if ((::GetWindowLongW(box, GWL_STYLE) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0)
      seen.faults.push_back(title + ": a minimise or maximise button");
    if (::GetWindow(box, GW_OWNER) != main) seen.faults.push_back(title + ": not owned by the window");
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
      wchar_t kind[16] = {};
      ::GetClassNameW(child, kind, 16);
      const std::wstring text = WindowText(child);
      if (::lstrcmpiW(kind, L"Edit") == 0 && DrawnWidth(child, text) > ClientWidth(child))
        seen.faults.push_back(title + ": scrolled away: " + Narrow(text));
      if (::lstrcmpiW(kind, L"Static") != 0 || text.empty()) continue;
      const std::vector<std::wstring> lines = Lines(text);
      for (const std::wstring& line : lines)
        if (DrawnWidth(child, line) > ClientWidth(child)) seen.faults.push_back(title + ": cut: " + Narrow(line));
      // No line wraps: the label is as high as its lines.
      const HDC dc = ::GetDC(child);
      const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(child, WM_GETFONT, 0, 0)));
      TEXTMETRICW metrics{};
      ::GetTextMetricsW(dc, &metrics);
      RECT wrapped{0, 0, ClientWidth(child), 0};
      ::DrawTextW(dc, text.c_str(), -1, &wrapped, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
      ::SelectObject(dc, old);
      ::ReleaseDC(child, dc);
      if (wrapped.bottom > static_cast<LONG>(lines.size()) * metrics.tmHeight)
        seen.faults.push_back(title + ": a line wraps: " + Narrow(text));
    }
    ::SendMessageW(box, TDM_CLICK_BUTTON, IDNO, 0);
    if (::IsWindow(box)) ::PostMessageW(box, WM_COMMAND, ::GetDlgItem(box, IDNO) != nullptr ? IDNO : IDCANCEL, 0);
  });
  // The input box of step 3a with a backup's long path proposed, the question before the move (box C).
  real.InputOrCancel(app::messages::kBackupCaption, "",
                     "C:\\Dokumenty\\Księgowość\\ORVEX\\" + std::string(40, 'k') + "\\DANE_FIRMY.210");
  real.Message(app::messages::ConfirmBackup("C:\\DANE.210", "C:\\DANE"), app::messages::kTitleConfirm,
               app::Icon::Question, app::Buttons::YesNo);
  real.AskForAll(app::messages::SizeQuestion("A00001.DAT"), app::messages::kTitleQuestion, app::Icon::Question);
  real.Message(app::messages::kCopyOntoItself, app::messages::kTitleError, app::Icon::Error, app::Buttons::Ok);
  ::KillTimer(nullptr, answering);
  EXPECT_EQ(seen.boxes, 4);
  EXPECT_EQ(seen.faults, std::vector<std::string>{});
}

// The progress box's close button and Escape stop as Przerwij does; it has
// no minimise or maximise button.
TEST_F(WindowTest, TheProgressBoxsCloseButtonStops) {
  const std::string source = folder / "SOURCE", target = folder / "TARGET";
  ASSERT_TRUE(::CreateDirectoryA(source.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA(target.c_str(), nullptr));
  const std::vector<std::string> names{"A1.DAT", "A2.DAT", "A3.DAT"};
  for (const std::string& name : names) WriteBytes(source + "\\" + name, Pattern(kAdresyRecord, 3));
  window->SetPaneRoot(Pane::Source, source);
  window->SetPaneRoot(Pane::Target, target);
  for (const std::string& name : names) Select(Pane::Source, Wide(name));
  static ProgressBox* progress;
  static LONG_PTR style;
  progress = &window->Progress();
  style = 0;
  progress->SetShowAfter(0);
  progress->SetOnShown([] {
    style = ::GetWindowLongPtrW(progress->Box(), GWL_STYLE);
    ::SendMessageW(progress->Box(), WM_SYSCOMMAND, SC_CLOSE, 0);
  });
  Click(btn_Copy);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
  EXPECT_FALSE(testing::Exists(target + "\\A3.DAT"));
}

// A failed copy asks once: Dalej for all goes past the rest, and the end counts them.
TEST_F(WindowTest, AFailedCopyAsksOnceForAll) {
  const std::string source = folder / "SOURCE", target = folder / "TARGET";
  ASSERT_TRUE(::CreateDirectoryA(source.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA(target.c_str(), nullptr));
  const std::vector<std::string> names{"A1.DAT", "A2.DAT", "A3.DAT", "A4.DAT"};
  for (const std::string& name : names) {
    WriteBytes(source + "\\" + name, Pattern(10, 3));
    ASSERT_TRUE(::CreateDirectoryA((target + "\\" + name).c_str(), nullptr));  // no copy can go there
  }
  WriteBytes(source + "\\B.DAT", Pattern(10, 4));
  window->SetPaneRoot(Pane::Source, source);
  window->SetPaneRoot(Pane::Target, target);
  for (const std::string& name : names) Select(Pane::Source, Wide(name));
  Select(Pane::Source, L"B.DAT");
  dialogs.afterFailedCopy = {{app::Answer::Yes, true}};
  Click(btn_Copy);
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].buttons, app::Buttons::YesNo);
  EXPECT_NE(dialogs.shown[0].text.find("A1.DAT"), std::string::npos);
  EXPECT_EQ(dialogs.shown[1].text, "Nie skopiowano jeszcze 3 plików z tego samego powodu.");
  EXPECT_TRUE(testing::Exists(target + "\\B.DAT"));
}

// A file gone since it was selected is passed over without a question and named at the end.
TEST_F(WindowTest, AFileGoneSinceSelectedIsNamedAtTheEnd) {
  const std::string source = folder / "SOURCE", target = folder / "TARGET";
  ASSERT_TRUE(::CreateDirectoryA(source.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA(target.c_str(), nullptr));
  const std::vector<std::string> names{"A1.DAT", "A2.DAT", "A3.DAT"};
  for (const std::string& name : names) WriteBytes(source + "\\" + name, Pattern(kAdresyRecord, 3));
  window->SetPaneRoot(Pane::Source, source);
  window->SetPaneRoot(Pane::Target, target);
  for (const std::string& name : names) Select(Pane::Source, Wide(name));
  ASSERT_TRUE(::DeleteFileA((source + "\\A2.DAT").c_str()));  // before the pane hears of it
  Click(btn_Adresy);
  ASSERT_EQ(dialogs.shown.size(), 2u);  // and the box of the patterned texts the batch cut
  EXPECT_EQ(dialogs.shown[0].text, "Pominięto 1 plik, którego nie ma już w katalogu źródłowym:\rA2.DAT");
  EXPECT_EQ(dialogs.shown[1].title, "Obcięte teksty");
  EXPECT_TRUE(testing::Exists(target + "\\A1.DAT"));
  EXPECT_TRUE(testing::Exists(target + "\\A3.DAT"));
}

// A shown folder moved away empties its pane and says so on its label, also
// after F5; a batch into it says so in Polish; each pane shows its count.
TEST_F(WindowTest, AShownFolderThatGoesAwayEmptiesItsPaneAndEachPaneCounts) {
  const std::string source = folder / "SOURCE", target = folder / "TARGET";
  ASSERT_TRUE(::CreateDirectoryA(source.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA(target.c_str(), nullptr));
  WriteBytes(source + "\\A1.DAT", Pattern(kAdresyRecord, 3));
  WriteBytes(source + "\\A2.DAT", Pattern(kAdresyRecord, 3));
  WriteBytes(target + "\\X.DAT", Pattern(1, 3));
  dialogs.inputs = {source, target};
  Click(btn_3);
  Click(btn_4);
  Select(Pane::Source, L"A1.DAT");
  // At the layout's width a side has no room for the count beside its button; a wider window has.
  EXPECT_TRUE(WaitFor([&] { return WindowText(::GetDlgItem(window->Handle(), 901)).empty(); }));
  ::SetWindowPos(window->Handle(), nullptr, 0, 0, 1260, 800, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitFor([&] { return WindowText(::GetDlgItem(window->Handle(), 901)) == L"2 pliki, zaznaczono 1"; }))
      << Narrow(WindowText(::GetDlgItem(window->Handle(), 901)));
  EXPECT_EQ(WindowText(::GetDlgItem(window->Handle(), 902)), L"1 plik");

  // The window quiet first (no redraw of the panes pending): a folder moved away
  // tells its watch nothing, and the window must see the move by itself.
  const auto quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  WaitFor([&] { return std::chrono::steady_clock::now() > quiet; });
  ASSERT_TRUE(::MoveFileA(target.c_str(), (folder / "INNE").c_str()));
  const std::wstring gone = Wide(target + " (katalogu już nie ma: usunięty lub przeniesiony)");
  EXPECT_TRUE(WaitFor([&] { return Rows(Pane::Target).empty() && Text(lbl_FilesOUT) == gone; }))
      << Narrow(Text(lbl_FilesOUT));
  // Drawn at any width with its note whole, the short one where the whole one has no room.
  for (const int width : {1260, 806}) {
    ::SetWindowPos(window->Handle(), nullptr, 0, 0, width, 800, SWP_NOZORDER | SWP_NOACTIVATE);
    const std::wstring shown = window->ShownLabel(lbl_FilesOUT);
    const bool whole = shown.ends_with(Wide(app::kFolderGoneNote)),
               shortNote = shown.ends_with(Wide(app::kFolderGoneShortNote));
    EXPECT_TRUE(whole || shortNote) << Narrow(shown);
    EXPECT_LE(DrawnWidth(Control(lbl_FilesOUT), shown), ClientWidth(Control(lbl_FilesOUT))) << Narrow(shown);
  }
  Press(Control(lv_2), VK_F5);
  EXPECT_TRUE(Rows(Pane::Target).empty());
  EXPECT_EQ(Text(lbl_FilesOUT), gone);
  Click(btn_Adresy);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, app::messages::TargetFolderGone(target));

  // Put back and read with F5: listed, and followed again without a second F5.
  ASSERT_TRUE(::CreateDirectoryA(target.c_str(), nullptr));
  WriteBytes(target + "\\Y.DAT", Pattern(1, 3));
  Press(Control(lv_2), VK_F5);
  EXPECT_EQ(Rows(Pane::Target), std::vector<std::wstring>{L"Y.DAT"});
  WriteBytes(target + "\\Z.DAT", Pattern(1, 3));
  EXPECT_TRUE(WaitFor([&] { return Rows(Pane::Target) == std::vector<std::wstring>{L"Y.DAT", L"Z.DAT"}; }));
  EXPECT_TRUE(WaitFor([&] { return Text(lbl_FilesOUT) == Wide(target); })) << Narrow(Text(lbl_FilesOUT));
}

// A pane on a folder whose server stops answering: F5 leaves the window
// answering, the label says the folder is unavailable once its reading is
// late, and the rows come when the folder answers again.
TEST_F(WindowTest, AFolderThatDoesNotAnswerFreezesNothing) {
  const std::string source = folder / "SOURCE";
  ASSERT_TRUE(::CreateDirectoryA(source.c_str(), nullptr));
  WriteBytes(source + "\\A.DAT", Pattern(1, 3));
  testing::HeldFolderReads reads;
  Open(dialogs);
  dialogs.inputs = {source};
  Click(btn_3);
  ASSERT_EQ(Rows(Pane::Source), std::vector<std::wstring>{L"A.DAT"});
  reads.folders->Hold(source);
  WriteBytes(source + "\\B.DAT", Pattern(1, 3));
  EXPECT_TRUE(Press(Control(lv_1), VK_F5));
  // The reading waits; the window answers meanwhile.
  EXPECT_EQ(::SendMessageW(Control(lv_1), LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_TRUE(WaitFor([&] { return Text(lbl_FilesIn) == Wide(source + app::messages::kFolderUnavailable); }))
      << Narrow(Text(lbl_FilesIn));
  reads.folders->Release(source);
  EXPECT_TRUE(WaitFor([&] { return Rows(Pane::Source) == std::vector<std::wstring>{L"A.DAT", L"B.DAT"}; }));
  EXPECT_TRUE(WaitFor([&] { return Text(lbl_FilesIn) == Wide(source); })) << Narrow(Text(lbl_FilesIn));
}

// Closing the window during a batch: the box says at once that the batch stops
// and the window closes, and both happen, with no file after it touched.
// How a user closes the window: the taskbar's close (WM_CLOSE itself), the title
// bar's close button, Alt+F4; Alt+F4 in the progress box that a window manager
// takes itself (openbox), which closes the box as its close button would, Alt held.
enum class CloseBy { Message, TitleBarButton, AltF4, AltF4ByWindowManager };

class ClosingDuringABatch : public WindowTest, public ::testing::WithParamInterface<CloseBy> {};

TEST_P(ClosingDuringABatch, StopsTheBatchAndClosesTheWindow) {
  const std::string source = folder / "SOURCE", target = folder / "TARGET";
  ASSERT_TRUE(::CreateDirectoryA(source.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA(target.c_str(), nullptr));
  const std::size_t records = (24u << 20) / kAdresyRecord;
  const std::vector<std::string> names{"A1.DAT", "A2.DAT", "A3.DAT"};
  for (const std::string& name : names) WriteBytes(source + "\\" + name, Pattern(records * kAdresyRecord, 5));
  dialogs.inputs = {source, target};
  Click(btn_3);
  Click(btn_4);
  for (const std::string& name : names) Select(Pane::Source, Wide(name));

  static Tfrm_Main* shown = nullptr;
  static CloseBy way;
  static std::wstring state;
  static bool openAfterClose;
  static bool enabledDuringBatch;
  shown = window.get();
  way = GetParam();
  enabledDuringBatch = false;
  state.clear();
  openAfterClose = false;
  // The close comes once the box is up at the first file, while the batch waits
  // for it: through the thread's messages as the program's loop takes them, and
  // what it did is read at once.
  shown->Progress().SetShowAfter(0);
  shown->Progress().SetOnShown([] {
    const HWND handle = shown->Handle();
    // Enabled, or a real click on its close button would never reach it.
    enabledDuringBatch = ::IsWindowEnabled(handle) != FALSE;
    switch (way) {
      case CloseBy::Message: ::SendMessageW(handle, WM_CLOSE, 0, 0); break;
      case CloseBy::TitleBarButton: ::PostMessageW(handle, WM_NCLBUTTONDOWN, HTCLOSE, 0); break;
      case CloseBy::AltF4: ::PostMessageW(handle, WM_SYSKEYDOWN, VK_F4, LPARAM{1} << 29); break;
      case CloseBy::AltF4ByWindowManager: {
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        keys[VK_MENU] = 0x80;
        ::SetKeyboardState(keys);
        ::SendMessageW(shown->Progress().Box(), WM_SYSCOMMAND, SC_CLOSE, 0);
        keys[VK_MENU] = 0;
        ::SetKeyboardState(keys);
        break;
      }
    }
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      if (!shown->PreTranslate(message)) ::DispatchMessageW(&message);
    openAfterClose = ::IsWindow(handle) != FALSE;
    const HWND box = shown->Progress().Box();
    state = box != nullptr && ::IsWindowVisible(box) ? WindowText(::GetDlgItem(box, IDC_PROGRESS_STATE)) : L"no box";
  });
  const HWND handle = window->Handle();
  Click(btn_Adresy);
  // The window's end asked the program to end; this test program goes on.
  MSG quit{};
  while (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }

  EXPECT_TRUE(enabledDuringBatch);
  EXPECT_TRUE(openAfterClose);
  EXPECT_EQ(state, L"Konwersja jest przerywana; okno zostanie zamknięte.");
  EXPECT_FALSE(::IsWindow(handle));
  EXPECT_LT(fs::EntrySize(target + "\\A1.DAT"), static_cast<std::int64_t>(records * kAdresyTarget));
  EXPECT_TRUE(dialogs.shown.empty());  // a closing window reports nothing
  EXPECT_FALSE(testing::Exists(target + "\\A2.DAT"));
  EXPECT_FALSE(testing::Exists(target + "\\A3.DAT"));
}

INSTANTIATE_TEST_SUITE_P(EveryWay, ClosingDuringABatch,
                         ::testing::Values(CloseBy::Message, CloseBy::TitleBarButton, CloseBy::AltF4,
                                           CloseBy::AltF4ByWindowManager));

}  // namespace
}  // namespace orvex::win32

int main(int argc, char** argv) {
  ::OleInitialize(nullptr);
  INITCOMMONCONTROLSEX controls{
      sizeof controls, ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  ::OleUninitialize();
  return status;
}
