/*
 * Builds the record layouts and key declarations for the six tables of the language file, plus the
 * three older layouts of pro101 and pro102 that conversion reads. It also provides the hexadecimal
 * decoder for definitions of pro102 version 2. Every declaration holds the same file-name pointer,
 * and keys name fields by their position in the layout list.
 */
#include "core/lang/LanguageTables.h"

#include "runtime/data/RecordLayout.h"
#include "runtime/values/ValueError.h"

namespace trev {

namespace memo_detail {

// Example: "1F0A" with n = 3 gives the bytes 0x1F, 0x0A and a blank; upper- and lower-case digits
// both decode.
std::string decode(std::string_view hex, std::size_t n) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  while (!hex.empty() && hex.back() == ' ') hex.remove_suffix(1);
  // An odd number of digits, or more bytes than n, throws.
  if (hex.size() % 2 || hex.size() / 2 > n) throw ValueError("a stored definition is damaged");
  // Bytes after the decoded part stay blank, like the padding of a stored definition.
  std::string bytes(n, ' ');
  for (std::size_t i = 0; i < hex.size() / 2; ++i) {
    int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) throw ValueError("a stored definition is damaged");
    bytes[i] = static_cast<char>(hi << 4 | lo);
  }
  return bytes;
}

}  // namespace memo_detail

namespace {

// The hexadecimal text field of pro102 version 2, as it was declared.
FieldDesc hexField() {
  using R = Pro102HexRecord;
  // Built by hand: a String field of DefinitionSize whose accessors read and write the record's
  // std::string directly.
  FieldDesc f;
  f.name = "DEFINISIE";
  f.type = FieldType::String;
  f.size = static_cast<int>(DefinitionSize);
  f.getText = [](const void* r) { return std::string_view(static_cast<const R*>(r)->DEFINISIE); };
  f.setText = [](void* r, std::string_view v) { static_cast<R*>(r)->DEFINISIE = std::string(v); };
  f.var = [](void* r) { return Var(static_cast<R*>(r)->DEFINISIE); };
  return f;
}

// Field numbers are positions in the layout's field list, so {1, 0} means the second field, then
// the first.
KeyDecl key(std::string name, std::initializer_list<int> fields, bool unique, bool primary = false) {
  KeyDecl k;
  k.name = std::move(name);
  for (int f : fields) k.parts.push_back({f});
  k.unique = unique;
  k.primary = primary;
  return k;
}

// label and table both take the table name; only the pointer to the file name is stored, not its
// value.
FileDecl decl(const std::string* fileName, std::string table, std::string prefix, int version, RecordLayout layout,
              std::vector<KeyDecl> keys) {
  FileDecl d;
  d.label = table;
  d.prefix = std::move(prefix);
  d.nameVariable = fileName;
  d.table = std::move(table);
  d.version = version;
  d.layout = std::move(layout);
  d.keys = std::move(keys);
  return d;
}

}  // namespace

