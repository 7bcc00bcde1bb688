// The boxes of the folder workflow as a user sees them, for tests that assert
// the sequence of boxes shown.
#pragma once

#include <string>

#include "tests/support/scripted_dialogs.h"

namespace orvex::testing {

inline const Box kBoxA{"Muisz wybrać ISTNIEJĄCY katalog w punkie 2)", "Informacj", app::Icon::Information,
                       app::Buttons::Ok};
inline const Box kBoxF{"Niepoprawny katalog", "Error", app::Icon::Warning, app::Buttons::Ok};

inline Box BoxB(const std::string& backup) {
  return {"Wybrany katalog już istnieje!\r" + backup + "\rMusisz wskazać nieistniejący katalog do utworzenia!", "Błąd",
          app::Icon::Warning, app::Buttons::Ok};
}
inline Box BoxC(const std::string& backup, const std::string& data) {
  return {"Czy chcesz utworzyć katalog\r" + backup + "\ri przenieśc do niego dotychczasową zawartość\rkatalogu\r" +
              data + " ?",
          "Potwierdzenie", app::Icon::Question, app::Buttons::YesNo};
}
inline Box BoxD(const std::string& backup, const std::string& data) {
  return {"Utworzono katalog i przeniesiono dane do\r" + backup + "\r" + data +
              " jest obecnie pusty. Uzupełnij go poprzez\rprzegranie lub konwersję danych.",
          "Informacja", app::Icon::Information, app::Buttons::Ok};
}
// E, followed by the system's error and where the data is: `fate`.
inline Box BoxE(const std::string& backup, const std::string& fate) {
  return {"Błąd tworzenia KOPII!\r" + backup + "\r" + fate, "Błąd", app::Icon::Warning, app::Buttons::Ok};
}

}  // namespace orvex::testing
