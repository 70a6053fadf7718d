/*
 * Keeps a per-process registry of data file labels and their structure versions, and opens files
 * through it. When a registered file's plain open reports an older stored version, the file is
 * converted in place and then opened again. The conversion runs on a private connection inside one
 * exclusive transaction. It checks the file, drops its indexes, moves the old table aside and
 * builds the declared schema. It then copies every record by position, converting each field found
 * by name, drops the old table and rewrites the metadata row. Any failure rolls the whole
 * transaction back, so the file stays as it was.
 */
#include "runtime/data/FileUpgrade.h"

#include "runtime/data/DataSet.h"

#include <strings.h>

#include <map>
#include <mutex>
#include <optional>

#include "runtime/data/KeyedFileImpl.h"
#include "runtime/data/TrevCollation.h"

namespace trev {

namespace {

// What a label was registered with; open compares version with the declaration's version before it
// touches the file.
struct Registration {
  std::string prefix;
  int version = 0;
};

// Guards registry, so registrations and lookups from different threads don't race.
std::mutex regMutex;
// Keys are lower-cased, so labels match regardless of case, and a second registration of a label
// replaces the first.
std::map<std::string, Registration> registry;  // by label in lower case
// Empty unless a test set it; convert checks it before each call.
std::function<void(std::string_view)> stepHook;

// Converts byte by byte through unsigned char, because tolower on a negative char value is
// undefined.
std::string lower(std::string_view s) {
  std::string o(s);
  for (char& c : o) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return o;
}

// A field as the stored signature describes it.
struct OldField {
  std::string name;
  FieldType type = FieldType::Long;
  int size = 0, places = 0;
};

// Reads the field list of a stored signature: the part before the first '|', items ended by ';',
// each "NAME TYPE" with an optional "(size[,places])". For example "ID LONG; PRICE DECIMAL(9,2);"
// gives ID as Long 0/0 and PRICE as Decimal, size 9, places 2. Returns false on an item without a
// blank or with an unknown type; the fields before it may already be in out.
bool parseFields(const std::string& signature, std::vector<OldField>* out) {
  // Without a '|', find gives npos and the whole signature is the field list.
  std::string fields = signature.substr(0, signature.find('|'));
  std::size_t at = 0;
  while (true) {
    std::size_t end = fields.find(';', at);
    // Text after the last ';' is never read as an item.
    if (end == std::string::npos) break;
    std::string item = fields.substr(at, end - at);
    at = end + 1;
    while (!item.empty() && item.front() == ' ') item.erase(item.begin());
    if (item.empty()) continue;
    std::size_t sp = item.find(' ');
    if (sp == std::string::npos) return false;
    OldField f;
    f.name = item.substr(0, sp);
    std::string type = item.substr(sp + 1);
    std::size_t paren = type.find('(');
    // The base name ends at the first '(' or '['; when neither is present, both finds give npos
    // and the whole type text is the base.
    std::string base = type.substr(0, std::min(paren, type.find('[')));
    static const std::pair<const char*, FieldType> names[] = {
        {"BYTE", FieldType::Byte}, {"SHORT", FieldType::Short},   {"USHORT", FieldType::UShort},
        {"LONG", FieldType::Long}, {"ULONG", FieldType::ULong},   {"DECIMAL", FieldType::Decimal},
        {"DATE", FieldType::Date}, {"STRING", FieldType::String}, {"BINARY", FieldType::Binary}};
    // The names are compared exactly, so a lower-case type name counts as unknown and the layout
    // as unreadable.
    bool known = false;
    for (auto& [n, t] : names)
      if (base == n) f.type = t, known = true;
    if (!known) return false;
    if (paren != std::string::npos) {
      // atoi reads the digits after '('; without a comma, places stays 0.
      f.size = std::atoi(type.c_str() + paren + 1);
      if (std::size_t comma = type.find(',', paren); comma != std::string::npos)
        f.places = std::atoi(type.c_str() + comma + 1);
    }
    out->push_back(f);
  }
  return true;
}

// The value of an old number field. A decimal wider than 18 digits is stored as the text of
// its scaled integer: it is read as that text, never through a 64-bit integer.
Number oldNumber(sqlite3_stmt* sel, int c, const OldField& of) {
  // Only decimals carry places; an integer field's stored value is its value unscaled.
  int places = of.type == FieldType::Decimal ? of.places : 0;
  // A wide decimal stored as text must parse to an integer that scaledCut(0) can hold; anything
  // else throws and becomes the field's problem in the copy loop.
  if (sqlite3_column_type(sel, c) == SQLITE_TEXT) {
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(sel, c));
    auto n = Number::tryParse(t ? t : "");
    auto scaled = n ? n->scaledCut(0) : std::nullopt;
    if (!scaled || !n->isInteger()) throw DecimalOverflow("a stored number that cannot be read");
    return Number::fromScaled(*scaled, places);
  }
  // An integer column is the scaled value: 12345 with places 2 reads as 123.45.
  return Number::fromScaled(sqlite3_column_int64(sel, c), places);
}

}  // namespace