LanguageDecls::LanguageDecls(const std::string* fileName) {
  using R0 = Pro100Record;
  // Languages are keyed uniquely by number, which is the primary key, and also by description.
  pro100 = decl(fileName, "pro100", "F100", 1,
                makeLayout<R0>({TREV_FIELD(R0, TAALNO), TREV_FIELD(R0, TAALBESKRYF), TREV_FIELD(R0, KIESTAALBYSKRIF),
                                TREV_FIELD(R0, TAALBYSKRIF), TREV_FIELD(R0, KIESBYSKRIF), TREV_FIELD(R0, KLAARBYSKRIF),
                                TREV_FIELD(R0, HELPBYSKRIF)}),
                {key("TAALNOKEY", {0}, true, true), key("TAALBESKRYFKEY", {1}, true)});

  using R1 = Pro101Record;
  // Version 2 of pro101 has wider string fields than pro101Former, its version 1; both name the
  // same table and differ in prefix.
  pro101 = decl(fileName, "pro101", "F101", 2,
                makeLayout<R1>({TREV_FIELD(R1, STRUKTUURNO), TREV_FIELD(R1, APPNAAM), TREV_FIELD(R1, PROCNAAM),
                                TREV_FIELD(R1, STRUKTUURNAAM), TREV_FIELD(R1, TIPE), TREV_FIELD(R1, GEWYSIG)}),
                {key("STRUKTUURNOKEY", {0}, true, true), key("STRUKTUURIDKEY", {1, 2, 3}, true)});
  using R1F = Pro101FormerRecord;
  pro101Former =
      decl(fileName, "pro101", "F101V1", 1,
           makeLayout<R1F>({TREV_FIELD(R1F, STRUKTUURNO), TREV_FIELD(R1F, APPNAAM), TREV_FIELD(R1F, PROCNAAM),
                            TREV_FIELD(R1F, STRUKTUURNAAM), TREV_FIELD(R1F, TIPE), TREV_FIELD(R1F, GEWYSIG)}),
           {key("STRUKTUURNOKEY", {0}, true, true), key("STRUKTUURIDKEY", {1, 2, 3}, true)});

  using R2 = Pro102Record;
  // pro102 has no primary key; its two unique keys are (structure, language) and (language,
  // structure).
  pro102 = decl(fileName, "pro102", "F102", 3,
                makeLayout<R2>({TREV_FIELD(R2, STRUKTUURNO), TREV_FIELD(R2, TAALNO), TREV_FIELD(R2, DEFINISIE)}),
                {key("STRUKTUURNOKEY", {0, 1}, true), key("TAALNOKEY", {1, 0}, true)});
  using R2F = Pro102FormerRecord;
  pro102Former =
      decl(fileName, "pro102", "F102V1", 1,
           makeLayout<R2F>({TREV_FIELD(R2F, STRUKTUURNO), TREV_FIELD(R2F, TAALNO), TREV_FIELD(R2F, DEFINISIE)}),
           {key("STRUKTUURNOKEY", {0, 1}, true), key("TAALNOKEY", {1, 0}, true)});
  using R2H = Pro102HexRecord;
  // It shares the prefix F102 and the table with the current declaration and differs in version
  // and in its text field.
  pro102Hex = decl(fileName, "pro102", "F102", 2,
                   makeLayout<R2H>({TREV_FIELD(R2H, STRUKTUURNO), TREV_FIELD(R2H, TAALNO), hexField()}),
                   {key("STRUKTUURNOKEY", {0, 1}, true), key("TAALNOKEY", {1, 0}, true)});

  using R3 = Pro103Record;
  pro103 = decl(fileName, "pro103", "F103", 1, makeLayout<R3>({TREV_FIELD(R3, WOORDNO), TREV_FIELD(R3, WOORD)}),
                {key("WOORDNOKEY", {0}, true, true), key("WOORDKEY", {1}, true)});
  using R4 = Pro104Record;
  // The word-number key is unique and primary; (language, word) may repeat.
  pro104 = decl(fileName, "pro104", "F104", 1,
                makeLayout<R4>({TREV_FIELD(R4, WOORDNO), TREV_FIELD(R4, TAALNO), TREV_FIELD(R4, WOORD)}),
                {key("WOORDNOKEY", {0, 1}, true, true), key("TAALNOKEY", {1, 2}, false)});
  using R10 = Pro110Record;
  // Control types are keyed by code, with unique names.
  pro110 = decl(
      fileName, "pro110", "F110", 1,
      makeLayout<R10>({TREV_FIELD(R10, CONTROLEQNO), TREV_FIELD(R10, CONTROLNAAM), TREV_FIELD(R10, TEXTTOELAATBAAR),
                       TREV_FIELD(R10, HLPTOELAATBAAR), TREV_FIELD(R10, TIPTOELAATBAAR)}),
      {key("CONTROLEQNOKEY", {0}, true, true), key("CONTROLNAAMKEY", {1}, true)});
}

}  // namespace trev
