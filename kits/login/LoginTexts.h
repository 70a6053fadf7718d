#pragma once
#include <string>

namespace trev {

// The kit's own texts in English and Afrikaans (ds_SetLanguage picks).
enum class LoginText {
  LoginCaption,
  UserName,
  Password,
  Repeat,
  Ok,
  Cancel,
  WrongLogin,
  TooManyTries,
  FirstCaption,
  FirstIntro,
  NewCaption,
  PasswordCaption,
  Supervisor,
  NeedName,
  NeedPassword,
  PasswordsDiffer,
  NameTaken,
  AccessRestricted,
  SupervisorsOnly,
  EditorCaption,
  UserColumn,
  NewUser,
  ChangePassword,
  Delete,
  Close,
  ConfirmDelete,
  LastSupervisor,
  NotYourself,
  CouldNotSave,
  TablesMissing,
  TablesUnreadable
};
std::string loginText(LoginText id);

}  // namespace trev
