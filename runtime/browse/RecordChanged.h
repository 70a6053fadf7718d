#pragma once
#include <string_view>

namespace trev {

// What an update form or an open list row tells when its change was refused because another
// user changed the record since it was read (error 89); language 2 is Afrikaans.
inline std::string_view recordChangedText(int language) {
  return language == 2 ? "Hierdie rekord is intussen deur 'n ander gebruiker verander. Jou verandering is nie gestoor "
                         "nie; die rekord word gewys soos dit nou is."
                       : "This record was changed by another user. Your change was not saved; the record is shown "
                         "as it is now.";
}

}  // namespace trev
