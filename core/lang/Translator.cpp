/*
 * Translates the texts of windows and single texts through the language file's tables, or, in
 * text-saving mode, records them. InitTranslation opens the files and picks the language. After
 * that, TranslateWindow and TranslateText either find a structure in pro101 by app, procedure and
 * structure name, find its definition for a language in pro102, and apply it, or they collect the
 * texts, pack them and store them as the language-1 definition. When a language-1 definition
 * changes, it is carried into every other language's definition by matching old entries by type
 * and text. The tables' record buffers are shared state: FindDefinition leaves its results there
 * for the caller to read next.
 */
#include "core/lang/Translator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/lang/DefinitionPacking.h"
#include "core/lang/QueueViewer.h"
#include "runtime/data/ErrorManager.h"
#include "runtime/data/FileTransaction.h"
#include "runtime/window/Window.h"
#include "runtime/window/WindowManager.h"

namespace trev {

namespace {

// Type codes as the control-type table lists them.
constexpr LONG MenuType = typeCode(ControlKind::Menu), ItemType = typeCode(ControlKind::Item);
// A text translated on its own (not a window's) is stored under the prompt's type.
constexpr LONG SingleTextType = typeCode(ControlKind::Prompt);
// The types whose text carries the list's column headings.
bool isListType(LONG t) {
  return t == typeCode(ControlKind::List) || t == typeCode(ControlKind::Combo) ||
         t == typeCode(ControlKind::DropList) || t == typeCode(ControlKind::DropCombo);
}

}  // namespace

// Built once on first call. The callbacks default to the message box, the queue viewer and exiting
// with status 1. Every caller here checks a callback for empty before calling it, so each one can
// be replaced or cleared.
TranslatorUi& translatorUi() {
  static TranslatorUi ui{[](std::string_view text, std::string_view caption, std::string_view icon, int buttons) {
                           return message(text, caption, icon, buttons);
                         },
                         [](const ReflectedQueue& q, std::string_view title) { ViewQueue(q, title); },
                         [] { std::exit(1); }};
  return ui;
}

Translator::Translator() = default;
Translator::~Translator() = default;

Translator& translator() {
  static Translator t;
  return t;
}

// With no message callback, this returns Ok as if the user had pressed it.
int Translator::say(const std::string& text, const std::string& caption, const char* icon) {
  auto& m = translatorUi().message;
  return m ? m(text, caption, icon, button::Ok) : button::Ok;
}

// A stop: the user may end the program or go on.
void Translator::stop(const std::string& text) {
  auto& m = translatorUi().message;
  // With no callback the stop counts as Ignore, and the caller just returns from its failed step.
  int b = m ? m(text, "", icon::Hand, button::Abort | button::Ignore) : button::Ignore;
  // Only Abort ends the program, and only when a halt callback is set.
  if (b == button::Abort)
    if (auto& h = translatorUi().halt) h();
}

std::string Translator::InitTranslation(std::string_view path, std::string_view app, int m, int language,
                                        int warnNotTranslated, int warnNoDefinition) {
  // An app name that clips to empty changes nothing and returns the first table name kept from
  // earlier.
  if (clipText(app).empty()) return firstTable_;
  mode_ = m;
  warnNotTranslated_ = warnNotTranslated != 0;
  warnNoDefinition_ = warnNoDefinition != 0;
  // The files are opened only while no language is set: on the first call, or after
  // KillTranslation. Later calls only change the mode, the warnings and the language.
  if (language_ == 0) {
    path_ = std::string(path);
    app_ = std::string(app);
    OpenLanguageFiles();
    firstTable_ = tableNames_.empty() ? std::string() : tableNames_[0];
  }
  // With translation off the language is forced to 1, the design language.
  SetLanguage(m != mode::Off ? language : 1);
  // Control types are loaded once and kept until KillTranslation clears them.
  if (controlTypes_.empty()) LoadControlTypes();
  return clipText(firstTable_);
}

void Translator::SetLanguage(int number) {
  // Leaves the pro100 buffer on the chosen language's record. If the number is not in the table,
  // the buffer is restored and language_ keeps its value, so an unknown number is ignored.
  if (!files_ || !files_->pro100.isOpen()) return;
  TypedFile<Pro100Record>& t = files_->pro100;
  Pro100Record kept = t.rec;
  t.rec.TAALNO = static_cast<SHORT>(number);
  if (t.get(langkey::TaalNo) == 0)
    language_ = number;
  else
    t.rec = kept;
}

void Translator::FillLanguageList(std::vector<std::string>& list) {
  list.clear();
  if (!files_) return;
  TypedFile<Pro100Record>& t = files_->pro100;
  if (t.set(langkey::TaalNo) == 0) {
    while (t.next() == 0) {
      char number[16];
      // Each entry is the number, two digits with zero padding, then a dash and TAALBESKRYF. For
      // example, language 3 gives "03-" followed by its TAALBESKRYF.
      std::snprintf(number, sizeof number, "%02d", static_cast<int>(t.rec.TAALNO));
      list.push_back(std::string(number) + "-" + std::string(t.rec.TAALBESKRYF.view()));
    }
  }
  // Walking the table moved the pro100 buffer, so the current language's record is read back.
  // currentLanguage() and the messages use it.
  SetLanguage(language_);
}

void Translator::KillTranslation() {
  mode_ = mode::Off;
  // Resetting language_ to 0 makes the next InitTranslation reopen the files.
  language_ = 0;
  CloseLanguageFiles();
  controlTypes_.clear();
}

const ControlType* Translator::controlType(LONG number) const {
  // Linear search. The first type with the number wins, and the result is null when none matches.
  for (const ControlType& c : controlTypes_)
    if (c.number == number) return &c;
  return nullptr;
}

// ------------------------------------------------------------------ windows

std::string CollectListHeadings(std::string_view format) {
  std::string out;
  std::size_t at = 0;
  // Each pair of tildes gives one heading, kept with its opening tilde, and one closing tilde is
  // added at the end. For example, "~Name~~Age~" gives "~Name~Age~".
  while (true) {
    std::size_t open = format.find('~', at);
    if (open == std::string_view::npos) break;
    std::size_t close = format.find('~', open + 1);
    if (close == std::string_view::npos) break;
    std::string_view heading = format.substr(open, close - open);  // with its opening "~"
    // A heading that would push the text past MaxText, counting the final tilde, ends the
    // collecting; the headings before it are kept.
    if (out.size() + heading.size() + 1 > MaxText) break;
    out += heading;
    at = close + 1;
  }
  // A format without a complete pair of tildes gives an empty text.
  if (!out.empty()) out += '~';
  return out;
}

std::string ApplyListHeadings(std::string_view format, std::string_view headings) {
  std::vector<std::string_view> header;
  // Text before the first tilde is skipped, and each later tilde ends one heading, cut to 80
  // bytes. For example, "~A~B~" gives A and B, while "~A~B" gives only A.
  std::size_t first = headings.find('~');
  if (first != std::string_view::npos) {
    std::size_t at = first + 1;
    for (std::size_t next; (next = headings.find('~', at)) != std::string_view::npos; at = next + 1)
      header.push_back(cutBytes(headings.substr(at, next - at), 80));
  }
  std::string out;
  std::size_t pos = 0, from = 0;
  // Each heading replaces the text between the format's next pair of tildes. For example, format
  // "~Name~~Age~" with headings A and B gives "~A~~B~". Pairs beyond the headings keep their text.
  for (std::string_view h : header) {
    std::size_t open = format.find('~', from);
    if (open == std::string_view::npos) break;
    std::size_t close = format.find('~', open + 1);
    if (close == std::string_view::npos) break;
    out.append(format.substr(pos, open + 1 - pos));
    out += clipText(h);
    pos = close;  // the closing "~" is copied with what follows
    from = close + 1;
  }
  std::string_view rest = format.substr(pos);
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  out.append(rest);
  return out;
}

FieldList Translator::CollectWindowTexts(const TranslationTarget& target, int lastControl, int* structureType) {
  FieldList list;
  // A negative lastControl walks 0, -1, -2 and so on down to it. A lastControl of 0 gives control
  // 0 alone.
  int step = lastControl > 0 ? 1 : -1;
  list.reserve(static_cast<std::size_t>(std::abs(lastControl)) + 1);
  for (int n = 0;; n += step) {
    FieldEntry e;
    e.NO = n;
    e.TIPE = target.type(n);
    // Control 0's type is the window's structure type, and it is passed back for storing.
    if (n == 0 && structureType) *structureType = e.TIPE;
    // Controls of type 0 still get an entry, with empty texts, so each position in the list
    // follows the control numbers.
    if (e.TIPE != 0) {
      e.TEKS = std::string(cutBytes(target.text(n), MaxText));
      e.BDS = std::string(cutBytes(target.message(n), MaxMessage));
      e.TIP = std::string(cutBytes(target.tip(n), MaxTip));
      if (isListType(e.TIPE))
        e.TEKS = std::string(cutBytes(clipText(e.TEKS) + CollectListHeadings(target.listFormat(n)), MaxText));
      // An item without text keeps no message or tip either.
      if (e.TIPE == ItemType && clipText(e.TEKS).empty()) e.BDS.clear(), e.TIP.clear();
    }
    list.push_back(std::move(e));
    if (n == lastControl) break;
  }
  return list;
}

void Translator::TranslateWindow(Window& w, std::string_view label, std::string_view procedure, std::string_view app,
                                 int lastControl, int language) {
  WindowTarget t(w);
  TranslateWindow(t, label, procedure, app, lastControl, language);
}

void Translator::TranslateWindow(TranslationTarget& target, std::string_view label, std::string_view procedure,
                                 std::string_view app, int lastControl, int language) {
  if (mode_ == mode::Translate) {
    // A language passed explicitly overrides the current one, and an explicit 1 still looks up a
    // definition.
    int lang = language ? language : language_;
    if (lang == 1 && language == 0) return;  // the windows are designed in language 1
    // ApplyDefinition reads the buffers FindDefinition has just filled.
    if (FindDefinition(app, procedure, label, lang) == Found::Yes) ApplyDefinition(target, lastControl);
  } else if (mode_ == mode::SaveTexts) {
    if (!files_) return;
    int type = 0;
    // The texts are packed into a fresh record and stored as the design-language definition, under
    // control 0's type.
    FieldList list = CollectWindowTexts(target, lastControl, &type);
    auto def = std::make_unique<Pro102Record>();
    PackDefinition(list, DefinitionSize, def->DEFINISIE.data());
    StoreDefinition(type, app, *def, label, procedure);
  }
}

std::string Translator::TranslateText(std::string_view text, std::string_view structure, std::string_view procedure,
                                      std::string_view app, int language) {
  if (mode_ == mode::Translate) {
    int lang = language ? language : language_;
    // Unlike windows, language 1 never looks up a definition, even when passed explicitly.
    if (lang == 1) return std::string(text);
    if (FindDefinition(app, procedure, structure, lang) == Found::Yes)
      return UnpackSingleText(DefinitionSize, files_->pro102.rec.DEFINISIE.data());
    // With no definition found, the given text comes back unchanged.
    return std::string(text);
  }
  // In SaveTexts mode the text is stored and still returned as given. With translation off it is
  // just returned.
  if (mode_ == mode::SaveTexts && files_) {
    auto def = std::make_unique<Pro102Record>();
    PackSingleText(text, DefinitionSize, def->DEFINISIE.data());
    StoreDefinition(SingleTextType, app, *def, structure, procedure);
  }
  return std::string(text);
}

Translator::Found Translator::FindDefinition(std::string_view app, std::string_view procedure,
                                             std::string_view structure, int language) {
  if (!files_) return Found::No;
  LanguageFiles& f = *files_;
  // The location text is built only when a warning is shown.
  auto where = [&] {
    return "App: " + clipText(app) + "|Proc: " + clipText(procedure) + "|Window: " + clipText(structure);
  };
  f.pro101.rec.APPNAAM = app;
  f.pro101.rec.PROCNAAM = procedure;
  f.pro101.rec.STRUKTUURNAAM = structure;
  int e = f.pro101.get(langkey::StruktuurId);
  // Not-found and not-available are ordinary misses, reported only when the matching warning is
  // on. Any other error is a stop.
  if (e == RecordNotFoundErr || e == RecordNotAvailErr) {
    if (warnNotTranslated_) say(where(), "Not translated", icon::Information);
    return Found::No;
  }
  if (e) {
    stop("Get PRO101:" + f.pro101.errorText());
    return Found::No;
  }
  // The definition's key is the structure number just read plus the language.
  f.pro102.rec.STRUKTUURNO = f.pro101.rec.STRUKTUURNO;
  f.pro102.rec.TAALNO = static_cast<SHORT>(language);
  e = f.pro102.get(langkey::DefByStructure);
  if (e == RecordNotFoundErr || e == RecordNotAvailErr) {
    // The caption takes TAALBESKRYF from the pro100 buffer, which holds the record SetLanguage
    // last read.
    if (warnNoDefinition_) say(where(), "Not " + std::string(f.pro100.rec.TAALBESKRYF.view()), icon::Information);
    return Found::No;
  }
  if (e) {
    stop("Get PRO102:" + f.pro102.errorText());
    return Found::No;
  }
  return Found::Yes;
}

void Translator::ApplyDefinition(TranslationTarget& target, int lastControl) {
  LanguageFiles& f = *files_;
  // Everything needed is copied out of the shared buffers before a message can let another
  // thread in.
  const LONG structure = f.pro101.rec.STRUKTUURNO;
  FieldList stored;
  UnpackDefinition(DefinitionSize, f.pro102.rec.DEFINISIE.data(), stored);
  FieldList shown = CollectWindowTexts(target, lastControl);
  // When the stored and shown counts differ, nothing is applied and both lists go to the queue
  // viewer.
  if (stored.size() != shown.size()) {
    say("Definition in " + f.pro100.rec.TAALBESKRYF.trimmed() + " outdated", "Error " + std::to_string(structure),
        icon::Information);
    if (auto& v = translatorUi().viewQueue) {
      v(FieldListQueue(shown), "VeldQ");
      v(FieldListQueue(stored), "NuweVeldQ");
    }
    return;
  }
  int step = lastControl > 0 ? 1 : -1;
  int control = 0;
  for (std::size_t i = 0; i < stored.size(); ++i, control += step) {
    const FieldEntry& s = stored[i];
    const FieldEntry& w = shown[i];
    // Entries pair up by position, and each pair must agree in control number and type.
    if (s.NO == w.NO && s.TIPE == w.TIPE) {
      ApplyControl(target, s, w.TIPE);
      continue;
    }
    // A menu on the window paired with a stored entry of type 0 is skipped without a message.
    if (w.TIPE == MenuType && s.TIPE == 0) continue;
    say("Definisie verskil veld " + std::to_string(control) + "|Veldno: " + std::to_string(s.NO) + "/" +
            std::to_string(w.NO) + "|Tipe  : " + std::to_string(s.TIPE) + "/" + std::to_string(w.TIPE),
        "Fout " + std::to_string(structure), icon::Information);
    // The first mismatch stops applying, and controls before it keep their translation.
    return;
  }
}

void Translator::ApplyControl(TranslationTarget& target, const FieldEntry& s, int) {
  bool list = isListType(s.TIPE);
  if (list) {
    // For lists, the stored text from its first tilde onwards holds the headings. A text of only
    // "~" leaves the format alone.
    std::size_t tilde = s.TEKS.find('~');
    if (tilde != std::string::npos && clipText(s.TEKS) != "~")
      target.setListFormat(s.NO, ApplyListHeadings(target.listFormat(s.NO), std::string_view(s.TEKS).substr(tilde)));
  }
  // Unknown types get no text, message or tip.
  const ControlType* ct = controlType(s.TIPE);
  if (!ct) return;
  // Empty stored values never overwrite. A list's text is not set, since it carries the headings.
  if (ct->text && !list && !clipText(s.TEKS).empty()) target.setText(s.NO, clipText(s.TEKS));
  if (ct->message && !clipText(s.BDS).empty()) target.setMessage(s.NO, clipText(s.BDS));
  if (ct->tip && !clipText(s.TIP).empty()) target.setTip(s.NO, clipText(s.TIP));
}

// ------------------------------------------------------------------ storing

void Translator::StoreDefinition(int structureType, std::string_view app, const Pro102Record& definition,
                                 std::string_view structure, std::string_view procedure) {
  LanguageFiles& f = *files_;
  auto& s = f.pro101;
  auto& d = f.pro102;
  s.rec.APPNAAM = app;
  s.rec.PROCNAAM = procedure;
  s.rec.STRUKTUURNAAM = structure;
  int e = s.get(langkey::StruktuurId);
  // Not-found and not-available mean a new structure. Any other error stops.
  if (e != 0 && e != RecordNotFoundErr && e != RecordNotAvailErr) {
    stop("Get PRO101:" + s.errorText());
    return;
  }
  // Adds the definition as language 1 under the given structure number.
  auto addDefinition = [&](LONG number) {
    d.rec.STRUKTUURNO = number;
    d.rec.TAALNO = 1;
    d.rec.DEFINISIE = definition.DEFINISIE;
    return d.add();
  };

  if (e != 0) {
    // A new structure and its definition go in together or not at all; the number is taken
    // inside the transaction, so no other program takes it meanwhile.
    if (LOGOUT(kLanguageLockSeconds, {&s, &d}) != 0) {
      stop("Logout PRO101:" + ERROR());
      return;
    }
    // If no number can be taken, the transaction is rolled back without a message here.
    if (NextStructureNumber() == 0) {
      ROLLBACK();
      return;
    }
    LONG number = s.rec.STRUKTUURNO;
    // The key fields are set again because NextStructureNumber fills the pro101 buffer.
    s.rec.APPNAAM = app;
    s.rec.PROCNAAM = procedure;
    s.rec.STRUKTUURNAAM = structure;
    s.rec.TIPE = static_cast<BYTE>(structureType);
    // A new structure starts with GEWYSIG 0. A later changed definition sets it to 1.
    s.rec.GEWYSIG = 0;
    // Rolled back before the message, which lets other threads in.
    if (s.add() != 0) {
      std::string why = s.errorText();
      ROLLBACK();
      stop("Add PRO101:" + why);
      return;
    }
    if (addDefinition(number) != 0) {
      std::string why = d.errorText();
      ROLLBACK();
      stop("Add PRO102:" + why);
      return;
    }
    // A failed commit is a stop with the transaction's error text.
    if (COMMIT() != 0) stop("Add PRO102:" + ERROR());
    return;
  }

  const LONG number = s.rec.STRUKTUURNO;
  // The stored TIPE, not structureType, decides below whether the definition is a single text.
  const BYTE storedType = s.rec.TIPE;
  d.rec.STRUKTUURNO = number;
  d.rec.TAALNO = 1;
  e = d.get(langkey::DefByStructure);
  if (e == RecordNotFoundErr || e == RecordNotAvailErr) {
    // A structure without its definition gets it, rather than failing at every opening.
    if (addDefinition(number) != 0) stop("Add PRO102:" + d.errorText());
    return;
  }
  if (e) {
    stop("Get PRO102:" + d.errorText());
    return;
  }
  // Only a difference in the whole packed definition marks the structure and rewrites the other
  // languages.
  bool changed = !(d.rec.DEFINISIE == definition.DEFINISIE);
  FieldList oldDesign, newDesign;
  if (changed) {
    s.rec.GEWYSIG = 1;
    // A failed mark only gives a message, and the definition is still written.
    if (s.put() != 0) say("Put PRO101:" + s.errorText(), "Error", icon::Information);
    if (storedType != SingleTextType) {
      // Both designs are unpacked while the buffer still holds the old definition.
      UnpackDefinition(DefinitionSize, d.rec.DEFINISIE.data(), oldDesign);
      UnpackDefinition(DefinitionSize, definition.DEFINISIE.data(), newDesign);
    }
  }
  d.rec.DEFINISIE = definition.DEFINISIE;
  if (d.put() != 0) {
    stop("Put PRO102:" + d.errorText());
    return;
  }
  // Single texts are not propagated.
  if (changed && storedType != SingleTextType) PropagateDefinition(number, oldDesign, newDesign);
}

void Translator::PropagateDefinition(LONG structure, const FieldList& oldDesign, const FieldList& newDesign) {
  auto& d = files_->pro102;
  // The other languages' definitions first, then each rewritten.
  std::vector<SHORT> languages;
  // The walk starts at language 2 of this structure and stops at the first record of another
  // structure.
  d.rec.STRUKTUURNO = structure;
  d.rec.TAALNO = 2;
  if (d.setFromBuffer(langkey::DefByStructure) == 0)
    while (d.next() == 0 && d.rec.STRUKTUURNO == structure) languages.push_back(d.rec.TAALNO);

  // Picks the first non-empty attribute the control type shows: 1 for text, 2 for message, 3 for
  // tip. It gives 0 when none is shown, and such entries keep the new design's texts.
  auto identity = [&](const FieldEntry& e) -> std::pair<int, std::string> {
    const ControlType* ct = controlType(e.TIPE);
    if (!ct) return {0, {}};
    if (ct->text && !clipText(e.TEKS).empty()) return {1, clipText(e.TEKS)};
    if (ct->message && !clipText(e.BDS).empty()) return {2, clipText(e.BDS)};
    if (ct->tip && !clipText(e.TIP).empty()) return {3, clipText(e.TIP)};
    return {0, {}};
  };
  auto attribute = [](const FieldEntry& e, int which) {
    return clipText(which == 1 ? e.TEKS : which == 2 ? e.BDS : e.TIP);
  };

  for (SHORT language : languages) {
    d.rec.STRUKTUURNO = structure;
    d.rec.TAALNO = language;
    // A language whose definition cannot be read again is skipped.
    if (d.get(langkey::DefByStructure) != 0) continue;
    FieldList translated, carried;
    UnpackDefinition(DefinitionSize, d.rec.DEFINISIE.data(), translated);
    // Each new entry takes the translated texts of the old entry with the same type and
    // identifying value. For example, a button whose text "Save" moved from control 4 to 6 gets
    // the translation stored for control 4.
    for (const FieldEntry& n : newDesign) {
      FieldEntry e = n;
      auto [which, value] = identity(n);
      if (which) {
        // Among equal old entries the one on the same control number wins.
        const FieldEntry* old = nullptr;
        // With no old entry on the same control number, the first equal one is used.
        for (const FieldEntry& o : oldDesign)
          if (o.TIPE == n.TIPE && attribute(o, which) == value && (!old || o.NO == n.NO)) {
            old = &o;
            if (o.NO == n.NO) break;
          }
        // With no match, the entry keeps the new design's language-1 texts.
        if (old)
          for (const FieldEntry& t : translated)
            if (t.NO == old->NO) {
              e.TEKS = t.TEKS;
              e.BDS = t.BDS;
              e.TIP = t.TIP;
              break;
            }
      }
      carried.push_back(std::move(e));
    }
    // Packed over the buffer just read, then written back in place.
    PackDefinition(carried, DefinitionSize, d.rec.DEFINISIE.data());
    if (d.put() != 0) {
      stop("Put PRO102:" + d.errorText());
      return;
    }
  }
}

// ------------------------------------------------------------------ frame hooks

void installTranslatorHooks() {
  FrameHooks& h = frameHooks();
  // The program's start-up initialises the translator; a run without it (the driver) finds
  // the language file beside the program on first use, without the warning messages.
  auto ready = [] {
    Translator& t = translator();
    // While tableNames() stays empty, the initialisation is tried again on each call.
    if (t.tableNames().empty()) t.InitTranslation("Program Path", "TRV", mode::Translate, 1, 0, 0);
    return &t;
  };
  h.translateWindow = [ready](Window& w, std::string_view label, std::string_view procedure, int lastField) {
    ready()->TranslateWindow(w, label, procedure, "Trev", lastField, 0);
  };
  h.getLanguage = [ready] {
    int l = ready()->GetLanguage();
    // With no language set yet, the frame sees language 1.
    return l ? l : 1;
  };
  h.setLanguage = [ready](int n) { ready()->SetLanguage(n); };
  // The program's own questions and messages are single texts of the main procedure.
  ErrorManager::instance().setTextHook([ready](std::string_view name, std::string_view english) {
    // The name serves as the structure, and the English text is the design-language text.
    return ready()->TranslateText(english, name, "Main", "Trev", 0);
  });
}

namespace {
// Linked whole into the programs that start procedures, so every window is translated.
const bool hooksInstalled = (installTranslatorHooks(), true);
}  // namespace

}  // namespace trev