void FileUpgrade::registerFile(std::string_view prefix, std::string_view label, int version) {
  std::lock_guard lock(regMutex);
  // Plain assignment: registering the same label again replaces its prefix and version.
  registry[lower(label)] = {std::string(prefix), version};
}

int FileUpgrade::registeredVersion(std::string_view label) {
  std::lock_guard lock(regMutex);
  auto it = registry.find(lower(label));
  // Labels that were never registered give -1, which open takes as "open without conversion".
  return it == registry.end() ? -1 : it->second.version;
}

void FileUpgrade::setStepHook(std::function<void(std::string_view)> hook) { stepHook = std::move(hook); }

// Only a registered file whose registration agrees with its declaration is ever converted.
// Conversion is tried only when the plain open failed because the stored version is older. The
// file is then opened again, so the caller sees a normal open result.
int FileUpgrade::open(KeyedFile& file, int mode) {
  // An open file goes to KeyedFile::open, which refuses it as already open.
  if (file.isOpen()) return file.open(mode);  // 52, whatever its declaration
  int version = registeredVersion(file.decl().label);
  if (version < 0) return file.open(mode);
  // A mismatch between registration and declaration is refused before the file is read, so no
  // conversion runs against the wrong target version.
  if (version != file.decl().version) {
    return file.fail(BadFileErr,
                     file.decl().label + ": registered structure version " + std::to_string(version) +
                         " differs from the declared " + std::to_string(file.decl().version),
                     file.path());
  }
  int e = file.open(mode);
  // checkStored gives InvalidRecordErr only for an older stored version; success and every other
  // failure are returned unchanged.
  if (e != InvalidRecordErr) return e;
  // The conversion writes the file outside an open: a restore must wait for it too.
  std::string held;
  // held is filled only when a set was entered, and that is what decides whether it is left
  // afterwards.
  if (int h = dataset::enterForFile(file.impl_->path, file.impl_->lockWaitMs, &held)) return file.fail(h);
  int c = convert(file);
  // If another thread converted first, convert returns 0 and this open simply finds the new
  // version.
  if (c == 0) c = file.open(mode);
  if (!held.empty()) dataset::leaveShared(held);
  return c;
}

// Drives convert through a KeyedFile that is never opened and serves only to carry the
// declaration, the path and the error text. The "path: " prefix is cut from the reason, so
// "/d/c.tps: cannot be converted ..." is returned as "cannot be converted ...".
std::string FileUpgrade::convertFile(const FileDecl& decl, const std::string& path, bool* converted) {
  *converted = false;
  RecordCopy record(decl.layout, nullptr);
  KeyedFile file(decl, record.data());
  file.impl_->path = path;
  if (convert(file, converted) == 0) return {};
  const std::string& why = file.errorText();
  return why.rfind(path + ": ", 0) == 0 ? why.substr(path.size() + 2) : why;
}

