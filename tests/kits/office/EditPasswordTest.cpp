/*
 * Checks the edit password of the xlsx and docx exports. For each exporter, the formats table
 * gives the package part, the element and the attribute prefix of its protection, the expected
 * neighbours, and how LibreOffice converts the file back to text. The check helper runs
 * kCheckScript through python3: it unzips the part, finds the element and recomputes the SHA-512
 * hash over salt and UTF-16LE password for the stored spin count, so the exporters' hash is
 * compared with code outside the program. Other tests cover fresh salts, the Word settings part's
 * declarations, LibreOffice reading protected files, and an open password wrapping the protected
 * package. The last test compares editPasswordHash itself with Python at small and boundary spin
 * counts.
 */
#include "kits/office/DocxExport.h"
#include "kits/office/EditProtection.h"
#include "kits/office/OfficeEncryption.h"
#include "kits/office/XlsxExport.h"
#include "tests/kits/office/ReportFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace trev {
namespace {

using namespace fixture;

// The password hash done again in Python, from the protection element of the unzipped part:
// prints "match" or "mismatch", the salt's length, the spin count and the element's
// neighbours; "none" when the part has no such element.
const char* const kCheckScript = R"PY(
import base64, hashlib, struct, sys, zipfile, xml.etree.ElementTree as ET
path, part, tag, attr, password = sys.argv[1:6]
root = ET.fromstring(zipfile.ZipFile(path).read(part))
children = list(root)
found = [i for i, c in enumerate(children) if c.tag == tag]
if not found:
    print("none"); sys.exit(0)
assert len(found) == 1, "more than one element"
i = found[0]
e = children[i]
get = lambda name: e.get(attr + name)
assert get("algorithmName") == "SHA-512", get("algorithmName")
salt = base64.b64decode(get("saltValue"), validate=True)
spins = int(get("spinCount"))
h = hashlib.sha512(salt + password.encode("utf-16-le")).digest()
for n in range(spins):
    h = hashlib.sha512(h + struct.pack("<I", n)).digest()
local = lambda el: el.tag.split("}")[-1]
print("match" if base64.b64decode(get("hashValue"), validate=True) == h else "mismatch", len(salt), spins,
      local(children[i - 1]) if i > 0 else "-", local(children[i + 1]) if i + 1 < len(children) else "-")
)PY";

// Every argument is shell-quoted, and the trailing newline is dropped so the verdict compares as
// one line. A failing script returns "failed: " plus its output, so a broken run shows why in the
// mismatch.
std::string check(const std::string& file, const std::string& part, const std::string& tag, const std::string& attr,
                  const std::string& password) {
  Shell r = shell("/usr/bin/python3 -c " + q(kCheckScript) + " " + q(file) + " " + q(part) + " " + q(tag) + " " +
                  q(attr) + " " + q(password));
  if (!r.out.empty() && r.out.back() == '\n') r.out.pop_back();
  return r.status == 0 ? r.out : "failed: " + r.out;
}

// ElementTree names elements as {namespace}local, so tags and Word's attributes are matched with
// these prefixes.
const std::string kMain = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}";
const std::string kWord = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}";

struct Format {
  std::string ext;
  std::function<ExportResult(const std::vector<std::string>&, const std::string&, const OfficeSettings&)> save;
  std::string part, tag, attr;  // where the protection is and how its attributes are named
  std::string neighbours;       // the elements the schema puts before and after it
  std::string convertTo, convertedExt, expectedText;
};

const std::vector<Format>& formats() {
  // Spreadsheet protection attributes carry no namespace, so attr is empty, while Word's carry the
  // w namespace. "- -" means writeProtection has no sibling before or after it, since the script
  // prints "-" for a missing neighbour.
  static const std::vector<Format> all = {
      {"xlsx", exportXlsx, "xl/workbook.xml", kMain + "fileSharing", "", "fileVersion workbookPr", kCsvAsShown, "csv",
       "P4,row4of2,,\"1,234.50\",9996.00"},
      {"docx", exportDocx, "word/settings.xml", kWord + "writeProtection", kWord, "- -", "txt:Text (encoded):UTF8",
       "txt", "row4of2"},
  };
  return all;
}

// The text of every part, so that a password left in the clear shows even in a compressed package.
std::string unzippedText(const std::string& file) { return shell("unzip -p " + q(file)).out; }

