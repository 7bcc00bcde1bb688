// The converters of the seven record file kinds. Each takes the file name, the
// source folder string and the target folder string, and converts through the
// record file frame with its kind's field map; `progress` hears how far it got.
#pragma once

#include <string>

#include "convert/progress_hook.h"

namespace orvex::convert {

void ConvertAdresy(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
    const ProgressHook& progress = {});
void ConvertSprzedaz(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
    const ProgressHook& progress = {});
void ConvertMagazyn(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
    const ProgressHook& progress = {});
void ConvertZakupy(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
    const ProgressHook& progress = {});
void ConvertPZ(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
    const ProgressHook& progress = {});
void ConvertWyroby(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
    const ProgressHook& progress = {});
void ConvertGenerator(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
    const ProgressHook& progress = {});

}  // namespace orvex::convert