// Returns 0 when the file now has the declared version. *converted becomes true only when this
// call did the conversion.
int FileUpgrade::convert(KeyedFile& file, bool* converted) {
  const FileDecl& d = file.decl();
  KeyedFile::Impl& m = *file.impl_;
  std::string path = m.path;
  sqlite3* db = nullptr;
  std::string why;
  // Every refusal names the target version and states that the file is unchanged, which holds
  // because fail rolls back first.
  auto refuse = [&](const std::string& text) {
    return file.fail(BadFileErr,
                     path + ": cannot be converted to structure version " + std::to_string(d.version) + ": " + text +
                         "; it was left untouched",
                     path);
  };
  // Opened without SQLITE_OPEN_CREATE, so a file that is missing fails here instead of being
  // created empty.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    std::string msg = sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    return refuse(msg);
  }
  // The new table's string columns and indexes use this collation, so it must exist before they
  // are built and filled.
  TrevCollation::registerOn(db);
  // The busy timeout bounds how long BEGIN EXCLUSIVE waits for other connections.
  sqlite3_busy_timeout(db, m.lockWaitMs);
  auto exec = [&](const std::string& sql) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
    // why keeps the library's message for the refusal that follows a failed exec.
    if (rc != SQLITE_OK) why = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc == SQLITE_OK;
  };
  auto fail = [&](const std::string& text) {
    // Rolls back the exclusive transaction, so nothing done so far remains in the file.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    return refuse(text);
  };
  // Exclusive: no other thread or program reads the file half converted.
  if (!exec("BEGIN EXCLUSIVE")) {
    sqlite3_close_v2(db);
    // A busy file is not a bad file: NoAccessErr tells the caller to try again later.
    return file.fail(NoAccessErr, path + ": in use, cannot be converted now: " + why, path);
  }
  std::string damage;
  // Runs inside the exclusive transaction; checkIntact starts no transaction of its own there.
  if (KeyedFile::Impl::checkIntact(db, "main", &damage) != SQLITE_OK)
    return fail(damage.empty() ? std::string(sqlite3_errmsg(db)) : "it is damaged: " + damage);
  std::string foreign;
  if (KeyedFile::Impl::foreignSql(db, "main", path, &foreign) != SQLITE_OK) return fail(sqlite3_errmsg(db));
  // Triggers or views in a file this process did not create are refused, because the copy would
  // run them.
  if (!foreign.empty()) return fail("it holds a " + foreign + ", which this program never makes");
  StoredInfo st;
  if (KeyedFile::Impl::readStored(db, "main", d.table, &st) != SQLITE_OK || !st.ours || !st.hasTable)
    return fail("not a data file of this program");
  if (strcasecmp(st.label.c_str(), d.label.c_str()) != 0) return fail("it holds " + st.label);
  // Read again under the exclusive lock: another thread or program may have converted the file
  // since the open failed. The empty transaction is committed and the call succeeds without any
  // change.
  if (st.version >= d.version) {  // another thread converted it meanwhile
    exec("COMMIT");
    sqlite3_close_v2(db);
    return 0;
  }
  std::vector<OldField> old;
  // The old layout comes only from the stored signature; it gives the names and types of the old
  // columns.
  if (!parseFields(st.signature, &old)) return fail("its stored layout cannot be read");

  // Old indexes go (their names are reused), the old table steps aside, the new one is built.
  std::vector<std::string> indexes;
  {
    sqlite3_stmt* s = nullptr;
    // sql IS NOT NULL leaves out the indexes SQLite makes by itself for constraints, which cannot
    // be dropped by name.
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL",
                       -1, &s, nullptr);
    sqlite3_bind_text(s, 1, d.table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW)
      indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
  }
  for (const std::string& i : indexes)
    if (!exec("DROP INDEX " + quoteIdent(i))) return fail(why);
  std::string oldTable = d.table + "__old";
  // The old rows stay reachable under the __old name until the copy is done.
  if (!exec("ALTER TABLE " + quoteIdent(d.table) + " RENAME TO " + quoteIdent(oldTable))) return fail(why);
  std::vector<std::string> ddl = m.schemaSql("main");
  // The metadata table already exists; building it is skipped, and its row is updated after the
  // copy.
  for (std::size_t i = 1; i < ddl.size(); ++i)  // [0] is the metadata table, already there
    if (!exec(ddl[i])) return fail(why);

  // Copy every record by position, each new field from the old field of the same name.
  std::vector<int> from(d.layout.fields.size(), -1);
  // Maps each new field to the old field of the same name, ignoring case; -1 leaves the field at
  // its constructed default.
  for (std::size_t i = 0; i < d.layout.fields.size(); ++i)
    for (std::size_t j = 0; j < old.size(); ++j)
      if (strcasecmp(old[j].name.c_str(), d.layout.fields[i].name) == 0) from[i] = static_cast<int>(j);
  // _pos comes first, so old field j is result column j + 1.
  std::string select = "SELECT _pos";
  for (const OldField& o : old) select += ", " + quoteIdent(o.name);
  select += " FROM " + quoteIdent(oldTable) + " ORDER BY _pos";
  std::string insert = "INSERT INTO " + quoteIdent(d.table) + " (_pos";
  std::string qs = "?";
  // _pos first, then every declared field in order, which is how bindAll fills the statement from
  // index 2.
  for (const FieldDesc& f : d.layout.fields) insert += ", " + quoteIdent(f.name), qs += ", ?";
  insert += ") VALUES (" + qs + ")";
  sqlite3_stmt* sel = nullptr;
  sqlite3_stmt* ins = nullptr;
  if (sqlite3_prepare_v2(db, select.c_str(), -1, &sel, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, insert.c_str(), -1, &ins, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db);
    sqlite3_finalize(sel);
    sqlite3_finalize(ins);
    return fail(why);
  }
  // One record buffer serves every row; destroy and construct reset it each time, so unmatched
  // fields and a blank text start from their defaults.
  RecordCopy rec(d.layout, nullptr);
  std::string problem;
  int rc;
  // The loop ends at the first problem; rc then stays SQLITE_ROW, and the check after the loop
  // tells this apart from a read error.
  while (problem.empty() && (rc = sqlite3_step(sel)) == SQLITE_ROW) {
    d.layout.destroy(rec.data());
    d.layout.construct(rec.data());
    // The position is copied unchanged, so records keep their positions and ties in key order fall
    // out as before.
    std::int64_t pos = sqlite3_column_int64(sel, 0);
    for (std::size_t i = 0; i < from.size() && problem.empty(); ++i) {
      std::optional<std::string> notNumber;
      if (from[i] < 0) continue;
      const FieldDesc& nf = d.layout.fields[i];
      const OldField& of = old[from[i]];
      int c = from[i] + 1;
      auto columnBytes = [&] {
        const char* b = static_cast<const char*>(sqlite3_column_blob(sel, c));
        return b ? std::string(b, sqlite3_column_bytes(sel, c)) : std::string();
      };
      try {
        if (nf.type == FieldType::Binary) {
          // Bytes stay bytes, padded or cut to the new size. Text is refused: what it encodes
          // is the program's business, and taking its characters as the bytes would corrupt it.
          if (of.type != FieldType::Binary) throw DecimalOverflow("not bytes");
          // setBytes pads or cuts the bytes to the new field size.
          nf.setBytes(rec.data(), columnBytes());
        } else if (of.type == FieldType::Binary) {
          if (nf.type != FieldType::String) throw DecimalOverflow("bytes are no number");
          std::string text = columnBytes();
          // Only the bytes before the first NUL become the text: the bytes "AB\0\0" give "AB".
          nf.setText(rec.data(), text.substr(0, text.find('\0')));
        } else if (nf.type == FieldType::String) {
          std::string text;
          if (of.type == FieldType::String) {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(sel, c));
            text = t ? t : "";
          } else {
            // A number becomes text with the old field's places.
            text = oldNumber(sel, c, of).text(of.type == FieldType::Decimal ? of.places : 0);
          }
          nf.setText(rec.data(), text);
        } else {
          Number v;
          if (of.type == FieldType::String) {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(sel, c));
            std::string_view text = t ? t : "";
            // A blank text is a field never filled: it becomes 0. Any other text must be a number.
            if (text.find_first_not_of(" \t") != std::string_view::npos) {
              auto n = Number::tryParse(text);
              if (!n) {
                // At most 40 characters of the bad text go into the message.
                notNumber = std::string(text.substr(0, 40));
                throw DecimalOverflow("not a number");
              }
              v = *n;
            }
          } else {
            v = oldNumber(sel, c, of);
          }
          // Places beyond the new ones are cut towards zero, as a store cuts.
          auto scaled = v.scaledCut(nf.type == FieldType::Decimal ? nf.places : 0);
          if (!scaled) throw DecimalOverflow("too large");
          if (nf.type == FieldType::Decimal) {
            nf.setScaled(rec.data(), *scaled);
          } else {
            // The 128-bit value is first checked against the 64-bit range and then against the
            // target type's own range, so 300 into a Byte is refused.
            if (*scaled < INT64_MIN || *scaled > INT64_MAX || !fitsInteger(nf.type, static_cast<std::int64_t>(*scaled)))
              throw DecimalOverflow("too large");
            nf.setInt(rec.data(), static_cast<std::int64_t>(*scaled));
          }
        }
      } catch (const ValueError&) {
        // Names the field as prefix:name and the record by position. notNumber is set only when
        // old text failed to parse.
        problem = "the value of " + d.prefix + ":" + nf.name + " at record " + std::to_string(pos) +
                  (notNumber ? " (\"" + *notNumber + "\") is not a number" : " does not fit its new declaration");
      }
    }
    if (!problem.empty()) break;
    sqlite3_bind_int64(ins, 1, pos);
    m.bindAll(ins, 2, rec.data());
    // An insert failure, such as a duplicate in a unique key, ends the copy like a field problem.
    if (sqlite3_step(ins) != SQLITE_DONE) problem = sqlite3_errmsg(db);
    sqlite3_reset(ins);
  }
  // The loop can end with a failed step (neither DONE nor ROW); the library's message is then the
  // problem.
  if (problem.empty() && rc != SQLITE_DONE && rc != SQLITE_ROW) problem = sqlite3_errmsg(db);
  sqlite3_finalize(sel);
  sqlite3_finalize(ins);
  if (!problem.empty()) return fail(problem);
  // Runs after every row is copied but before the old table is dropped and the commit, so a test
  // can act at that point.
  if (stepHook) stepHook("copied");

  if (!exec("DROP TABLE " + quoteIdent(oldTable))) return fail(why);
  sqlite3_stmt* meta = nullptr;
  // Only version, signature and prefix change; the label was already checked to match.
  sqlite3_prepare_v2(db, "UPDATE _meta SET version = ?, signature = ?, prefix = ? WHERE tbl = ?", -1, &meta, nullptr);
  std::string sig = d.signature();
  sqlite3_bind_int(meta, 1, d.version);
  sqlite3_bind_text(meta, 2, sig.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(meta, 3, d.prefix.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(meta, 4, d.table.c_str(), -1, SQLITE_TRANSIENT);
  rc = sqlite3_step(meta);
  sqlite3_finalize(meta);
  if (rc != SQLITE_DONE) return fail(sqlite3_errmsg(db));
  if (!exec("COMMIT")) return fail(why);
  // Lets this process's read-ahead windows see the rewritten file at their next step.
  noteCommit();
  sqlite3_close_v2(db);
  // The early success for a file already at the new version leaves *converted false.
  if (converted) *converted = true;
  return 0;
}

long ds_PassHandleForUpgrading() { return 1; }
void ds_SetOption(std::string_view, long) {}
void ds_AddDriver(std::string_view, KeyedFile*, int, long*) {}
void ds_IgnoreDriver(std::string_view, long) {}
// Only the prefix, label and version are kept; the file and flags are not used.
void ds_UsingFileEx(std::string_view prefix, std::string_view label, KeyedFile&, int version, int) {
  FileUpgrade::registerFile(prefix, label, version);
}
int ds_FileOpen(KeyedFile& file, int mode) { return FileUpgrade::open(file, mode); }

}  // namespace trev