TEST(EditPassword, HashMatchesAnIndependentCheckAndOnlyTheRightPassword) {
  PageFolder pages, out;
  auto files = writeReport(pages, 2);
  struct Case {
    std::string password, wrong;
  };
  // A wrong password near the right one; non-ASCII text is hashed as UTF-16, a cow outside the
  // basic plane as a surrogate pair.
  const std::vector<Case> cases = {
      {"Wagwoord 7", "wagwoord 7"},
      {"p\xc3\xa2ss w\xc3\xb6rd \xf0\x9f\x90\x84", "p\xc3\xa2ss w\xc3\xb6rd"},
      {"<&\"'>", "<&\"'> "},
  };
  // Each case runs for both formats. The case number goes into the trace and into the file name,
  // so files do not clash.
  for (const Format& f : formats())
    for (size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(f.ext + " case " + std::to_string(i));
      std::string target = out.path() + "/p" + std::to_string(i) + "." + f.ext;
      OfficeSettings settings;
      settings.editPassword = cases[i].password;
      ExportResult r = f.save(files, target, settings);
      ASSERT_TRUE(r.ok) << r.error;
      // The salt of 16 bytes and the 100000 spins are fixed expectations. The near-miss password
      // must read back the same salt and spins yet give mismatch.
      EXPECT_EQ(check(target, f.part, f.tag, f.attr, cases[i].password), "match 16 100000 " + f.neighbours);
      EXPECT_EQ(check(target, f.part, f.tag, f.attr, cases[i].wrong), "mismatch 16 100000 " + f.neighbours);
      std::string text = unzippedText(target);
      ASSERT_NE(text.find("row4of2"), std::string::npos);
      EXPECT_EQ(text.find(cases[i].password), std::string::npos);
      // The hash takes the password as UTF-16, so neither the UTF-8 text nor its UTF-16 form may
      // appear in any unzipped part.
      EXPECT_EQ(text.find(utf16le(cases[i].password)), std::string::npos);
    }
}

TEST(EditPassword, FreshSaltEachTimeAndNoElementWithoutPassword) {
  PageFolder pages, out;
  auto files = writeReport(pages, 1);
  for (const Format& f : formats()) {
    SCOPED_TRACE(f.ext);
    OfficeSettings settings;
    std::string plain = out.path() + "/plain." + f.ext;
    ASSERT_TRUE(f.save(files, plain, settings).ok);
    // With no edit password set, the script must print "none" before it ever uses the empty
    // password passed here.
    EXPECT_EQ(check(plain, f.part, f.tag, f.attr, ""), "none");

    settings.editPassword = "same";
    std::string a = out.path() + "/a." + f.ext, b = out.path() + "/b." + f.ext;
    ASSERT_TRUE(f.save(files, a, settings).ok);
    ASSERT_TRUE(f.save(files, b, settings).ok);
    auto part = [&](const std::string& file) { return shell("unzip -p " + q(file) + " " + q(f.part)).out; };
    auto attribute = [](const std::string& xml, const std::string& name) {
      size_t at = xml.find(name + "=\"");
      // Returns the text from the name up to the closing quote: for saltValue="abc" it gives
      // saltValue="abc. An empty result means the attribute is missing.
      return at == std::string::npos ? std::string() : xml.substr(at, xml.find('"', at + name.size() + 2) - at);
    };
    for (const char* name : {"saltValue", "hashValue"}) {
      std::string first = attribute(part(a), name);
      ASSERT_FALSE(first.empty()) << name;
      // Two saves with the same password must differ in salt, and so also in hash.
      EXPECT_NE(first, attribute(part(b), name)) << name;
    }
  }
}

// Word finds the settings part only through the document's relationships and the content types.
TEST(EditPassword, WordSettingsPartIsDeclared) {
  PageFolder pages, out;
  auto files = writeReport(pages, 1);
  std::string target = out.path() + "/d.docx";
  OfficeSettings settings;
  settings.editPassword = "x";
  ASSERT_TRUE(exportDocx(files, target, settings).ok);
  // The search is a plain substring, so Type and Target must appear in this order with one space
  // between them.
  std::string rels = shell("unzip -p " + q(target) + " word/_rels/document.xml.rels").out;
  EXPECT_NE(rels.find("Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" "
                      "Target=\"settings.xml\""),
            std::string::npos)
      << rels;
  // The brackets are escaped so that unzip takes the name literally rather than as a wildcard
  // pattern.
  std::string types = shell("unzip -p " + q(target) + " '\\[Content_Types\\].xml'").out;
  EXPECT_NE(types.find("PartName=\"/word/settings.xml\" "
                       "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\""),
            std::string::npos)
      << types;
}

