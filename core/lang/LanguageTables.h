#pragma once
// The six tables of the language file, their record buffers and declarations.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/data/Binary.h"
#include "runtime/data/FileDecl.h"
#include "runtime/values/FString.h"
#include "runtime/values/Integers.h"

namespace trev {

constexpr std::size_t DefinitionSize = 16384;
// The seconds a write to the language file or a queue file waits for the locks of other
// programs: the language file is shared by every program of the installation, and a start-up
// translating its windows holds it only briefly.
inline constexpr int kLanguageLockSeconds = 3;
constexpr std::size_t FormerDefinitionSize = 8192;

namespace memo_detail {
// Bytes from the hexadecimal text in which structure version 2 of pro102 kept a definition
// (only the bytes up to the last non-blank; the rest blanks). Throws ValueError on bad text.
std::string decode(std::string_view hex, std::size_t n);
}  // namespace memo_detail

struct Pro100Record {  // languages
  SHORT TAALNO = 0;
  FString<25> TAALBESKRYF;
  FString<40> KIESTAALBYSKRIF;
  FString<20> TAALBYSKRIF;
  FString<20> KIESBYSKRIF;
  FString<20> KLAARBYSKRIF;
  FString<20> HELPBYSKRIF;
};

struct Pro101Record {  // structures
  LONG STRUKTUURNO = 0;
  FString<16> APPNAAM;
  FString<80> PROCNAAM;
  FString<32> STRUKTUURNAAM;
  BYTE TIPE = 0;
  BYTE GEWYSIG = 0;
};

struct Pro101FormerRecord {
  LONG STRUKTUURNO = 0;
  FString<8> APPNAAM;
  FString<30> PROCNAAM;
  FString<20> STRUKTUURNAAM;
  BYTE TIPE = 0;
  BYTE GEWYSIG = 0;
};

struct Pro102Record {  // definitions
  LONG STRUKTUURNO = 0;
  SHORT TAALNO = 0;
  Binary<DefinitionSize> DEFINISIE;
};

struct Pro102FormerRecord {
  LONG STRUKTUURNO = 0;
  SHORT TAALNO = 0;
  Binary<FormerDefinitionSize> DEFINISIE;
};

// Structure version 2 of pro102, written by earlier builds: the definition as hexadecimal text.
struct Pro102HexRecord {
  LONG STRUKTUURNO = 0;
  SHORT TAALNO = 0;
  std::string DEFINISIE;
};

struct Pro103Record {  // words
  LONG WOORDNO = 0;
  FString<25> WOORD;
};

struct Pro104Record {  // word translations
  LONG WOORDNO = 0;
  SHORT TAALNO = 0;
  FString<25> WOORD;
};

struct Pro110Record {  // control types
  LONG CONTROLEQNO = 0;
  FString<15> CONTROLNAAM;
  BYTE TEXTTOELAATBAAR = 0;
  BYTE HLPTOELAATBAAR = 0;
  BYTE TIPTOELAATBAAR = 0;
};

// Declarations; every table lies in the file named by `fileName` (read at each open).
// Key indexes follow the order the keys are listed in.
struct LanguageDecls {
  explicit LanguageDecls(const std::string* fileName);
  FileDecl pro100, pro101, pro102, pro103, pro104, pro110;
  FileDecl pro101Former, pro102Former;  // the layouts of structure version 1
  FileDecl pro102Hex;                   // pro102 of structure version 2
};

namespace langkey {
constexpr int TaalNo = 0, TaalBeskryf = 1;            // pro100
constexpr int StruktuurNo = 0, StruktuurId = 1;       // pro101
constexpr int DefByStructure = 0, DefByLanguage = 1;  // pro102
constexpr int ControlEqNo = 0;                        // pro110
}  // namespace langkey

}  // namespace trev
