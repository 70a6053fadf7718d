/*
 * Shared setup for the language tests: SetUp makes a scratch folder and swaps the process-wide
 * translatorUi() hooks for recorders that append to shown, viewed and halted, keeping the
 * originals in saved so TearDown can put them back. seed writes the language and control-type
 * tables into the file named by fileName, and has to run before a Translator opens that file.
 * FakeTarget stands in for a window, keeping each control's type and texts in a map keyed by
 * control number and counting every change.
 */
#pragma once
// A scratch folder with a language file of two languages and the shipped control types, and
// a translator whose messages and viewer calls are recorded instead of shown.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/lang/ControlTypeTable.h"
#include "core/lang/ReflectedQueue.h"
#include "core/lang/Translator.h"

namespace trev::test {

struct Shown {
  std::string text, caption;
};

class LangFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/trev-lang-XXXXXX";
    folder = mkdtemp(tmpl);
    fileName = folder + "/TRVlan.tps";
    TranslatorUi& ui = translatorUi();
    // translatorUi() hands back a reference, so a copy is kept here and assigning to ui changes
    // the hooks every Translator sees until TearDown restores them.
    saved = ui;
    // Records only the text and caption, ignores the other two arguments and always returns 1.
    ui.message = [this](std::string_view t, std::string_view c, std::string_view, int) {
      shown.push_back({std::string(t), std::string(c)});
      return 1;
    };
    ui.viewQueue = [this](const ReflectedQueue& q, std::string_view title) {
      // Records are numbered from 1, and fields from 1 until who(p) gives an empty name, so the
      // column count comes from the queue itself.
      std::vector<std::vector<std::string>> rows;
      for (int e = 1; e <= q.records(); ++e) {
        rows.emplace_back();
        for (int p = 1; !q.who(p).empty(); ++p) rows.back().push_back(q.what(e, p));
      }
      viewed.emplace_back(std::string(title), rows);
    };
    // Halting only sets a flag, so a test can check the program would have ended and still go on
    // to its assertions.
    ui.halt = [this] { halted = true; };
  }
  void TearDown() override {
    translatorUi() = saved;
    std::filesystem::remove_all(folder);
  }

  // Languages 1 and 2 and the control types, written before the translator opens the file.
  void seed(bool withLanguages = true) {
    // LanguageDecls keeps the address of fileName, so that member must stay alive while d is in
    // use.
    LanguageDecls d(&fileName);
    TypedFile<Pro100Record> languages(d.pro100);
    ASSERT_EQ(languages.create(), 0);
    ASSERT_EQ(languages.open(), 0);
    if (withLanguages) {
      // Passing false leaves the language table created but empty, as the tests of a file without
      // languages need.
      for (auto [n, name] : {std::pair{1, "English"}, std::pair{2, "Afrikaans"}}) {
        // The record is cleared for each language so nothing from the one before carries over.
        languages.rec = {};
        languages.rec.TAALNO = static_cast<SHORT>(n);
        languages.rec.TAALBESKRYF = name;
        ASSERT_EQ(languages.add(), 0);
      }
    }
    languages.close();
    TypedFile<Pro110Record> types(d.pro110);
    ASSERT_EQ(types.create(), 0);
    ASSERT_EQ(types.open(), 0);
    for (const ControlType& c : standardControlTypes()) {
      types.rec.CONTROLEQNO = c.number;
      types.rec.CONTROLNAAM = c.name;
      types.rec.TEXTTOELAATBAAR = c.text;
      types.rec.HLPTOELAATBAAR = c.message;
      types.rec.TIPTOELAATBAAR = c.tip;
      ASSERT_EQ(types.add(), 0);
    }
    types.close();
  }

  std::string folder, fileName;
  std::vector<Shown> shown;
  std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>> viewed;  // title, rows
  bool halted = false;
  TranslatorUi saved;
};

// A window as the translator sees it: controls by number.
class FakeTarget : public TranslationTarget {
 public:
  struct Ctl {
    int type = 0;
    std::string text, msg, tip, format;
  };
  // type() answers 0 for an unknown control number, while the other accessors use at() and throw
  // on one.
  std::map<int, Ctl> ctls;
  // Each setter call adds one, whether or not the value changed.
  int sets = 0;

  int type(int c) const override {
    auto it = ctls.find(c);
    return it == ctls.end() ? 0 : it->second.type;
  }
  std::string text(int c) const override { return ctls.at(c).text; }
  std::string message(int c) const override { return ctls.at(c).msg; }
  std::string tip(int c) const override { return ctls.at(c).tip; }
  void setText(int c, std::string_view t) override { ctls.at(c).text = t, ++sets; }
  void setMessage(int c, std::string_view m) override { ctls.at(c).msg = m, ++sets; }
  void setTip(int c, std::string_view t) override { ctls.at(c).tip = t, ++sets; }
  std::string listFormat(int c) const override { return ctls.at(c).format; }
  void setListFormat(int c, std::string_view f) override { ctls.at(c).format = f, ++sets; }
};

}  // namespace trev::test
