// SPDX-License-Identifier: GPL-3.0-or-later
// The completion screen: congratulations, the next level's number and the
// time and level bonuses counted up into the score.
#include <cmath>

#include "game/game.h"
#include "game/text_colors.h"
#include "play/extra_lives.h"
#include "play/play_entries.h"
#include "play/wait_for_enter.h"
#include "presentation/turtle.h"

namespace tmz {
namespace {

struct Line {
  int color;
  int row, column;
  const char* text;
};

constexpr Line kLines[] = {
    {kHighlightColor, 4, 12, "CONGRATULATIONS"},
    {44, 6, 6, "YOU HAVE COMPLETED THE LEVEL"},
    {48, 12, 7, "NOW IT'S TIME FOR LEVEL"},
    {50, 16, 8, "Time Bonus:"},
    {50, 18, 7, "Level Bonus:"},
    {50, 20, 7, "Total Score:"},
    {kTextColor, 23, 13, "PRESS ENTER"},
};

// Two cut-corner outlines around the first two texts and two around the
// level announcement.
constexpr const char* kFrames[] = {
    "bm75,18c553d13g1l45g1d19f1r239e1u19h1l50h1u13h1l140",
    "bm74,17c552d13g1l45g1d21f1r241e1u21h1l50h1u13h1l142",
    "bm35,81c50d20f1r220e1u20h1l220",
    "bm34,80c352d22f1r222e1u22h1l222",
};

constexpr float kTimeBonusPoints = 2500;
constexpr float kLevelBonusPoints = 50;

// floor(2500 / elapsedSeconds); a level finished inside the first tick
// counts as one tick.
float timeBonus(float elapsedSeconds) {
  if (elapsedSeconds == 0) return kTimeBonusPoints;
  return std::floor(kTimeBonusPoints / elapsedSeconds);
}

void printTexts(Game& game) {
  Pc& pc = game.pc;
  int color = -1;
  for (const Line& line : kLines) {
    if (line.color != color) setTextColor(pc, color = line.color);
    locateCursor(pc, line.row, line.column);
    const bool announcesLevel = line.row == 12;
    printText(pc, line.text, !announcesLevel);
    if (announcesLevel) printNumber(pc, game.session.level + 1);
  }
}

}  // namespace

Entry completeLevel(Game& game) {
  Pc& pc = game.pc;
  GameSession& s = game.session;
  timerOff(pc);
  clearScreen(pc);
  const float bonus = timeBonus(s.elapsedSeconds);
  printTexts(game);
  for (const char* frame : kFrames) drawCommands(pc, frame);
  playMusic(pc, "mfl4<MNcl16dl8eg#l4aa>");
  waitForKey(pc, 1);
  for (float t = 1; t <= bonus; ++t) {
    locateCursor(pc, 16, 20);
    printNumber(pc, t);
    s.score += 1;
    playMusic(pc, "mfl64<c>");
    awardExtraLives(game, ExtraLifeForm::CompletionScreen);
  }
  waitForKey(pc, 1);
  for (float u = 1; u <= s.level; ++u) {
    s.score += kLevelBonusPoints;
    locateCursor(pc, 18, 20);
    printNumber(pc, u * kLevelBonusPoints);
    playMusic(pc, "mfl48cdefedc");
    awardExtraLives(game, ExtraLifeForm::CompletionScreen);
  }
  waitForKey(pc, 1);
  playMusic(pc, "mfl16gggl8b>c<");
  locateCursor(pc, 20, 20);
  printNumber(pc, s.score);
  waitForEnter(pc);
  // The next level's status line is printed in the ordinary colour again.
  setTextColor(pc, kTextColor);
  return Entry::StartLevel;
}

}  // namespace tmz
