// Binary fields: every byte stored and read back, reflection, keys and conversion.
#include <sqlite3.h>

#include <functional>

#include "runtime/data/FileUpgrade.h"
#include "tests/runtime/data/DataFixture.h"

namespace trev::test {
namespace {

// The layout packs to 16 bytes: a 4-byte LONG, 8 binary bytes and 4 text characters, as the
// reflection test checks.
struct BlobRec {
  LONG Id = 0;
  Binary<8> Bytes;
  FString<4> Tag;
};

// The version is a parameter so that the conversion test can declare version 1 and version 2 of
// the same file.
FileDecl blobDecl(int version = 1) {
  FileDecl d;
  d.label = "Blobs";
  d.prefix = "BLB";
  d.physicalName = "blobs";
  d.version = version;
  d.layout = makeLayout<BlobRec>({TREV_FIELD(BlobRec, Id), TREV_FIELD(BlobRec, Bytes), TREV_FIELD(BlobRec, Tag)});
  d.keys = {{"KeyId", {{0}}, true, true, false, false, "KeyId"},
            {"KeyBytes", {{1}}, true, false, true, false, "KeyBytes"}};  // unique, blanks left out
  return d;
}

// The stored column as SQLite holds it: its type and bytes.
std::pair<std::string, std::string> storedColumn(LONG id) {
  // Reads the stored table directly through SQLite, bypassing the file layer; the blob's length
  // comes from sqlite3_column_bytes, so zero bytes inside it survive.
  sqlite3* db;
  sqlite3_open_v2("blobs.tps", &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s;
  sqlite3_prepare_v2(db, "SELECT typeof(Bytes), Bytes FROM data WHERE Id = ?", -1, &s, nullptr);
  sqlite3_bind_int(s, 1, id);
  std::pair<std::string, std::string> out;
  // With no matching row both strings stay empty.
  if (sqlite3_step(s) == SQLITE_ROW) {
    out.first = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    out.second.assign(static_cast<const char*>(sqlite3_column_blob(s, 1)), sqlite3_column_bytes(s, 1));
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

class KeyedFileBinary : public DataDir {
 protected:
  void SetUp() override {
    DataDir::SetUp();
    ASSERT_EQ(f.create(), 0) << f.errorText();
    ASSERT_EQ(f.open(), 0) << f.errorText();
  }
  // decl must be declared before f: members are built in declaration order, and f is built from
  // decl.
  const FileDecl decl = blobDecl();
  TypedFile<BlobRec> f{decl};
};

TEST_F(KeyedFileBinary, EveryByteIsKept) {
  using namespace std::string_literals;
  const std::string cases[] = {
      "\x01\x02  \x00\xff  "s,  // zero byte inside, blanks at the end
      "\x00\x00\x00\x00\x00\x00\x00\x00"s,
      "ab"s,          // short: padded with blanks
      "0123456789"s,  // long: cut to the field
  };
  LONG id = 0;
  for (const std::string& bytes : cases) {
    f.clearBuffer();
    f.rec.Id = ++id;
    f.rec.Bytes.assign(bytes);
    f.rec.Tag = "t";
    ASSERT_EQ(f.add(), 0) << f.errorText();
  }
  // Each stored value is exactly 8 bytes: the zero byte and trailing blanks are kept, "ab" is
  // padded with six blanks, and "0123456789" is cut to "01234567".
  const std::string want[] = {"\x01\x02  \x00\xff  "s, std::string(8, '\0'), "ab      ", "01234567"};
  for (LONG i = 1; i <= id; ++i) {
    f.clearBuffer();
    f.rec.Id = i;
    ASSERT_EQ(f.get(0), 0);
    EXPECT_EQ(f.rec.Bytes.view(), want[i - 1]) << i;
    EXPECT_EQ(storedColumn(i), std::make_pair(std::string("blob"), want[i - 1])) << i;
  }
  // A cleared buffer is blank, and blank values are left out of the key that asks so.
  f.clearBuffer();
  EXPECT_EQ(f.rec.Bytes.view(), std::string(8, ' '));
  f.rec.Id = 10;
  ASSERT_EQ(f.add(), 0);
  f.rec.Id = 11;
  ASSERT_EQ(f.add(), 0) << "blank values are not in the unique key";
  f.rec.Id = 12;
  f.rec.Bytes.assign("ab");
  EXPECT_EQ(f.add(), DupKeyErr) << "the key compares every byte";
  f.rec.Bytes.assign("AB");
  EXPECT_EQ(f.add(), 0) << "bytes are compared without folding case";
  std::vector<std::string> order;
  // Key 1 is KeyBytes, so records 10 and 11 with blank bytes are left out; byte order puts 0x00
  // before 0x01, then '0' (0x30), 'A' (0x41) and 'a' (0x61).
  f.set(1);
  while (f.next() == 0) order.push_back(std::string(f.rec.Bytes.view().substr(0, 2)));
  EXPECT_EQ(order, (std::vector<std::string>{std::string(2, '\0'), "\x01\x02"s, "01", "AB", "ab"}));
}

TEST_F(KeyedFileBinary, ReflectionPresentsTheBytesAsText) {
  ASSERT_EQ(f.fieldCount(), 3);
  // fieldName counts fields from 1 while layout.fields counts from 0, so both name the Bytes
  // field.
  EXPECT_EQ(f.fieldName(2), "BLB:Bytes");
  const FieldDesc& fd = f.decl().layout.fields[1];
  EXPECT_EQ(fd.type, FieldType::Binary);
  EXPECT_EQ(fieldTypeName(fd.type), "BINARY");
  EXPECT_EQ(fd.size, 8);
  EXPECT_EQ(f.decl().layout.bytes(), 4 + 8 + 4);
  EXPECT_NE(f.decl().signature().find("Bytes BINARY(8);"), std::string::npos) << f.decl().signature();

  // Five bytes padded with blanks to 8; text() drops only the trailing blanks and keeps the zero
  // byte, giving 3 bytes.
  f.rec.Bytes.assign(std::string("x\0y  ", 5));
  Var v = f.field("BLB:Bytes");
  ASSERT_TRUE(v.isBound());
  EXPECT_EQ(v.type(), VarType::CString);
  EXPECT_EQ(v.text(), std::string("x\0y", 3)) << "trailing blanks dropped, as for any text";
  v.setText("zz");
  EXPECT_EQ(f.rec.Bytes.view(), "zz      ") << "a shorter text is padded with blanks";
  v.setText("0123456789");
  f.rec.Id = 1;
  ASSERT_EQ(f.add(), 0);
  EXPECT_EQ(storedColumn(1).second, "01234567") << "a longer one is cut";
}

TEST_F(KeyedFileBinary, ConversionKeepsBytesAndRefusesText) {
  struct Case {
    const char* what;
    std::function<void(KeyedFile&)> write;  // one record, Id 1, into the version-1 file
    int result;
    std::string bytes;  // what version 2 reads
  };
  // The three version-1 layouts differ from BlobRec only in the Bytes field: text of 6, binary of
  // 4 and binary of 12.
  struct TextRec {
    LONG Id = 0;
    FString<6> Bytes;
    FString<4> Tag;
  };
  struct NarrowRec {
    LONG Id = 0;
    Binary<4> Bytes;
    FString<4> Tag;
  };
  struct WideRec {
    LONG Id = 0;
    Binary<12> Bytes;
    FString<4> Tag;
  };
  // Each declaration is static because writeWith captures it by reference, so it must outlive the
  // lambda.
  static const FileDecl textV1 = [] {
    FileDecl d = blobDecl(1);
    d.layout = makeLayout<TextRec>({TREV_FIELD(TextRec, Id), TREV_FIELD(TextRec, Bytes), TREV_FIELD(TextRec, Tag)});
    return d;
  }();
  static const FileDecl narrowV1 = [] {
    FileDecl d = blobDecl(1);
    d.layout =
        makeLayout<NarrowRec>({TREV_FIELD(NarrowRec, Id), TREV_FIELD(NarrowRec, Bytes), TREV_FIELD(NarrowRec, Tag)});
    return d;
  }();
  static const FileDecl wideV1 = [] {
    FileDecl d = blobDecl(1);
    d.layout = makeLayout<WideRec>({TREV_FIELD(WideRec, Id), TREV_FIELD(WideRec, Bytes), TREV_FIELD(WideRec, Tag)});
    return d;
  }();
  // The bytes are kept by value: the cases are built from temporaries.
  auto writeWith = [](const FileDecl& d, std::string bytes) {
    // The KeyedFile argument is unused: the old file is made from the version-1 declaration over
    // its own RecordCopy buffer, and field 1 is set as bytes or as text according to its type.
    return [&d, bytes](KeyedFile&) {
      RecordCopy r(d.layout, nullptr);
      KeyedFile old(d, r.data());
      ASSERT_EQ(old.create(), 0);
      ASSERT_EQ(old.open(), 0);
      old.field("Id").setNumber(Number(1));
      const FieldDesc& fd = d.layout.fields[1];
      if (fd.type == FieldType::Binary)
        fd.setBytes(r.data(), bytes);
      else
        fd.setText(r.data(), bytes);
      ASSERT_EQ(old.add(), 0);
    };
  };
  const Case cases[] = {
      {"narrower bytes are padded with blanks", writeWith(narrowV1, std::string("a\0 b", 4)), 0,
       std::string("a\0 b", 4) + "    "},
      {"wider bytes are cut", writeWith(wideV1, "0123456789AB"), 0, "01234567"},
      {"text is refused, the file left as it was", writeWith(textV1, "abc"), BadFileErr, ""},
  };
  static const FileDecl v2 = blobDecl(2);
  for (const Case& c : cases) {
    // The open version-2 file is closed and removed so that each case writes a fresh version-1
    // file.
    f.close();
    f.remove();
    c.write(f);
    // Kept to check that a refused conversion leaves the stored bytes unchanged.
    std::string before = storedColumn(1).second;
    FileUpgrade::registerFile("BLB", "Blobs", 2);
    TypedFile<BlobRec> now{v2};
    EXPECT_EQ(ds_FileOpen(now, ReadWrite | DenyNone), c.result) << c.what << ": " << now.errorText();
    // The registration goes back to version 1 before the next case writes its version-1 file.
    FileUpgrade::registerFile("BLB", "Blobs", 1);
    if (c.result) {
      EXPECT_EQ(storedColumn(1).second, before) << c.what;
      continue;
    }
    // The record is read back by key 0 through the upgraded file: 4 bytes widen to 8 with blanks,
    // and 12 are cut to 8.
    now.rec.Id = 1;
    ASSERT_EQ(now.get(0), 0) << c.what;
    EXPECT_EQ(now.rec.Bytes.view(), c.bytes) << c.what;
  }
}

}  // namespace
}  // namespace trev::test
