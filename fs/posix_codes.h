// The Windows code of an errno, by the one table of the posix backend
// (file_layer_posix.cpp), for the posix files beside it.
#pragma once

namespace orvex::fs {

int WindowsCodeOfErrno(int err);

}  // namespace orvex::fs
