#include "kits/office/OfficeEncryption.h"
#include "tests/kits/office/ReportFixture.h"

#include <gtest/gtest.h>

namespace trev {
namespace {

using namespace fixture;

// Decrypts as the office suites would, checking the integrity code as well; Debian's python
// has the decrypting module.
Shell decrypt(const std::string& file, const std::string& password, const std::string& out) {
  return shell(
      "/usr/bin/python3 -c 'import sys, msoffcrypto\n"
      "f = msoffcrypto.OfficeFile(open(sys.argv[1], \"rb\"))\n"
      "f.load_key(password=sys.argv[2])\n"
      "f.decrypt(open(sys.argv[3], \"wb\"), verify_integrity=True)' " +
      q(file) + " " + q(password) + " " + q(out));
}

// Packages of awkward sizes: under two blocks, exactly one segment, one byte past it, several.
TEST(OfficeEncryption, DecryptsBackToTheSameBytesAtSegmentEdges) {
  PageFolder dir;
  const std::string endOfZip = std::string("PK\x05\x06", 4) + std::string(18, '\0');  // the reader wants a zip
  for (size_t size : {size_t(22), size_t(4096), size_t(4097), size_t(20000)}) {
    std::string package;
    for (size_t i = 0; i + endOfZip.size() < size; ++i) package += char((i * 7919) & 0xff);
    package += endOfZip;
    std::string enc = dir.path() + "/p" + std::to_string(size);
    ASSERT_EQ(encryptOfficePackage(package, "pw", enc), "");
    std::string dec = enc + ".plain";
    Shell r = decrypt(enc, "pw", dec);
    ASSERT_EQ(r.status, 0) << size << ": " << r.out;
    EXPECT_EQ(slurp(dec), package) << size;
    EXPECT_NE(decrypt(enc, "pW", dec + "2").status, 0);
  }
}

TEST(OfficeEncryption, DeclaresAgileAes256WithSha512AndTheDataSpaces) {
  PageFolder dir;
  std::string enc = dir.path() + "/e";
  ASSERT_EQ(encryptOfficePackage("PK-some-package", "pw", enc), "");
  std::string bytes = slurp(enc);
  EXPECT_NE(bytes.find("spinCount=\"100000\""), std::string::npos);
  EXPECT_NE(bytes.find("keyBits=\"256\""), std::string::npos);
  EXPECT_NE(bytes.find("hashAlgorithm=\"SHA512\""), std::string::npos);
  // The stream names are UTF-16 in the compound file's directory.
  auto wide = [](const std::string& s) {
    std::string out;
    for (char c : s) out += std::string{c, '\0'};
    return out;
  };
  for (const char* name :
       {"EncryptionInfo", "EncryptedPackage", "DataSpaceMap", "StrongEncryptionDataSpace", "Primary"})
    EXPECT_NE(bytes.find(wide(name)), std::string::npos) << name;
  // Two runs with one password share nothing: salts and keys are fresh each time.
  std::string again = dir.path() + "/f";
  ASSERT_EQ(encryptOfficePackage("PK-some-package", "pw", again), "");
  EXPECT_NE(slurp(again), bytes);
  EXPECT_NE(encryptOfficePackage("x", "pw", "/nonexistent/dir/file"), "");
}

}  // namespace
}  // namespace trev
