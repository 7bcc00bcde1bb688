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

void ConvertAdresy(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir) {
  ConvertRecordFile<records::kAdresyMap>(fileName, sourceDir, targetDir);
}

void ConvertSprzedaz(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir) {
  ConvertRecordFile<records::kSprzedazMap>(fileName, sourceDir, targetDir);
}

void ConvertMagazyn(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir) {
  ConvertRecordFile<records::kMagazynMap>(fileName, sourceDir, targetDir);
}

void ConvertZakupy(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir) {
  ConvertRecordFile<records::kZakupyMap>(fileName, sourceDir, targetDir);
}

void ConvertPZ(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir) {
  ConvertRecordFile<records::kPZMap>(fileName, sourceDir, targetDir);
}

void ConvertWyroby(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir) {
  ConvertRecordFile<records::kWyrobyMap>(fileName, sourceDir, targetDir);
}

void ConvertGenerator(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir) {
  ConvertRecordFile<records::kGeneratorMap>(fileName, sourceDir, targetDir);
}

}  // namespace orvex::convert
