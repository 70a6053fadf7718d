#include "core/lang/LanguageTables.h"

#include "runtime/data/RecordLayout.h"
#include "runtime/values/ValueError.h"

namespace trev {

namespace memo_detail {

std::string_view encode(const unsigned char* bytes, std::size_t n, std::string& out) {
  static const char digits[] = "0123456789ABCDEF";
  std::size_t used = n;
  while (used > 0 && bytes[used - 1] == ' ') --used;
  out.resize(used * 2);
  for (std::size_t i = 0; i < used; ++i) {
    out[2 * i] = digits[bytes[i] >> 4];
    out[2 * i + 1] = digits[bytes[i] & 15];
  }
  return out;
}

void decode(std::string_view hex, unsigned char* bytes, std::size_t n) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  while (!hex.empty() && hex.back() == ' ') hex.remove_suffix(1);
  if (hex.size() % 2 || hex.size() / 2 > n) throw ValueError("a stored definition is damaged");
  std::size_t i = 0;
  for (; i < hex.size() / 2; ++i) {
    int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) throw ValueError("a stored definition is damaged");
    bytes[i] = static_cast<unsigned char>(hi << 4 | lo);
  }
  for (; i < n; ++i) bytes[i] = ' ';
}

}  // namespace memo_detail

namespace {

template <auto Member>
FieldDesc memoField(const char* name) {
  using Traits = layout_detail::MemberOf<decltype(Member)>;
  using C = typename Traits::Class;
  using M = typename Traits::Type;
  FieldDesc f;
  f.name = name;
  f.type = FieldType::String;
  f.size = static_cast<int>(std::tuple_size_v<decltype(M::bytes)>);
  f.getText = [](const void* r) {
    const M& m = static_cast<const C*>(r)->*Member;
    return memo_detail::encode(m.bytes.data(), m.bytes.size(), m.stored);
  };
  f.setText = [](void* r, std::string_view v) {
    M& m = static_cast<C*>(r)->*Member;
    memo_detail::decode(v, m.bytes.data(), m.bytes.size());
  };
  f.var = [](void*) { return Var(); };
  return f;
}

KeyDecl key(std::string name, std::initializer_list<int> fields, bool unique, bool primary = false) {
  KeyDecl k;
  k.name = std::move(name);
  for (int f : fields) k.parts.push_back({f});
  k.unique = unique;
  k.primary = primary;
  return k;
}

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
  pro100 = decl(fileName, "pro100", "F100", 1,
                makeLayout<R0>({TREV_FIELD(R0, TAALNO), TREV_FIELD(R0, TAALBESKRYF), TREV_FIELD(R0, KIESTAALBYSKRIF),
                                TREV_FIELD(R0, TAALBYSKRIF), TREV_FIELD(R0, KIESBYSKRIF), TREV_FIELD(R0, KLAARBYSKRIF),
                                TREV_FIELD(R0, HELPBYSKRIF)}),
                {key("TAALNOKEY", {0}, true, true), key("TAALBESKRYFKEY", {1}, true)});

  using R1 = Pro101Record;
  pro101 = decl(fileName, "pro101", "F101", 2,
                makeLayout<R1>({TREV_FIELD(R1, STRUKTUURNO), TREV_FIELD(R1, APPNAAM), TREV_FIELD(R1, PROCNAAM),
                                TREV_FIELD(R1, STRUKTUURNAAM), TREV_FIELD(R1, TIPE), TREV_FIELD(R1, GEWYSIG)}),
                {key("STRUKTUURNOKEY", {0}, true, true), key("STRUKTUURIDKEY", {1, 2, 3}, true)});
  using R1F = Pro101FormerRecord;
  pro101Former = decl(fileName, "pro101", "F101V1", 1,
                      makeLayout<R1F>({TREV_FIELD(R1F, STRUKTUURNO), TREV_FIELD(R1F, APPNAAM), TREV_FIELD(R1F, PROCNAAM),
                                       TREV_FIELD(R1F, STRUKTUURNAAM), TREV_FIELD(R1F, TIPE), TREV_FIELD(R1F, GEWYSIG)}),
                      {key("STRUKTUURNOKEY", {0}, true, true), key("STRUKTUURIDKEY", {1, 2, 3}, true)});

  using R2 = Pro102Record;
  pro102 = decl(fileName, "pro102", "F102", 2,
                makeLayout<R2>({TREV_FIELD(R2, STRUKTUURNO), TREV_FIELD(R2, TAALNO), memoField<&R2::DEFINISIE>("DEFINISIE")}),
                {key("STRUKTUURNOKEY", {0, 1}, true), key("TAALNOKEY", {1, 0}, true)});
  using R2F = Pro102FormerRecord;
  pro102Former =
      decl(fileName, "pro102", "F102V1", 1,
           makeLayout<R2F>({TREV_FIELD(R2F, STRUKTUURNO), TREV_FIELD(R2F, TAALNO), memoField<&R2F::DEFINISIE>("DEFINISIE")}),
           {key("STRUKTUURNOKEY", {0, 1}, true), key("TAALNOKEY", {1, 0}, true)});

  using R3 = Pro103Record;
  pro103 = decl(fileName, "pro103", "F103", 1, makeLayout<R3>({TREV_FIELD(R3, WOORDNO), TREV_FIELD(R3, WOORD)}),
                {key("WOORDNOKEY", {0}, true, true), key("WOORDKEY", {1}, true)});
  using R4 = Pro104Record;
  pro104 = decl(fileName, "pro104", "F104", 1,
                makeLayout<R4>({TREV_FIELD(R4, WOORDNO), TREV_FIELD(R4, TAALNO), TREV_FIELD(R4, WOORD)}),
                {key("WOORDNOKEY", {0, 1}, true, true), key("TAALNOKEY", {1, 2}, false)});
  using R10 = Pro110Record;
  pro110 = decl(fileName, "pro110", "F110", 1,
                makeLayout<R10>({TREV_FIELD(R10, CONTROLEQNO), TREV_FIELD(R10, CONTROLNAAM),
                                 TREV_FIELD(R10, TEXTTOELAATBAAR), TREV_FIELD(R10, HLPTOELAATBAAR),
                                 TREV_FIELD(R10, TIPTOELAATBAAR)}),
                {key("CONTROLEQNOKEY", {0}, true, true), key("CONTROLNAAMKEY", {1}, true)});
}

}  // namespace trev
