/*
 * Looks up a file's keys by name and renders its layout and keys as one signature string: the
 * fields first, then a bar, then the keys.
 */
#include "runtime/data/FileDecl.h"

#include <strings.h>

namespace trev {

int FileDecl::findKey(std::string_view name) const {
  // Everything up to the first colon is dropped, so "DBA:KeyNumber" is looked up as "KeyNumber".
  if (auto colon = name.find(':'); colon != std::string_view::npos) name = name.substr(colon + 1);
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys[i].name.size() == name.size() && strncasecmp(keys[i].name.data(), name.data(), name.size()) == 0)
      return static_cast<int>(i);
  return -1;
}

std::string FileDecl::physicalNameNow() const { return nameVariable ? *nameVariable : physicalName; }

std::string FileDecl::signature() const {
  std::string s;
  for (const FieldDesc& f : layout.fields) {
    s += f.name;
    s += ' ';
    s += fieldTypeName(f.type);
    if (f.type == FieldType::String || f.type == FieldType::Binary) s += "(" + std::to_string(f.size) + ")";
    if (f.type == FieldType::Decimal) s += "(" + std::to_string(f.digits) + "," + std::to_string(f.places) + ")";
    if (f.array > 1) s += "[" + std::to_string(f.array) + "]";
    s += "; ";
  }
  s += "|";
  // Each key renders as " name(parts) flags;". A unique key KeyNumber on descending Number then
  // Name gives " KeyNumber(-Number,Name) UNIQUE;". Primary, autoNumber and description are left
  // out, so they never change the signature.
  for (const KeyDecl& k : keys) {
    s += " " + k.name + "(";
    for (std::size_t i = 0; i < k.parts.size(); ++i) {
      if (i) s += ",";
      if (k.parts[i].descending) s += "-";
      s += layout.fields[k.parts[i].field].name;
    }
    s += ")";
    if (k.unique) s += " UNIQUE";
    if (k.excludeBlank) s += " NOBLANK";
    s += ";";
  }
  return s;
}

}  // namespace trev
