// The texts that the batch shows, word for word as ORVEX users know them
// ("\r" is a line break in a box).
#pragma once

#include <string>

namespace orvex::app::messages {

inline constexpr const char* kTitleError = "Błąd";
inline constexpr const char* kTitleQuestion = "Pytanie zasadnicze";

inline constexpr const char* kCopyOntoItself = "Nie można nadpisać pliku na siebie!";

inline std::string OverwriteQuestion(const std::string& targetDir, const std::string& fileName) {
  return "Plik " + targetDir + fileName + " już istnieje!" + "\r" + "Czy na pewno go nadpisać?!";
}

inline std::string SizeQuestion(const std::string& fileName) {
  return "Nie wydaje mi się, żeby to był właściwy typ pliku.\r"
         "Czy na pewno chcesz dokonac konwersji za pomocą wybranego narzędzia\r"
         "na pliku " + fileName + "?";
}

inline std::string CopyFailed(const std::string& sourcePath, const std::string& errorText) {
  return "Nie udało się skopiować pliku\r" + sourcePath + "\r" + errorText;
}

}  // namespace orvex::app::messages
