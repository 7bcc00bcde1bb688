// The names a batch's target folder held when the batch began: a look at
// each target's name is spared where the name was not there. On Windows a
// look at a missing name can read the whole folder (Wine does): a batch of
// 20,000 files into a folder of 20,000 would read 400 million names for it.
// The names are only a hint: one that came since is not among them, so a
// name taken for free is taken by a copy only while it is still free.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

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
  bool Known(std::size_t hash) const;

  std::string folder_;
  bool read_ = false;
  // The hashes of the names' keys (fs::NameKey), not the keys: a name whose
  // hash is known is looked at on the disk, so two names of one hash cost a
  // look, never a wrong answer, and 20,000 names take 160 KB. Sorted; the
  // names taken since are sorted in once they are many.
  std::vector<std::size_t> hashes_;
  std::vector<std::size_t> taken_;
};

}  // namespace orvex::app
