// Folder strings: a folder path with one separator appended, as the batch hands
// folders to the converters. At the root this gives a doubled separator ("//"),
// so that two panes at the root still name the same folder.
#pragma once

#include <string>

namespace orvex::app {

struct SelectedFile {
  std::string fileName;   // after the path's last separator
  std::string sourceDir;  // folder string of the file's folder
};

// Splits a selected file's full path into its file name and source folder string.
SelectedFile SplitSelectedPath(const std::string& fullPath);

// A pane's root with one separator appended, whether or not it already ends with one.
std::string FolderString(const std::string& root);

}  // namespace orvex::app
