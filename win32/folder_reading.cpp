#include "win32/folder_reading.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>

#include "win32/ordering.h"

namespace orvex::win32 {
std::wstring ShellName(IShellFolder& folder, PCUITEMID_CHILD child, SHGDNF how) {
  STRRET name{};
  if (FAILED(folder.GetDisplayNameOf(child, how, &name))) return {};
  wchar_t* text = nullptr;
  if (FAILED(::StrRetToStrW(&name, child, &text))) return {};
  std::wstring result = text;
  ::CoTaskMemFree(text);
  return result;
}

int ShellIcon(PCIDLIST_ABSOLUTE pidl, UINT open) {
  SHFILEINFOW info{};
  ::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(pidl), 0, &info, sizeof info,
                   SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | open);
  return info.iIcon;
}

ComPtr<IShellFolder> BindShellFolder(PCIDLIST_ABSOLUTE pidl, DesktopLookup desktop) {
  ComPtr<IShellFolder> folder;
  ComPtr<IShellFolder> root;
  if (desktop != nullptr && SUCCEEDED(desktop(root.Put())) && root) {
    if (ILIsEmpty(pidl)) return root;
    root->BindToObject(pidl, nullptr, IID_IShellFolder, folder.PutVoid());
    return folder;
  }
  PIDLIST_ABSOLUTE made = nullptr;
  if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &made)) || made == nullptr) return folder;
  const UniquePidl computerPidl(made);
  ComPtr<IShellFolder> computer;
  ComPtr<IPersistFolder> persist;
  if (FAILED(::CoCreateInstance(CLSID_MyComputer, nullptr, CLSCTX_INPROC_SERVER, IID_IShellFolder, computer.PutVoid())))
    return folder;
  if (SUCCEEDED(computer->QueryInterface(IID_IPersistFolder, persist.PutVoid())))
    persist->Initialize(computerPidl.get());
  if (::ILIsEqual(pidl, computerPidl.get())) return computer;
  const PCUIDLIST_RELATIVE below = ::ILFindChild(computerPidl.get(), pidl);
  if (below == nullptr) return folder;
  // A drive bound from the computer's own folder is told its path, which the
  // shell would otherwise take from the desktop's road to it (Wine's lists nothing
  // without it); the folders below the drive are bound from the drive.
  const UniquePidl drive(reinterpret_cast<PIDLIST_ABSOLUTE>(::ILCloneFirst(below)));
  ComPtr<IPersistFolder3> target;
  if (drive && SUCCEEDED(computer->BindToObject(drive.get(), nullptr, IID_IShellFolder, folder.PutVoid())) &&
      SUCCEEDED(folder->QueryInterface(IID_IPersistFolder3, target.PutVoid()))) {
    PERSIST_FOLDER_TARGET_INFO info{};
    const std::wstring path = ShellName(*computer.get(), drive.get(), SHGDN_FORPARSING);
    ::lstrcpynW(info.szTargetParsingName, path.c_str(), MAX_PATH);
    info.dwAttributes = FILE_ATTRIBUTE_DIRECTORY;
    info.csidl = -1;
    const UniquePidl absolute(::ILCombine(computerPidl.get(), drive.get()));
    target->InitializeEx(nullptr, absolute.get(), &info);
  }
  if (folder && !ILIsEmpty(ILNext(below))) {
    ComPtr<IShellFolder> inner;
    folder->BindToObject(ILNext(below), nullptr, IID_IShellFolder, inner.PutVoid());
    folder = std::move(inner);
  }
  return folder;
}

