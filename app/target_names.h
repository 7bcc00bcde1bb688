// The names a batch's target folder held when the batch began: a look at
// each target's name is spared where the name was not there. On Windows a
// look at a missing name can read the whole folder (Wine does): a batch of
// 20,000 files into a folder of 20,000 would read 400 million names for it.
// The names are only a hint: one that came since is not among them, so a
// name taken for free is taken by a copy only while it is still free.
#pragma once

#include <string>
#include <unordered_set>

namespace orvex::app {

class TargetNames {
 public:
  // Whether an entry has `name` in `folder` (a folder string, ending with the
  // separator). The folder is read at its first question, and again when the
  // batch's target folder changes.
  bool Exists(const std::string& folder, const std::string& name);
  // The batch has just given `name` to a file in the folder last asked about.
  void Taken(const std::string& name);

 private:
  std::string folder_;
  bool read_ = false;
  std::unordered_set<std::string> keys_;  // fs::NameKey of every name
};

}  // namespace orvex::app
