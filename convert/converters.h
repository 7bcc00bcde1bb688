// The converters of the seven record file kinds. Each takes the file name, the
// source folder string and the target folder string, and converts through the
// record file frame with its kind's field map; `progress` hears how far it got,
// `cuts` of every text cut to the ORVEX-A capacity; `target` is what the caller
// knows of the target's name (see ConvertRecordFile).
#pragma once

#include <string>

#include "convert/cut_hook.h"
#include "convert/progress_hook.h"
#include "fs/file_layer.h"

namespace orvex::convert {

void ConvertAdresy(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                   const ProgressHook& progress = {}, const CutHook& cuts = {},
                   fs::TargetName target = fs::TargetName::Unknown);
void ConvertSprzedaz(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                     const ProgressHook& progress = {}, const CutHook& cuts = {},
                     fs::TargetName target = fs::TargetName::Unknown);
void ConvertMagazyn(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                    const ProgressHook& progress = {}, const CutHook& cuts = {},
                    fs::TargetName target = fs::TargetName::Unknown);
void ConvertZakupy(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                   const ProgressHook& progress = {}, const CutHook& cuts = {},
                   fs::TargetName target = fs::TargetName::Unknown);
void ConvertPZ(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
               const ProgressHook& progress = {}, const CutHook& cuts = {},
               fs::TargetName target = fs::TargetName::Unknown);
void ConvertWyroby(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                   const ProgressHook& progress = {}, const CutHook& cuts = {},
                   fs::TargetName target = fs::TargetName::Unknown);
void ConvertGenerator(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                      const ProgressHook& progress = {}, const CutHook& cuts = {},
                      fs::TargetName target = fs::TargetName::Unknown);

}  // namespace orvex::convert
