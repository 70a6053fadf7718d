#pragma once
// The whole schema of a data file as SQLite keeps it (sqlite_schema), and the schema the layer
// itself makes for a declaration: a file taken from outside may hold exactly that, nothing
// more (a trigger or a view would run its author's SQL) and nothing different.
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/data/FileDecl.h"

namespace trev {

struct SchemaObject {
  std::string type, name, table;
  std::optional<std::string> sql;  // none for the indexes SQLite makes itself
  bool operator<(const SchemaObject& o) const;
  bool operator==(const SchemaObject& o) const = default;
};

// The objects of schema "main" on db, sorted; nullopt when it cannot be read.
std::optional<std::vector<SchemaObject>> storedSchema(sqlite3* db);

// The objects the layer makes for the declaration, in SQLite's own text (built on a private
// in-memory database), sorted.
std::vector<SchemaObject> canonicalSchema(const FileDecl& d);

// The same for a table of an older structure version, from the signature stored with it (the
// layout and keys the upgrade expects to find); nullopt when the signature cannot be read.
std::optional<std::vector<SchemaObject>> canonicalSchemaOfSignature(const std::string& table,
                                                                    const std::string& signature);

// What the stored schema holds beyond or unlike the canonical one ("" when they are equal),
// for a message: the first object more, missing or different.
std::string schemaDifference(const std::vector<SchemaObject>& stored, const std::vector<SchemaObject>& canonical);

}  // namespace trev
