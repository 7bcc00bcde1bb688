// An address file whose texts the conversion cuts, with Polish letters: three
// records holding texts of 39, 13 and 14 characters at 165 (capacity 13), 40
// at 339 (capacity 30) and 122 at 462 (capacity 40), and the cuts it gives.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace orvex::testing {

// UTF-8 text in Windows-1250, for the Polish letters and quotes these tests
// use; written out here, apart from the program's own decoding.
inline std::string InWindows1250(const std::string& utf8) {
  static const std::map<std::string, char> kLetters = {
      {"ą", '\xB9'}, {"ć", '\xE6'}, {"ę", '\xEA'}, {"ł", '\xB3'}, {"ń", '\xF1'}, {"ó", '\xF3'}, {"ś", '\x9C'},
      {"ź", '\x9F'}, {"ż", '\xBF'}, {"Ą", '\xA5'}, {"Ć", '\xC6'}, {"Ę", '\xCA'}, {"Ł", '\xA3'}, {"Ń", '\xD1'},
      {"Ó", '\xD3'}, {"Ś", '\x8C'}, {"Ź", '\x8F'}, {"Ż", '\xAF'}, {"„", '\x84'}, {"”", '\x94'}};
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    if (static_cast<unsigned char>(utf8[at]) < 0x80) {
      out += utf8[at++];
      continue;
    }
    const std::size_t width = static_cast<unsigned char>(utf8[at]) >= 0xE0 ? 3 : 2;
    out += kLetters.at(utf8.substr(at, width));
    at += width;
  }
  return out;
}

// A counted string of the source record: length byte and text.
inline void PutText(Bytes& record, std::size_t offset, const std::string& utf8) {
  const std::string text = InWindows1250(utf8);
  if (text.size() > 255) throw std::length_error("text longer than a length byte holds");
  record[offset] = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), record.begin() + static_cast<std::ptrdiff_t>(offset) + 1);
}

struct ExpectedCut {
  std::int64_t record;
  std::size_t offset;
  std::size_t capacity;
  std::string text;  // UTF-8
  std::string kept;  // UTF-8
};

inline const std::string kText39 = "Przedsiębiorstwo Handlowe „Łąka” Zdzież";
inline const std::string kText13 = "Gdańsk-Oliwa!";
inline const std::string kText14 = "Łódź-Bałuty 12";
inline const std::string kText40 = "ul. Żółkiewskiego 12/14 lokal 5 piętro 2";
inline const std::string kText122 =
    "Spółdzielnia Mieszkaniowa „Śródmieście” w Zamościu, oddział w Częstochowie, biuro obsługi klienta, pokój 112 "
    "na drugim pię";

// Record 1: 39 characters at 165, 40 at 339; record 2: 13 at 165 (fits);
// record 3: 14 at 165, 122 at 462.
inline Bytes AddressFileWithCuts() {
  Bytes records(3 * 685, 0);
  Bytes record(685, 0);
  PutText(record, 165, kText39);
  PutText(record, 339, kText40);
  std::copy(record.begin(), record.end(), records.begin());
  record.assign(685, 0);
  PutText(record, 165, kText13);
  std::copy(record.begin(), record.end(), records.begin() + 685);
  record.assign(685, 0);
  PutText(record, 165, kText14);
  PutText(record, 462, kText122);
  std::copy(record.begin(), record.end(), records.begin() + 2 * 685);
  return records;
}

inline const std::vector<ExpectedCut> kAddressFileCuts = {
    {1, 165, 13, kText39, "Przedsiębiors"},
    {1, 339, 30, kText40, "ul. Żółkiewskiego 12/14 lokal "},
    {3, 165, 13, kText14, "Łódź-Bałuty 1"},
    {3, 462, 40, kText122, "Spółdzielnia Mieszkaniowa „Śródmieście” "},
};

}  // namespace orvex::testing
