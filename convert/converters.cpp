#include "convert/converters.h"

#include "convert/record_file_frame.h"
#include "records/adresy.h"
#include "records/generator.h"
#include "records/magazyn.h"
#include "records/pz.h"
#include "records/sprzedaz.h"
#include "records/wyroby.h"
#include "records/zakupy.h"

namespace orvex::convert {

void ConvertAdresy(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
    const ProgressHook& progress, const CutHook& cuts) {
  ConvertRecordFile<records::kAdresyMap>(fileName, sourceDir, targetDir, progress, cuts);
}

void ConvertSprzedaz(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
    const ProgressHook& progress, const CutHook& cuts) {
  ConvertRecordFile<records::kSprzedazMap>(fileName, sourceDir, targetDir, progress, cuts);
}

void ConvertMagazyn(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
    const ProgressHook& progress, const CutHook& cuts) {
  ConvertRecordFile<records::kMagazynMap>(fileName, sourceDir, targetDir, progress, cuts);
}

void ConvertZakupy(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
    const ProgressHook& progress, const CutHook& cuts) {
  ConvertRecordFile<records::kZakupyMap>(fileName, sourceDir, targetDir, progress, cuts);
}

void ConvertPZ(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
    const ProgressHook& progress, const CutHook& cuts) {
  ConvertRecordFile<records::kPZMap>(fileName, sourceDir, targetDir, progress, cuts);
}

void ConvertWyroby(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
    const ProgressHook& progress, const CutHook& cuts) {
  ConvertRecordFile<records::kWyrobyMap>(fileName, sourceDir, targetDir, progress, cuts);
}

void ConvertGenerator(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
    const ProgressHook& progress, const CutHook& cuts) {
  ConvertRecordFile<records::kGeneratorMap>(fileName, sourceDir, targetDir, progress, cuts);
}

}  // namespace orvex::convert
