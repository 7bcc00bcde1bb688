/*
 * Binds each of the seven record kinds to its field map: every function here passes its arguments
 * unchanged to the one conversion frame and differs from the others only in the map given as
 * template argument. No state is kept between calls, and no function looks at the file to see that
 * it is of its kind, so the caller has to pick the right one.
 */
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

// The default arguments stand only in the header's declarations; repeating one here would not
// compile.
void ConvertAdresy(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                   const ProgressHook& progress, const CutHook& cuts, fs::TargetName target) {
  ConvertRecordFile<records::kAdresyMap>(fileName, sourceDir, targetDir, progress, cuts, target);
}

void ConvertSprzedaz(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                     const ProgressHook& progress, const CutHook& cuts, fs::TargetName target) {
  ConvertRecordFile<records::kSprzedazMap>(fileName, sourceDir, targetDir, progress, cuts, target);
}

void ConvertMagazyn(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                    const ProgressHook& progress, const CutHook& cuts, fs::TargetName target) {
  // Nothing is caught here: an exception that leaves the frame, such as a stop thrown by
  // `progress`, reaches the caller as it is.
  ConvertRecordFile<records::kMagazynMap>(fileName, sourceDir, targetDir, progress, cuts, target);
}

void ConvertZakupy(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                   const ProgressHook& progress, const CutHook& cuts, fs::TargetName target) {
  ConvertRecordFile<records::kZakupyMap>(fileName, sourceDir, targetDir, progress, cuts, target);
}

void ConvertPZ(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
               const ProgressHook& progress, const CutHook& cuts, fs::TargetName target) {
  // Another kind's map would compile here just as well, so a swapped name shows only in the
  // converted records.
  ConvertRecordFile<records::kPZMap>(fileName, sourceDir, targetDir, progress, cuts, target);
}

void ConvertWyroby(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                   const ProgressHook& progress, const CutHook& cuts, fs::TargetName target) {
  ConvertRecordFile<records::kWyrobyMap>(fileName, sourceDir, targetDir, progress, cuts, target);
}

void ConvertGenerator(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                      const ProgressHook& progress, const CutHook& cuts, fs::TargetName target) {
  ConvertRecordFile<records::kGeneratorMap>(fileName, sourceDir, targetDir, progress, cuts, target);
}

}  // namespace orvex::convert
