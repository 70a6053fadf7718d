/*
 * Compares a SQLite database's stored schema with the one a file declaration makes. storedSchema
 * reads main.sqlite_schema and sorts it; canonicalSchema builds the declaration's schema in an
 * in-memory database with the collation registered and reads it back the same way.
 * canonicalSchemaOfSignature first rebuilds a declaration from a signature string and accepts it
 * only when it writes that same signature. schemaDifference then names the first object that is
 * extra, different or missing.
 */
#include "runtime/data/Schema.h"

#include <algorithm>
#include <deque>
#include <map>
#include <tuple>

#include "runtime/data/KeyedFileImpl.h"
#include "runtime/data/TrevCollation.h"

namespace trev {

namespace {

std::string describe(const SchemaObject& o) { return o.type + " \"" + o.name + "\""; }

// Field and key declarations as a signature writes them ("Name STRING(25); ..." then
// "| Key(A,-B) UNIQUE NOBLANK; ..."), into d; the names are kept in names.
bool parseSignature(const std::string& signature, FileDecl* d, std::deque<std::string>* names) {
  // The bar splits field declarations from key declarations; a signature without one is refused.
  const std::size_t bar = signature.find('|');
  if (bar == std::string::npos) return false;
  const std::string fields = signature.substr(0, bar), keys = signature.substr(bar + 1);
  static const std::pair<const char*, FieldType> types[] = {
      {"BYTE", FieldType::Byte}, {"SHORT", FieldType::Short},   {"USHORT", FieldType::UShort},
      {"LONG", FieldType::Long}, {"ULONG", FieldType::ULong},   {"DECIMAL", FieldType::Decimal},
      {"DATE", FieldType::Date}, {"STRING", FieldType::String}, {"BINARY", FieldType::Binary}};
  std::size_t at = 0;
  while (at < fields.size()) {
    std::size_t end = fields.find(';', at);
    if (end == std::string::npos) {
      // Text after the last ';' must be blank, since every field item ends in ';'.
      if (fields.find_first_not_of(' ', at) != std::string::npos) return false;
      break;
    }
    std::string item = fields.substr(at, end - at);
    at = end + 1;
    item.erase(0, item.find_first_not_of(' '));
    if (item.empty()) return false;
    const std::size_t sp = item.find(' ');
    // An item is a name, a space, then a type.
    if (sp == std::string::npos || sp == 0) return false;
    FieldDesc f;
    // The deque keeps its elements in place as more are added, so the c_str pointer in f.name
    // stays valid.
    names->push_back(item.substr(0, sp));
    f.name = names->back().c_str();
    const std::string type = item.substr(sp + 1);
    // The type name ends at the first '(' or '['; with neither, npos takes the whole text:
    // "STRING(25)" gives "STRING", "LONG" stays "LONG".
    const std::string base = type.substr(0, std::min(type.find('('), type.find('[')));
    bool known = false;
    for (const auto& [n, t] : types)
      if (base == n) f.type = t, known = true;
    if (!known) return false;
    if (const std::size_t bracket = type.find('['); bracket != std::string::npos)
      f.array = std::atoi(type.c_str() + bracket + 1);
    if (const std::size_t paren = type.find('('); paren != std::string::npos) {
      // For DECIMAL the parenthesis holds digits and places, "DECIMAL(9,2)"; for the others it
      // holds the size, "STRING(25)".
      const int a = std::atoi(type.c_str() + paren + 1);
      if (f.type == FieldType::Decimal) {
        f.digits = a;
        if (const std::size_t comma = type.find(',', paren); comma != std::string::npos)
          f.places = std::atoi(type.c_str() + comma + 1);
      } else {
        f.size = a;
      }
    }
    d->layout.fields.push_back(f);
  }
  at = 0;
  while (at < keys.size()) {
    std::size_t end = keys.find(';', at);
    // Key items also end in ';'; trailing blanks end the parse successfully.
    if (end == std::string::npos) return keys.find_first_not_of(' ', at) == std::string::npos;
    std::string item = keys.substr(at, end - at);
    at = end + 1;
    item.erase(0, item.find_first_not_of(' '));
    const std::size_t open = item.find('('), close = item.find(')');
    // A key needs a name before '(' and a ')' after it.
    if (open == std::string::npos || close == std::string::npos || close < open || open == 0) return false;
    KeyDecl k;
    k.name = item.substr(0, open);
    const std::string parts = item.substr(open + 1, close - open - 1), flags = item.substr(close + 1);
    std::size_t p = 0;
    // The part after the last comma is read too; an empty part fails below, so "Key()" and
    // "Key(A,)" are refused.
    while (p <= parts.size()) {
      std::size_t comma = parts.find(',', p);
      if (comma == std::string::npos) comma = parts.size();
      std::string part = parts.substr(p, comma - p);
      p = comma + 1;
      KeyPart kp;
      // A leading '-' makes the part descending: "-B".
      if (!part.empty() && part[0] == '-') kp.descending = true, part.erase(0, 1);
      // Parts name fields already declared, looked up case-insensitively.
      const int field = d->layout.find(part);
      if (part.empty() || field < 0) return false;
      kp.field = field;
      k.parts.push_back(kp);
    }
    // Flags are matched with a leading space: "Key(A) UNIQUE NOBLANK" sets both.
    k.unique = flags.find(" UNIQUE") != std::string::npos;
    k.excludeBlank = flags.find(" NOBLANK") != std::string::npos;
    d->keys.push_back(k);
  }
  return true;
}

}  // namespace

bool SchemaObject::operator<(const SchemaObject& o) const {
  // Ordering by all four members lets both schemas sort into the same order.
  return std::tie(type, name, table, sql) < std::tie(o.type, o.name, o.table, o.sql);
}

std::optional<std::vector<SchemaObject>> storedSchema(sqlite3* db) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM main.sqlite_schema", -1, &s, nullptr) != SQLITE_OK)
    return std::nullopt;
  std::vector<SchemaObject> out;
  auto text = [&](int c) {
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
    // A NULL column is read as "".
    return std::string(t ? t : "");
  };
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    SchemaObject o{text(0), text(1), text(2), std::nullopt};
    // A NULL sql stays nullopt, apart from an empty statement text.
    if (sqlite3_column_type(s, 3) != SQLITE_NULL) o.sql = text(3);
    out.push_back(std::move(o));
  }
  sqlite3_finalize(s);
  // A failing step yields nullopt, not a partial list.
  if (rc != SQLITE_DONE) return std::nullopt;
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<SchemaObject> canonicalSchema(const FileDecl& d) {
  sqlite3* db = nullptr;
  std::vector<SchemaObject> out;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
    TrevCollation::registerOn(db);
    bool ok = true;
    for (const std::string& sql : KeyedFile::Impl::schemaSqlOf(d, "main"))
      ok = ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Any failure leaves the list empty, which canonicalSchemaOfSignature treats as no schema.
    if (ok) out = storedSchema(db).value_or(std::vector<SchemaObject>{});
  }
  // Called even when the open failed, since SQLite can still return a handle that needs closing.
  sqlite3_close_v2(db);
  return out;
}

