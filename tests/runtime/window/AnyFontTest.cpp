// The font override on a real window: which controls take the user's font, which keep theirs,
// and what the window's geometry does when the font changes and when it closes.
#include "runtime/window/AnyFont.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DeskFixture.h"
#include "runtime/values/FString.h"
#include "runtime/window/Window.h"

namespace trev {
namespace {

// A DeskFixture whose helper opens a test window on a program thread and runs a check against it
// there.
class AnyFontTest : public DeskFixture {
 protected:
  // Runs `body` on a program thread with a small window open and made the thread's target:
  // 1 an entry without a font of its own, 2 a prompt sized 12, 3 a string in a mono font,
  // 4 a graph, then a menu with one item.
  void onWindow(std::function<void(Window&, AnyFont&)> body) {
    // The thread procedure captures nothing, so the body and the entry's variable reach it through
    // statics. Each call replaces run.
    static std::function<void(Window&, AnyFont&)> run;
    static FString<10> NAME;
    run = std::move(body);
    START([] {
      WindowDef d("Font test");
      d.entry("NAME", NAME, "@S10");
      d.prompt("Big:").font("", 12);
      d.label("Mono").font("DejaVu Sans Mono");
      d.graph("?INSIGHT");
      d.menubar();
      d.menu("&File");
      d.item("E&xit");
      d.end();
      d.end();
      Window w(d);
      w.open();
      // SETTARGET returns the previous target, which is restored before the window closes.
      Window* before = SETTARGET(&w);
      AnyFont f;
      // Init comes before the body, so every test's SetFont works on a set-up override.
      f.Init();
      run(w, f);
      SETTARGET(before);
      w.close();
    });
    // onWindow returns only once the program thread is at rest, so whatever the body wrote into
    // statics can be read afterwards.
    rest();
  }
};

TEST_F(AnyFontTest, OnlyWhatEqualsTheWindowsFontTakesTheNewOne) {
  struct Case {
    const char* what;
    std::string name;
    long size;
    // expected entry, big prompt, mono string: name and size
    std::string entryName;
    long entrySize;
    long promptSize;
    std::string monoName;
  };
  // A name of "" or a size of -1 asks for nothing. The entry has no font of its own (name "", size
  // 0), so it follows the window's font. The prompt's size 12 and the mono string's name never
  // match the window's, so they never change.
  const Case cases[] = {
      {"nothing asked: nothing changes", "", -1, "", 0, 12, "DejaVu Sans Mono"},
      {"a size alone: only controls at the window's size", "", 10, "", 10, 12, "DejaVu Sans Mono"},
      {"a name alone: only controls with the window's name", "Liberation Serif", -1, "Liberation Serif", 0, 12,
       "DejaVu Sans Mono"},
      {"both", "Liberation Serif", 11, "Liberation Serif", 11, 12, "DejaVu Sans Mono"},
  };
  for (const Case& c : cases) {
    // These are static because the body is a captureless lambda run on the program thread, and the
    // checks read them after onWindow returns.
    static std::string entryName, monoName, windowName;
    static long entrySize, promptSize, records;
    static std::string name;
    static long size;
    name = c.name;
    size = c.size;
    onWindow([](Window& w, AnyFont& f) {
      f.SetFont(name, false, size, -1, nullptr, false, -1, -1);
      entryName = w.prop(1, prop::FontName);
      entrySize = std::stol(w.prop(1, prop::FontSize));
      promptSize = std::stol(w.prop(2, prop::FontSize));
      monoName = w.prop(3, prop::FontName);
      windowName = w.prop(0, prop::FontName);
      // The records are the window and its four controls, so 5.
      records = long(f.records().size());
    });
    SCOPED_TRACE(c.what);
    EXPECT_EQ(entryName, c.entryName);
    EXPECT_EQ(entrySize, c.entrySize);
    EXPECT_EQ(promptSize, c.promptSize);
    EXPECT_EQ(monoName, c.monoName);
    EXPECT_EQ(windowName, c.entryName) << "the window takes the new font too";
    EXPECT_EQ(records, 5) << "the window and its four controls; the menu bar, menu and item are left alone";
  }
}

TEST_F(AnyFontTest, DisabledChangesNothing) {
  static std::string entryName;
  onWindow([](Window& w, AnyFont& f) {
    // Once Disable has run, a later SetFont leaves the entry's font name empty.
    f.Disable();
    f.SetFont("Liberation Serif", false, 20, -1, nullptr, false, -1, -1);
    entryName = w.prop(1, prop::FontName);
  });
  EXPECT_EQ(entryName, "");
}

TEST_F(AnyFontTest, TheWindowKeepsItsGeometryThroughTheChangeAndOnClosing) {
  static long width, height, maximized, inited;
  onWindow([](Window& w, AnyFont& f) {
    w.setProp(0, prop::Width, 300L);
    w.setProp(0, prop::Height, 200L);
    f.SetFont("", false, 14, -1, nullptr, false, -1, -1);
    // INITED is read after SetFont and is expected to be 1.
    inited = f.INITED;
    // The size was not touched by the change, so resizing leaves the window at 300 by 200.
    f.ResizeWindow();
    width = std::stol(w.prop(0, prop::Width));
    height = std::stol(w.prop(0, prop::Height));
  });
  EXPECT_EQ(inited, 1);
  EXPECT_EQ(width, 300) << "closing a window whose size the change left alone keeps its size (ratio 1)";
  EXPECT_EQ(height, 200);

  onWindow([](Window& w, AnyFont& f) {
    // The window is maximized before the font change, and the check expects it maximized again
    // afterwards.
    w.setProp(0, prop::Maximize, 1L);
    f.SetFont("", false, 14, -1, nullptr, false, -1, -1);
    maximized = w.prop(0, prop::Maximize) == "1";
  });
  EXPECT_EQ(maximized, 1) << "a maximized window is maximized again";

  onWindow([](Window& w, AnyFont& f) {
    // The width is zeroed before SetFont records the geometry, so ResizeWindow has a recorded
    // width of 0. It scales by 1 and keeps the 250 set later.
    w.setProp(0, prop::Width, 0L);
    f.SetFont("", false, 14, -1, nullptr, false, -1, -1);
    w.setProp(0, prop::Width, 250L);
    f.ResizeWindow();
    width = std::stol(w.prop(0, prop::Width));
  });
  EXPECT_EQ(width, 250) << "a window recorded without a width scales by 1, never divides by 0";
}

TEST(FontOverrideSettings, SizesAreClampedAndAnUnknownFontKeepsEachWindows) {
  struct Case {
    std::string name;
    long size;
    std::string wantName;
    long wantSize;
  } cases[] = {
      {"", -1, "", -1},
      {"", 3, "", 6},
      {"", 100, "", 72},
      {"", 10, "", 10},
      {"No Such Font Family", 10, "", 10},
      {"Liberation Sans", 9, "Liberation Sans", 9},
      {"liberation sans", 9, "liberation sans", 9},
  };
  for (const Case& c : cases) {
    FontOverrideSettings s;
    s.name = c.name;
    s.size = c.size;
    // Under fontInstalled, sizes are clamped into 6..72, -1 stays as no size, and an unknown
    // family is cleared. A family that differs only in case is kept as it was given.
    s.sanitize(fontInstalled);
    EXPECT_EQ(s.name, c.wantName) << c.name;
    EXPECT_EQ(s.size, c.wantSize) << c.size;
  }
}

}  // namespace
}  // namespace trev