std::vector<SubFolder> ShellSubFolders(PCIDLIST_ABSOLUTE parent, DesktopLookup desktop) {
  std::vector<SubFolder> found;
  ComPtr<IEnumIDList> children;
  const ComPtr<IShellFolder> folder = BindShellFolder(parent, desktop);
  // No window for the shell to ask the user in: the reading runs apart from the window.
  if (!folder || folder->EnumObjects(nullptr, SHCONTF_FOLDERS, children.Put()) != S_OK) return found;
  PITEMID_CHILD child = nullptr;
  while (children->Next(1, &child, nullptr) == S_OK) {
    UniquePidl relative(reinterpret_cast<PIDLIST_ABSOLUTE>(child));
    SFGAOF attributes = SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_STREAM;
    folder->GetAttributesOf(1, const_cast<PCUITEMID_CHILD_ARRAY>(&child), &attributes);
    // Folders only: an archive that the shell opens like a folder is a file here.
    if ((attributes & SFGAO_FOLDER) == 0 || (attributes & SFGAO_STREAM) != 0) continue;
    const UniquePidl absolute(::ILCombine(parent, reinterpret_cast<PCUIDLIST_RELATIVE>(child)));
    found.push_back({std::move(relative), ShellName(*folder.get(), child, SHGDN_INFOLDER),
                     (attributes & SFGAO_HASSUBFOLDER) != 0, ShellIcon(absolute.get(), 0),
                     ShellIcon(absolute.get(), SHGFI_OPENICON)});
  }
  // In the shell's own order of the folder (its comparison by name), by an
  // order that stays within the list whatever the comparison answers.
  const std::vector<std::size_t> order = OrderBy(found.size(), [&](std::size_t a, std::size_t b) {
    const HRESULT answer = folder->CompareIDs(0, reinterpret_cast<PCUIDLIST_RELATIVE>(found[a].relative.get()),
                                              reinterpret_cast<PCUIDLIST_RELATIVE>(found[b].relative.get()));
    return static_cast<short>(HRESULT_CODE(answer));
  });
  std::vector<SubFolder> ordered;
  ordered.reserve(found.size());
  for (const std::size_t at : order) ordered.push_back(std::move(found[at]));
  return ordered;
}

// What the reading's thread and the window share; the thread keeps it alive
// for as long as it runs, also after the window has stopped waiting.
struct SubFolderReading::State {
  UniqueHandle ended{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  std::mutex lock;
  std::optional<std::vector<SubFolder>> result;
  std::function<void()> changed;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::chrono::milliseconds lateAfter{};
  bool waited = false;  // the window stopped waiting: it is told of the end
  bool late = false;
};

SubFolderReading::SubFolderReading(const SubFolderReader& read, PCIDLIST_ABSOLUTE folder, std::function<void()> changed,
                                   std::chrono::milliseconds lateAfter)
    : state_(std::make_shared<State>()) {
  state_->changed = std::move(changed);
  state_->lateAfter = lateAfter;
  std::thread([state = state_, read, folder = UniquePidl(::ILClone(folder))] {
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    std::vector<SubFolder> found = read(folder.get());
    bool tell = false;
    {
      const std::lock_guard<std::mutex> hold(state->lock);
      state->result = std::move(found);
      ::SetEvent(state->ended.get());
      tell = state->waited;
    }
    if (tell && state->changed) state->changed();
    if (SUCCEEDED(com)) ::CoUninitialize();
  }).detach();
}

std::optional<std::vector<SubFolder>> SubFolderReading::Wait(std::chrono::milliseconds wait) {
  if (::WaitForSingleObject(state_->ended.get(), static_cast<DWORD>(wait.count())) == WAIT_OBJECT_0) return Take();
  bool endedMeanwhile = false;
  {
    const std::lock_guard<std::mutex> hold(state_->lock);
    state_->waited = true;
    endedMeanwhile = Ended();
  }
  // Ended between the wait and the mark: the window tells itself.
  if (endedMeanwhile) {
    if (state_->changed) state_->changed();
    return std::nullopt;
  }
  // Once late, the window is told, unless the reading has ended by then.
  std::thread([state = state_] {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(state->started + state->lateAfter -
                                                                            std::chrono::steady_clock::now());
    if (::WaitForSingleObject(state->ended.get(), static_cast<DWORD>(std::max<long long>(0, left.count()))) !=
        WAIT_TIMEOUT)
      return;
    {
      const std::lock_guard<std::mutex> hold(state->lock);
      state->late = true;
    }
    if (state->changed) state->changed();
  }).detach();
  return std::nullopt;
}

std::optional<std::vector<SubFolder>> SubFolderReading::Take() {
  if (!Ended()) return std::nullopt;
  const std::lock_guard<std::mutex> hold(state_->lock);
  return std::exchange(state_->result, std::nullopt);
}

bool SubFolderReading::Late() const {
  const std::lock_guard<std::mutex> hold(state_->lock);
  return state_->late;
}

bool SubFolderReading::Ended() const { return ::WaitForSingleObject(state_->ended.get(), 0) == WAIT_OBJECT_0; }

}  // namespace orvex::win32
