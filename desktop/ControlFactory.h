#pragma once
#include <QColor>
#include <QWidget>
#include <string>

#include "runtime/window/Desktop.h"

namespace trev {

// Dialog units of a window: a quarter of the average character width across, an eighth of
// the line height down, so designed sizes grow with the font and the screen's scale.
struct DialogUnits {
  double x = 2.0, y = 2.0;
  static DialogUnits of(const QFont& font);
  int px(int du) const { return int(du * x + 0.5); }
  int py(int du) const { return int(du * y + 0.5); }
};

// One native widget per control kind, and the drawing of a control's state onto it.
// Radios, tabs and menu kinds are built by their containers (OptionGroup, the sheet's
// QTabWidget, MenuBuilder).
class ControlFactory {
 public:
  static QWidget* create(const ControlDef& def, QWidget* parent, const DialogUnits& du);
  // The minimum sizes a control takes from its picture and kind, in the given dialog units.
  static void size(QWidget* w, const ControlDef& def, const DialogUnits& du);
  static void apply(QWidget* widget, const ControlDef& def, const ControlState& state, const DialogUnits& du);

  static QColor color(long bgr);  // 0xBBGGRR; invalid for color::None
  static QFont font(const QFont& base, const FontDef& f);
  // Characters a picture shows ("@N10.2" 10, "@S20" 20, "@D6" 10); 0 for none.
  static int pictureWidth(const std::string& picture);
  static bool numericPicture(const std::string& picture);
  // Kinds that take the keyboard focus (the target of a prompt's hot key).
  static bool takesFocus(ControlKind kind);
  // Widget property of a prompt or string that is part of a line of text: it shows its text
  // without the blanks a picture pads it with.
  static constexpr const char* sentencePart = "trevSentencePart";
};

}  // namespace trev
