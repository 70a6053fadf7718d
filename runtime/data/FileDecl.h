#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "runtime/data/RecordLayout.h"

namespace trev {

// One component of a key: a field (index into the layout) and its direction.
struct KeyPart {
  int field = 0;
  bool descending = false;
};

// A key of a data file. Text parts always compare without regard to case or accents.
struct KeyDecl {
  std::string name;  // without the prefix: "KeyNumber"
  std::vector<KeyPart> parts;
  bool unique = false;
  bool primary = false;
  bool excludeBlank = false;  // a record whose parts are all blank or zero is not in the key
  bool autoNumber = false;    // new records get the highest number so far plus one
  std::string description;    // shown in the duplicate-key message
};

// Everything the layer knows of a data file: names, layout, keys and structure version.
struct FileDecl {
  std::string label;                          // the name the code uses: "DbAmort"
  std::string prefix;                         // "DBA"
  std::string physicalName;                   // without ".tps"; unused when nameVariable is set
  const std::string* nameVariable = nullptr;  // process-wide name, read at each open
  std::string table = "data";
  int version = 0;
  RecordLayout layout;
  std::vector<KeyDecl> keys;

  int findKey(std::string_view name) const;  // case-insensitive, "PRE:" allowed; -1 if none
  std::string physicalNameNow() const;       // the name as it stands now, without ".tps"
  // The stored form of the layout and keys; equal signatures mean the same table.
  std::string signature() const;
};

}  // namespace trev
