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
  ConvertRecordFile(fileName, sourceDir, targetDir, records::kAdresyMap);
}

void ConvertSprzedaz(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir) {
  ConvertRecordFile(fileName, sourceDir, targetDir, records::kSprzedazMap);
}

void ConvertMagazyn(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir) {
  ConvertRecordFile(fileName, sourceDir, targetDir, records::kMagazynMap);
}

void ConvertZakupy(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir) {
  ConvertRecordFile(fileName, sourceDir, targetDir, records::kZakupyMap);
}

void ConvertPZ(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir) {
  ConvertRecordFile(fileName, sourceDir, targetDir, records::kPZMap);
}

void ConvertWyroby(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir) {
  ConvertRecordFile(fileName, sourceDir, targetDir, records::kWyrobyMap);
}

void ConvertGenerator(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir) {
  ConvertRecordFile(fileName, sourceDir, targetDir, records::kGeneratorMap);
}

}  // namespace orvex::convert
