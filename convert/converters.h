// The converters of the seven record file kinds. Each takes the file name, the
// source folder string and the target folder string, and converts through the
// record file frame with its kind's field map; `progress` hears how far it got,
// `cuts` of every text cut to the ORVEX-A capacity.
#pragma once

#include <string>

#include "convert/cut_hook.h"
#include "convert/progress_hook.h"

namespace orvex::convert {

void ConvertAdresy(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
    const ProgressHook& progress = {}, const CutHook& cuts = {});
void ConvertSprzedaz(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
    const ProgressHook& progress = {}, const CutHook& cuts = {});
void ConvertMagazyn(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
    const ProgressHook& progress = {}, const CutHook& cuts = {});
void ConvertZakupy(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
    const ProgressHook& progress = {}, const CutHook& cuts = {});
void ConvertPZ(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
    const ProgressHook& progress = {}, const CutHook& cuts = {});
void ConvertWyroby(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
    const ProgressHook& progress = {}, const CutHook& cuts = {});
void ConvertGenerator(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
    const ProgressHook& progress = {}, const CutHook& cuts = {});

}  // namespace orvex::convert
