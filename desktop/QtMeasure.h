#pragma once
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <map>
#include <string>

#include "runtime/window/Layout.h"

namespace trev {

// The layout model's measures as Qt draws them: texts in QFontMetrics, a control kind's room
// from a widget of that kind made as the window makes it (the application's style and style
// sheet, and `sheet` when the window has one of its own). GUI thread only.
class QtMeasure : public Measure {
 public:
  explicit QtMeasure(const QFont& base, const QString& sheet = {});
  ~QtMeasure() override;
  double unitX(const FontDef& windowFont) const override;
  double unitY(const FontDef& windowFont) const override;
  LayoutSize text(std::string_view text, const FontDef& font, const FontDef& windowFont) const override;
  LayoutSize control(const ControlDef& def, const ControlState& state, const FontDef& windowFont) const override;
  int need(const ControlDef& def, const ControlState& state, const FontDef& windowFont) const override;
  LayoutMargins frame(const ControlDef& def, const ControlState& state, const FontDef& windowFont) const override;
  int spacing() const override;
  int listRow(const ControlDef& def, const ControlState& state, const FontDef& windowFont) const override;
  int listHeader(const ControlDef& def, const ControlState& state, const FontDef& windowFont) const override;

 private:
  QFont fontOf(const FontDef& font, const FontDef& windowFont) const;
  // A hidden window in the window's font that the probes are made in.
  QWidget* probeParent(const FontDef& windowFont) const;
  // A list's row and heading heights as a list in that font draws them.
  std::pair<int, int> listLines(const ControlDef& def, const ControlState& state, const FontDef& windowFont) const;
  mutable std::map<std::string, std::pair<int, int>> listLines_;

  QFont base_;
  QString sheet_;
  mutable std::map<std::string, QPointer<QWidget>> parents_;
};

}  // namespace trev
