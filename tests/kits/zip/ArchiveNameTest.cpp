/*
 * Checks archiveFileName, which adds ".Zip" only when the last part of the path has no extension,
 * and isSafeEntryName, which accepts only relative entry names that cannot climb out of the folder
 * they are unpacked into.
 */
#include <gtest/gtest.h>

#include "kits/zip/ArchiveName.h"
#include "kits/zip/EntryName.h"

namespace {

TEST(ArchiveName, ZipIsAddedWhenTheNameHasNoExtension) {
  // A dot in a folder name, as in "my.disk", or a leading dot, as in ".Trev", is not an extension,
  // so ".Zip" is still added.
  const std::pair<const char*, const char*> cases[] = {
      {"Trev01", "Trev01.Zip"},
      {"Trev01.Zip", "Trev01.Zip"},
      {"backup.zip", "backup.zip"},
      {"/media/usb/Trev", "/media/usb/Trev.Zip"},
      {"/media/my.disk/Trev", "/media/my.disk/Trev.Zip"},
      {".Trev", ".Trev.Zip"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(trev::zip::archiveFileName(name), expected) << name;
}

// Dots inside a part, as in "a..b" or "...", are ordinary names. A whole ".." part, an absolute
// path, a backslash used as a separator or as a root, and a drive prefix are all refused.
TEST(EntryName, OnlyNamesInsideTheTargetAreSafe) {
  for (const char* name : {"db1.tps", "sub/db1.tps", "sub/", "a..b", "..x", "x..", "sub/.../x"})
    EXPECT_TRUE(trev::zip::isSafeEntryName(name)) << name;
  for (const char* name :
       {"", "..", "../x", "/tmp/x", "sub/../../x", "sub/..", "..\\x", "sub\\..\\x", "\\x", "C:x", "C:/x"})
    EXPECT_FALSE(trev::zip::isSafeEntryName(name)) << name;
}

}  // namespace
