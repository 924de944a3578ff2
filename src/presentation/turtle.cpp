// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/turtle.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "presentation/pc.h"
#include "presentation/run_time_error.h"
#include "presentation/turtle_raster.h"

namespace tmz {
namespace {

[[noreturn]] void fail() { raiseError(ErrorCode::IllegalFunctionCall); }

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr int kMaxDigits = 5;

// Reads the command text left to right; blanks and tabs are never seen:
// the position always rests on a character that is not one.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) { skipBlanks(); }

  bool atEnd() const { return pos_ == text_.size(); }
  // The next character, or 0 at the end.
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  char take() {
    const char c = peek();
    if (c != '\0') advance();
    return c;
  }

  struct Number {
    int value = 0;
    bool hasDigits = false;
  };
  // Any signs, then up to five digits; a ';' right after is swallowed. A
  // fifth digit must end the text.
  Number number() {
    bool negative = false;
    for (char c = peek(); c == '+' || c == '-'; c = peek()) {
      if (c == '-') negative = !negative;
      advance();
    }
    Number n;
    int digits = 0;
    for (char c = peek(); isDigit(c); c = peek()) {
      if (digits == kMaxDigits) fail();
      n.value = n.value * 10 + (c - '0');
      ++digits;
      advance();
    }
    if (digits == kMaxDigits && !atEnd()) fail();
    n.hasDigits = digits > 0;
    if (negative) n.value = -n.value;
    if (peek() == ';') advance();
    return n;
  }
  int requiredNumber() {
    const Number n = number();
    if (!n.hasDigits) fail();
    return n.value;
  }
  void requireComma() {
    if (take() != ',') fail();
  }

