#pragma once
// A scratch data directory per test (the layer works in the current directory), and a
// small file with one key of each kind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/data/KeyedFile.h"

namespace trev::test {

class DataDir : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    char tmpl[] = "/tmp/trev-data-XXXXXX";
    dir_ = mkdtemp(tmpl);
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path old_, dir_;
};

struct ItemRec {
  LONG Number;
  FString<10> Name;
  FieldDec<4, 2> Amount;
  SHORT Group;
  Date When;
};

inline const FileDecl& itemDecl() {
  static FileDecl d = [] {
    FileDecl f;
    f.label = "Items";
    f.prefix = "ITM";
    f.physicalName = "ITEMS";
    f.version = 1;
    f.layout = makeLayout<ItemRec>({TREV_FIELD(ItemRec, Number), TREV_FIELD(ItemRec, Name), TREV_FIELD(ItemRec, Amount),
                                    TREV_FIELD(ItemRec, Group), TREV_FIELD(ItemRec, When)});
    f.keys = {
        {"KeyNumber", {{0}}, true, true, true, true, "KeyNumber"},  // unique, blanks left out
        {"KeyName", {{1}}, false, false, false, false, "KeyName"},  // duplicates, blanks kept
        {"KeyGroupName", {{3}, {1}}, true, false, true, false, "KeyGroupName"},
        {"KeyAmount", {{2, true}}, true, false, true, false, "KeyAmount"},  // descending
        {"KeyWhen", {{4, true}}, false, false, true, false, "KeyWhen"},     // descending, duplicates
    };
    return f;
  }();
  return d;
}

enum { KeyNumber, KeyName, KeyGroupName, KeyAmount, KeyWhen };

using ItemFile = TypedFile<ItemRec>;

inline void addItem(ItemFile& f, LONG n, std::string_view name, const char* amount, SHORT group, LONG when = 0) {
  f.clearBuffer();
  f.rec.Number = n;
  f.rec.Name = name;
  f.rec.Amount = Number::parse(amount);
  f.rec.Group = group;
  f.rec.When = when;
  ASSERT_EQ(f.add(), 0) << f.errorText();
}

// The Number fields of the records read in an order, from the start.
inline std::vector<LONG> readAll(ItemFile& f, int key, bool backwards = false) {
  std::vector<LONG> out;
  if (key < 0) {
    f.setPhysical();
  } else {
    f.set(key);
  }
  while ((backwards ? f.previous() : f.next()) == 0) out.push_back(f.rec.Number);
  return out;
}

}  // namespace trev::test
