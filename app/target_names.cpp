#include "app/target_names.h"

#include "fs/file_layer.h"

namespace orvex::app {

bool TargetNames::Exists(const std::string& folder, const std::string& name) {
  if (!read_ || folder != folder_) {
    folder_ = folder;
    read_ = true;
    keys_.clear();
    for (const std::string& entry : fs::EntryNames(folder)) keys_.insert(fs::NameKey(entry));
  }
  // A name that was there is looked at (it may have gone since); looking at a
  // name that is there costs no read of the folder.
  return keys_.contains(fs::NameKey(name)) && fs::EntryExists(folder + name);
}

void TargetNames::Taken(const std::string& name) { keys_.insert(fs::NameKey(name)); }

}  // namespace orvex::app
