// The batch's own texts about files and folders that are not where the batch
// expected them, and about a copy that failed: the question after a failed
// copy, the notice at the end of a batch that passed files over, and the box
// of a batch into a folder that is gone.
#pragma once

#include <string>
#include <vector>

namespace orvex::app::messages {

// The buttons of the question after a failed copy: go on with the other files, or end the batch.
inline constexpr const char* kGoOn = "&Dalej";  // Alt+D; "Przerwij" is the stop button's (app/stop_key.h)

// Why a copy failed, in the user's words: a full disk is named as such; every
// other cause by its code's text as ORVEX's tools give it.
std::string CopyErrorText(int code);

// An input/output error's code in Polish, with its full stop, for the boxes of
// a batch in the window ("File access denied" of ORVEX's tools is "Brak
// dostępu..."); a code without words of its own by its number.
std::string PolishErrorText(int code);

// The box of an error that ended a batch: the error in Polish (`errorText`, the
// converter's own text, gives the lines after its first, such as who holds the
// file open), the target and the source by their full paths, what became of
// both (neither changed: a result is put in place only whole), and how far the
// batch got (`counts`, empty for a batch of one file).
std::string BatchFailedBox(int code, const std::string& errorText, const std::string& targetPath,
                           const std::string& sourcePath, const std::string& counts);

// The question after a failed copy (the batch goes on or ends): the error in
// Polish, as BatchFailedBox gives it, the target and the source by their full
// paths, and what became of both (neither changed: a copy is put in place only whole).
std::string CopyFailedBox(int code, const std::string& errorText, const std::string& targetPath,
                          const std::string& sourcePath);

// The end of a batch that passed files over: the files that were gone from
// the source folder when their turn came (named, the first few), and the
// failed copies that were not asked about after "for all". Empty when there are none.
std::string PassedOverNotice(const std::vector<std::string>& goneNames, int copiesFailedUnasked);

// A batch into a target folder that is gone (removed or moved away since the pane showed it).
std::string TargetFolderGone(const std::string& root);

}  // namespace orvex::app::messages
