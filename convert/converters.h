// The converters of the seven record file kinds. Each takes the file name, the
// source folder string and the target folder string, and converts through the
// record file frame with its kind's field map.
#pragma once

#include <string>

namespace orvex::convert {

void ConvertAdresy(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir);
void ConvertSprzedaz(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir);
void ConvertMagazyn(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir);
void ConvertZakupy(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir);
void ConvertPZ(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir);
void ConvertWyroby(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir);
void ConvertGenerator(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir);

}  // namespace orvex::convert
