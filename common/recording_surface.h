#pragma once

#include <string>
#include <vector>

#include "common/plot_surface.h"

namespace orvane {

// One recorded drawing call, in user coordinates as the program passed them.
struct DrawCall {
  enum class Kind { Scale, Clear, MoveTo, Line, LineTo, Point, Text, LineWidth, Colour, FilledBox, FontSize };
  Kind kind = Kind::Clear;
  // Scale: left, top, right, bottom. Line, FilledBox: x1, y1, x2, y2. LineTo: from x1, y1 (the current position)
  // to x2, y2. MoveTo, Point, Text: x1, y1. Clear, Colour, LineWidth, FontSize: the value in x1.
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
  int colour = 0;    // the colour in force for the call (for Clear, the background)
  std::string text;  // Text only
};

// A surface that keeps every call in order, for tests to assert what a program drew, and for benchmarks of the
// drawing code without a painter. Text metrics follow a fixed-pitch font of 8 x 16 pixels at the default size on an
// area of the given pixel size.
class RecordingSurface : public PlotSurface {
 public:
  explicit RecordingSurface(int widthPixels = 800, int heightPixels = 600);

  void setScale(double left, double top, double right, double bottom) override;
  void clear(int backgroundColour) override;
  void moveTo(double x, double y) override;
  void line(double x1, double y1, double x2, double y2) override;
  void lineTo(double x, double y) override;
  void point(double x, double y) override;
  void text(double x, double y, std::string_view text) override;
  void setLineWidth(int pixels) override;
  void setColour(int paletteIndex) override;
  void filledBox(double x1, double y1, double x2, double y2) override;
  void setFontSize(double points) override;
  double textWidth(std::string_view text) const override;
  double textHeight() const override;
  double pixelWidth() const override;
  double pixelHeight() const override;

  const std::vector<DrawCall>& calls() const { return calls_; }
  // Calls of one kind, in order.
  std::vector<DrawCall> callsOf(DrawCall::Kind kind) const;
  // Texts drawn, in order.
  std::vector<std::string> texts() const;
  // Forgets the calls (keeps scale, colour and position), so a test can look at one step of a drawing.
  void forget() { calls_.clear(); }
  // Keeps nothing but the state: for benchmarks of the drawing arithmetic.
  void setRecording(bool on) { recording_ = on; }

  int colour() const { return colour_; }
  const UserScale& scale() const { return scale_; }

 private:
  void add(DrawCall call);

  int width_;
  int height_;
  UserScale scale_;
  int colour_ = 0;
  double fontPoints_ = 0.0;
  double x_ = 0.0;
  double y_ = 0.0;
  bool recording_ = true;
  std::vector<DrawCall> calls_;
};

}  // namespace orvane
