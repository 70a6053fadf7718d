#pragma once
// What the translator reads and writes on the thing it translates: a window now, a report
// once the report layer offers its controls the same way.
#include <string>
#include <string_view>

namespace trev {

class Window;

class TranslationTarget {
 public:
  virtual ~TranslationTarget() = default;
  virtual int type(int control) const = 0;  // the window layer's type code; 0: no such control
  virtual std::string text(int control) const = 0;
  virtual std::string message(int control) const = 0;
  virtual std::string tip(int control) const = 0;
  virtual void setText(int control, std::string_view t) = 0;
  virtual void setMessage(int control, std::string_view m) = 0;
  virtual void setTip(int control, std::string_view t) = 0;
  // List-type controls: the list format, whose column headings stand between pairs of "~".
  virtual std::string listFormat(int control) const = 0;
  virtual void setListFormat(int control, std::string_view format) = 0;
};

// A runtime window. Its lists keep their columns as data; their format here is each
// column's heading between a pair of "~" ("~Name~~Code~").
class WindowTarget : public TranslationTarget {
 public:
  explicit WindowTarget(Window& w) : w_(w) {}
  int type(int control) const override;
  std::string text(int control) const override;
  std::string message(int control) const override;
  std::string tip(int control) const override;
  void setText(int control, std::string_view t) override;
  void setMessage(int control, std::string_view m) override;
  void setTip(int control, std::string_view t) override;
  std::string listFormat(int control) const override;
  void setListFormat(int control, std::string_view format) override;

 private:
  Window& w_;
};

}  // namespace trev
