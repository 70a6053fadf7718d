/*
 * Returns the kit's text for `id` in English or Afrikaans, as loginAfrikaans() reports at the
 * moment of the call. The table is indexed by the enum's numeric value, so its rows must stay in
 * the same order as LoginText's members: 31 of each, LoginCaption first and TablesUnreadable last.
 * A new text needs a row inserted at the matching position. Otherwise every later id shows the
 * wrong text.
 */
#include "kits/login/LoginTexts.h"

#include "kits/login/LoginKit.h"

namespace trev {

std::string loginText(LoginText id) {
  // Both languages of one text sit side by side, so a row cannot have one without the other.
  struct Pair {
    const char* en;
    const char* af;
  };
  // A '|' inside a text marks a split point: runAccountForm shows FirstIntro's two parts as two
  // labels. The '&' in Supervisor is removed when it serves as the access editor's column header.
  static const Pair texts[] = {
      {"Log in", "Teken aan"},
      {"&User name:", "&Gebruikersnaam:"},
      {"&Password:", "&Wagwoord:"},
      {"&Repeat password:", "&Herhaal wagwoord:"},
      {"OK", "OK"},
      {"Cancel", "Kanselleer"},
      {"The user name or the password is wrong.", "Die gebruikersnaam of die wagwoord is verkeerd."},
      {"Too many failed attempts. The program ends.", "Te veel mislukte pogings. Die program eindig."},
      {"First account", "Eerste rekening"},
      {"No user exists yet. Create the first account;|it becomes the supervisor.",
       "Daar is nog geen gebruiker nie. Skep die eerste rekening;|dit word die toesighouer."},
      {"New user", "Nuwe gebruiker"},
      {"Change password", "Verander wagwoord"},
      {"&Supervisor", "&Toesighouer"},
      {"Please enter a user name.", "Tik asb. 'n gebruikersnaam in."},
      {"Please enter a password.", "Tik asb. 'n wagwoord in."},
      {"The two passwords differ.", "Die twee wagwoorde verskil."},
      {"That user name is taken.", "Daardie gebruikersnaam bestaan reeds."},
      {"You do not have access to this part of the program.",
       "Jy het nie toegang tot hierdie deel van die program nie."},
      {"Only a supervisor may change access rights.", "Slegs 'n toesighouer mag toegangsregte verander."},
      {"Access rights", "Toegangsregte"},
      {"User", "Gebruiker"},
      {"&New user...", "&Nuwe gebruiker..."},
      {"&Password...", "&Wagwoord..."},
      {"&Delete", "&Skrap"},
      {"&Close", "&Sluit"},
      {"Delete this user?", "Skrap hierdie gebruiker?"},
      {"At least one supervisor must remain.", "Ten minste een toesighouer moet oorbly."},
      {"You cannot delete yourself or take away your own supervisor right.",
       "Jy kan nie jouself skrap of jou eie toesighouerreg wegneem nie."},
      {"The change could not be saved.", "Die verandering kon nie gestoor word nie."},
      {"The user tables cannot be opened.", "Die gebruikerstabelle kan nie oopgemaak word nie."},
      {"The user tables cannot be read. The program ends.",
       "Die gebruikerstabelle kan nie gelees word nie. Die program eindig."},
  };
  // Indexes the table without a bounds check; an id outside the enum reads past the table's end.
  const Pair& p = texts[static_cast<int>(id)];
  return loginAfrikaans() ? p.af : p.en;
}

}  // namespace trev