TEST(EditPassword, OfficeSuiteStillReadsTheProtectedFile) {
  PageFolder pages, out;
  auto files = writeReport(pages, 2);
  for (const Format& f : formats()) {
    SCOPED_TRACE(f.ext);
    std::string target = out.path() + "/edit." + f.ext;
    OfficeSettings settings;
    settings.reportName = "AmortReport";
    settings.editPassword = "Wagwoord 7";
    ASSERT_TRUE(f.save(files, target, settings).ok);
    // LibreOffice must still convert the protected file, and its output must hold both a data row
    // and the report heading.
    std::string text = convertWithOffice(target, f.convertTo, f.convertedExt, out.path());
    ASSERT_FALSE(text.empty()) << "LibreOffice could not read the file";
    EXPECT_NE(text.find(f.expectedText), std::string::npos) << text;
    EXPECT_NE(text.find("Loan Schedule"), std::string::npos) << text;
  }
}

// Edit protection is part of the package; the open password encrypts the whole package around it.
TEST(EditPassword, BothPasswordsProtectionInsideEncryption) {
  PageFolder pages, out;
  auto files = writeReport(pages, 2);
  for (const Format& f : formats()) {
    SCOPED_TRACE(f.ext);
    std::string target = out.path() + "/both." + f.ext;
    OfficeSettings settings;
    settings.openPassword = "open sesame";
    settings.editPassword = "edit me";
    ASSERT_TRUE(f.save(files, target, settings).ok);
    std::string bytes = slurp(target);
    // With an open password set, the file begins with the fixed eight-byte signature checked here.
    // The edit password's UTF-16 text appears nowhere in the raw bytes.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8));
    EXPECT_EQ(bytes.find(utf16le("edit me")), std::string::npos);

    std::string inner = out.path() + "/inner." + f.ext;
    // The edit password must not decrypt the file. Only the open password yields the inner
    // package, whose protection element then checks as in the plain case.
    Shell asEdit = shell("msoffcrypto-tool -p 'edit me' " + q(target) + " " + q(out.path() + "/no." + f.ext));
    EXPECT_NE(asEdit.status, 0) << "the edit password opened the file";
    Shell right = shell("msoffcrypto-tool -p " + q(settings.openPassword) + " " + q(target) + " " + q(inner));
    ASSERT_EQ(right.status, 0) << right.out;
    EXPECT_EQ(check(inner, f.part, f.tag, f.attr, "edit me"), "match 16 100000 " + f.neighbours);
    EXPECT_EQ(check(inner, f.part, f.tag, f.attr, "open sesame"), "mismatch 16 100000 " + f.neighbours);
    EXPECT_NE(unzippedText(inner).find("row4of2"), std::string::npos);
  }
}

// The hash itself at small spin counts, against Python: no spins is the salted hash alone; from
// round 256 on the round number needs its second byte.
TEST(EditPassword, HashFunctionAgreesWithPythonAtEdgeSpinCounts) {
  // The length is given because the literal holds zero bytes; without it the string would end at
  // its very first byte.
  const std::string salt("\x00\x01\xfe\xff salt bytes \x80\x7f", 16);
  const char* script =
      "import base64, hashlib, struct, sys\n"
      "salt, password, spins = base64.b64decode(sys.argv[1]), sys.argv[2], int(sys.argv[3])\n"
      "h = hashlib.sha512(salt + password.encode('utf-16-le')).digest()\n"
      "for n in range(spins): h = hashlib.sha512(h + struct.pack('<I', n)).digest()\n"
      "print(base64.b64encode(h).decode())";
  struct Case {
    std::string password;
    uint32_t spins;
  };
  // The cases cover an empty password, zero spins, a single spin, non-ASCII text, and 300 spins,
  // which crosses round 256.
  for (const Case& c : std::vector<Case>{{"", 0}, {"a", 0}, {"a", 1}, {"\xc3\xa9t\xc3\xa9", 2}, {"long", 300}}) {
    SCOPED_TRACE(c.password + " " + std::to_string(c.spins));
    Shell py = shell("/usr/bin/python3 -c " + q(script) + " " + q(base64(salt)) + " " + q(c.password) + " " +
                     std::to_string(c.spins));
    ASSERT_EQ(py.status, 0) << py.out;
    // Python's output ends in a newline, so one is appended on this side before comparing.
    EXPECT_EQ(base64(editPasswordHash(c.password, salt, c.spins)) + "\n", py.out);
  }
}

}  // namespace
}  // namespace trev
