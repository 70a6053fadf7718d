/*
 * Checks SkinKit, which reads a settings file beside the program to pick a style folder under its
 * skins folder and loads that style's sheets, and startProgramSkin, which sets up the shared
 * skinKit() from a program path. Each case of the first test names a settings file and a skins
 * folder, then calls LoadStyle with the program's default style and compares the result and the
 * chosen style. The second test shows a started look is not reread for the same folder but is read
 * again for another program's folder.
 */
#include "kits/skin/SkinKit.h"

#include "runtime/window/WindowManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace trev;

namespace {

// Creates the parent folders first, so a skin file can be written with one call.
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

TEST(SkinKitTest, TheSettingsFileBesideTheProgramChoosesTheStyle) {
  // The process id in the folder name keeps test runs at the same time apart.
  const fs::path dir = fs::temp_directory_path() / ("trev-skin-" + std::to_string(getpid()));
  fs::remove_all(dir);
  write(dir / "skins/Basic32/frame.qss", "QMainWindow { background: green; }");
  write(dir / "skins/Basic32/form.qss", "QWidget { color: black; }");
  write(dir / "skins/Plain/frame.qss", "QMainWindow { }");
  write(dir / "elsewhere/frame.qss", "QMainWindow { }");
  struct Case {
    const char* what;
    const char* settings;  // nullptr: no settings file
    bool loaded;
    const char* style;
  } cases[] = {
      {"no settings file: the plain look", nullptr, false, ""},
      {"no Style key: the program's style", "[Skin]\n", true, "Basic32"},
      {"the key names another style", "[skin]\nstyle=Plain\n", true, "Plain"},
      {"a style that is not there", "[Skin]\nStyle=Missing\n", false, ""},
      {"a path out of the skins folder", "[Skin]\nStyle=../elsewhere\n", false, ""},
  };
  for (const auto& c : cases) {
    // The file is removed before each case, so one case's settings never carry into the next.
    fs::remove(dir / "TrevS.Ini");
    if (c.settings) write(dir / "TrevS.Ini", c.settings);
    SkinKit kit;
    kit.settingsFile = (dir / "TrevS.Ini").string();
    kit.folder = (dir / "skins").string();
    // The argument is the style used when the file has no Style key; the third case uses lowercase
    // section and key names and still selects Plain.
    EXPECT_EQ(kit.LoadStyle("Basic32"), c.loaded) << c.what;
    EXPECT_EQ(kit.style(), c.style) << c.what;
  }
  SkinKit kit;
  kit.settingsFile = (dir / "trevs.ini").string();  // names without regard to case, as the program writes them
  kit.folder = (dir / "skins").string();
  write(dir / "TrevS.Ini", "[Skin]\n");
  ASSERT_TRUE(kit.LoadStyle("Basic32"));
  // frame.qss holds the green background, so sheet 3 comes from frame.qss; form.qss is the only
  // other file, and sheet 1 has no file in Basic32.
  EXPECT_NE(kit.sheet(3).find("green"), std::string::npos);
  EXPECT_FALSE(kit.sheet(2).empty());
  EXPECT_TRUE(kit.sheet(1).empty());  // no browse sheet: browses keep the plain look
  fs::remove_all(dir);
}

TEST(SkinKitTest, AStartedLookIsReadOnceAndAnotherProgramFolderReadsItsOwn) {
  const fs::path dir = fs::temp_directory_path() / ("trev-skin-start-" + std::to_string(getpid()));
  fs::remove_all(dir);
  for (const char* program : {"one", "two"}) {
    write(dir / program / "TrevS.Ini", "[Skin]\nStyle=Basic32\n");
    write(dir / program / "skins/Basic32/frame.qss", std::string("QMainWindow { } /* ") + program + " */");
  }
  // The path names the program file; its folder, one/, holds both the settings file and the skins.
  startProgramSkin((dir / "one/trev").string());
  ASSERT_NE(skinKit().sheet(3).find("one"), std::string::npos);
  // The second start of the same program's look finds it started: the files are not read again.
  write(dir / "one/skins/Basic32/frame.qss", "QMainWindow { } /* changed */");
  // frame.qss was rewritten just before, yet "one" is still found, so this start does not read the
  // files again.
  startProgramSkin((dir / "one/trev").string());
  EXPECT_NE(skinKit().sheet(3).find("one"), std::string::npos);
  // Starting the skin also installs the frame's skinWindow hook.
  EXPECT_TRUE(static_cast<bool>(frameHooks().skinWindow));
  // Another program's folder is another look.
  startProgramSkin((dir / "two/trev").string());
  EXPECT_NE(skinKit().sheet(3).find("two"), std::string::npos);
  fs::remove_all(dir);
  // skinKit() is shared and outlives this test, so it is reset here: with no settings file,
  // LoadStyle gives the plain look.
  skinKit().settingsFile.clear();
  skinKit().LoadStyle("Basic32");  // no settings: the plain look again, as the other tests expect
}

TEST(SkinKitTest, FolderOfIsThePartBeforeTheProgramName) {
  // The folder keeps its trailing slash, and a bare name has no folder.
  EXPECT_EQ(SkinKit::FolderOf("/opt/trevalo/bin/trev"), "/opt/trevalo/bin/");
  EXPECT_EQ(SkinKit::FolderOf("trev"), "");
}

}  // namespace