 private:
  void advance() {
    ++pos_;
    skipBlanks();
  }
  void skipBlanks() {
    while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Rounds to the nearest integer, halves to the even one.
std::int64_t nearestEven(double v) { return static_cast<std::int64_t>(std::nearbyint(v)); }

// One whole-pixel coordinate and its fraction after a turned move part.
struct Step {
  int whole;
  std::uint8_t fraction;
};
Step turnedStep(double v, std::uint8_t fraction) {
  const std::int64_t scaled = nearestEven(v * 256.0);
  std::int64_t whole = scaled >> 8;  // rounds down, so -1 for -1..-256
  std::int64_t sum = fraction + (scaled & 0xFF);
  if (sum >= 256) {
    sum -= 256;
    ++whole;
  }
  return {static_cast<int>(whole), static_cast<std::uint8_t>(sum)};
}

void setTurnAngle(Pen& pen, int degrees) {
  if (degrees < -360 || degrees > 360) fail();
  if (degrees < 0) degrees += 360;
  // The coefficients are kept in single precision, and the sideways parts
  // are stretched by the pixel aspect of the 320 x 200 screen; they are
  // formed from the sine as computed, which is not rounded on its own.
  constexpr float kRadiansPerDegree = 0.0174532924f;
  constexpr double kAspect = 213.0 / 256.0;
  const float r = static_cast<float>(degrees) * kRadiansPerDegree;
  const double s = std::sin(static_cast<double>(r));
  pen.a = static_cast<float>(std::cos(static_cast<double>(r)));
  pen.b = static_cast<float>(-s * kAspect);
  pen.c = static_cast<float>(s / kAspect);
  pen.angleSet = true;
}

class Interpreter {
 public:
  Interpreter(Pc& pc, std::string_view text) : pc_(pc), pen_(pc.pen), in_(text) {}
  ~Interpreter() {
    if (drawn_) ++pc_.display.version;
  }
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  void run() {
    while (!in_.atEnd()) command(upper(in_.take()));
  }

 private:
  void command(char letter) {
    switch (letter) {
      case 'U': relativeMove(0, -count()); break;
      case 'D': relativeMove(0, count()); break;
      case 'L': relativeMove(-count(), 0); break;
      case 'R': relativeMove(count(), 0); break;
      case 'E': diagonal(1, -1); break;
      case 'F': diagonal(1, 1); break;
      case 'G': diagonal(-1, 1); break;
      case 'H': diagonal(-1, -1); break;
      case 'M': move(); break;
      case 'B': noDraw_ = true; break;
      case 'N': noUpdate_ = true; break;
      case 'C': pen_.color = lowByte(in_.requiredNumber()); break;
      case 'P': paint(); break;
      case 'T': turnAngle(); break;
      default: fail();
    }
  }

  static std::uint8_t lowByte(int v) { return static_cast<std::uint8_t>(v & 0xFF); }

  // The count after a movement letter: 1 when the text ends, a letter
  // follows, or the number has no digit.
  int count() {
    if (in_.atEnd() || isLetter(in_.peek())) return 1;
    const Reader::Number n = in_.number();
    return n.hasDigits ? n.value : 1;
  }

  void diagonal(int sx, int sy) {
    const int n = count();
    relativeMove(sx * n, sy * n);
  }

  void relativeMove(int dx, int dy) {
    int tx = pen_.x + dx, ty = pen_.y + dy;
    std::uint8_t fx = pen_.fx, fy = pen_.fy;
    // A turn angle of 0 (what the title leaves behind) moves whole pixels
    // and keeps the fractions, exactly as the turned arithmetic would.
    const bool turned = pen_.angleSet && !(pen_.a == 1.0f && pen_.b == 0.0f && pen_.c == 0.0f);
    if (turned) {
      const double a = pen_.a, b = pen_.b, c = pen_.c;
      const Step sx = turnedStep(dx * a + dy * c, fx);
      const Step sy = turnedStep(dy * a + dx * b, fy);
      tx = pen_.x + sx.whole;
      ty = pen_.y + sy.whole;
      fx = sx.fraction;
      fy = sy.fraction;
    }
    lineTo(tx, ty, fx, fy);
  }

  void move() {
    if (in_.atEnd()) fail();
    const char first = in_.peek();
    const bool relative = first == '+' || first == '-';
    const int x = in_.requiredNumber();
    in_.requireComma();
    const int y = in_.requiredNumber();
    if (relative) {
      relativeMove(x, y);
    } else {
      lineTo(x, y, 128, 128);
    }
  }

  // Draws to the target (unless B) and moves the pen there (unless N).
  void lineTo(int tx, int ty, std::uint8_t fx, std::uint8_t fy) {
    if (!noDraw_) drawn_ |= drawTurtleLine(pc_.display, pen_.x, pen_.y, tx, ty, pen_.color);
    if (!noUpdate_) {
      pen_.x = static_cast<std::int16_t>(tx);
      pen_.y = static_cast<std::int16_t>(ty);
      pen_.fx = fx;
      pen_.fy = fy;
    }
    noDraw_ = false;
    noUpdate_ = false;
  }

  void paint() {
    if (in_.atEnd()) fail();
    const std::uint8_t fill = lowByte(in_.requiredNumber());
    in_.requireComma();
    const std::uint8_t border = lowByte(in_.requiredNumber());
    drawn_ |= paintTurtleFill(pc_.display, pen_.x, pen_.y, fill, border);
    pen_.color = fill;
  }

  void turnAngle() {
    if (upper(in_.take()) != 'A') fail();
    if (in_.atEnd()) fail();
    setTurnAngle(pen_, in_.requiredNumber());
  }

  Pc& pc_;
  Pen& pen_;
  Reader in_;
  bool noDraw_ = false;
  bool noUpdate_ = false;
  bool drawn_ = false;
};

}  // namespace

void drawCommands(Pc& pc, std::string_view text) {
  pollEvents(pc);
  Interpreter(pc, text).run();
}

TurtleFigure::TurtleFigure(std::string_view moves) : text_(moves) {
  bool draw = true;
  for (std::size_t i = 0; i < moves.size();) {
    const char letter = upper(moves[i++]);
    if (letter == 'B') {
      draw = false;
      continue;
    }
    int count = 0;
    bool digits = false;
    for (; i < moves.size() && isDigit(moves[i]); ++i, digits = true) count = count * 10 + (moves[i] - '0');
    if (!digits) count = 1;
    switch (letter) {
      case 'U': moves_.push_back({0, -count, draw}); break;
      case 'D': moves_.push_back({0, count, draw}); break;
      case 'L': moves_.push_back({-count, 0, draw}); break;
      case 'R': moves_.push_back({count, 0, draw}); break;
      default: fail();
    }
    draw = true;
  }
}

void drawPaintedFigure(Pc& pc, int x, int y, int color, const TurtleFigure& figure) {
  pollEvents(pc);
  Pen& pen = pc.pen;
  // A turned pen, and numbers of five digits (which the text allows only
  // at its end), take the text's way.
  constexpr int kPlain = 9999;
  const bool turned = pen.angleSet && !(pen.a == 1.0f && pen.b == 0.0f && pen.c == 0.0f);
  if (turned || x < 0 || y < 0 || x > kPlain || y > kPlain || color < -kPlain || color > kPlain) {
    const std::string c = std::to_string(color);
    Interpreter(pc, "bm" + std::to_string(x) + "," + std::to_string(y) + "c" + c + figure.text_ + "p" + c + "," + c)
        .run();
    return;
  }
  const auto lowByte = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
  pen.x = static_cast<std::int16_t>(x);
  pen.y = static_cast<std::int16_t>(y);
  pen.fx = 128;
  pen.fy = 128;
  pen.color = lowByte(color);
  bool drawn = false;
  for (const TurtleFigure::Move& m : figure.moves_) {
    const int tx = pen.x + m.dx, ty = pen.y + m.dy;
    if (m.draw) drawn |= drawTurtleLine(pc.display, pen.x, pen.y, tx, ty, pen.color);
    pen.x = static_cast<std::int16_t>(tx);
    pen.y = static_cast<std::int16_t>(ty);
  }
  drawn |= paintTurtleFill(pc.display, pen.x, pen.y, lowByte(color), lowByte(color));
  pen.color = lowByte(color);
  if (drawn) ++pc.display.version;
}

}  // namespace tmz