std::optional<std::vector<SchemaObject>> canonicalSchemaOfSignature(const std::string& table,
                                                                    const std::string& signature) {
  FileDecl d;
  d.table = table;
  std::deque<std::string> names;  // the fields' names live here while d is used
  if (!parseSignature(signature, &d, &names) || d.layout.fields.empty()) return std::nullopt;
  // What the stored signature says must be what this declaration would write.
  if (d.signature() != signature) return std::nullopt;
  std::vector<SchemaObject> out = canonicalSchema(d);
  if (out.empty()) return std::nullopt;
  return out;
}

std::string schemaDifference(const std::vector<SchemaObject>& stored, const std::vector<SchemaObject>& canonical) {
  std::map<std::pair<std::string, std::string>, const SchemaObject*> want;
  // Objects are matched by type and name.
  for (const SchemaObject& o : canonical) want[{o.type, o.name}] = &o;
  for (const SchemaObject& o : stored) {
    auto it = want.find({o.type, o.name});
    // The first mismatch is reported and the comparison ends.
    if (it == want.end()) return "holds " + describe(o) + ", which this program does not make";
    if (!(*it->second == o)) return "its " + describe(o) + " differs from what this program makes";
    want.erase(it);
  }
  // What was not matched is missing from the stored schema; the first by type, then name, is
  // named.
  if (!want.empty()) return "lacks " + describe(*want.begin()->second);
  return {};
}

}  // namespace trev
