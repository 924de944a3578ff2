// SPDX-License-Identifier: GPL-3.0-or-later
// The gamepad played as the keyboard: the steering rules on their own, and
// SDL's game controller events from a virtual pad through SdlGamepads.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/sdl/gamepad_steering.h"
#include "host/sdl/sdl_gamepads.h"

namespace tmz {
namespace {

using Keys = std::vector<KeyPress>;

// The arrows (or other keys) that presses stand for, as letters: U D L R,
// E for Enter, X for Esc.
std::string spelled(const Keys& keys) {
  std::string s;
  for (const KeyPress& k : keys) {
    if (k.charCode == 224) {
      s += k.scanCode == 72 ? 'U' : k.scanCode == 80 ? 'D' : k.scanCode == 75 ? 'L' : k.scanCode == 77 ? 'R' : '?';
    } else {
      s += k.charCode == 13 ? 'E' : k.charCode == 27 ? 'X' : '?';
    }
  }
  return s;
}

TEST(GamepadSteering, TheStickGivesOneArrowPastItsDeadZoneAndHoldsItNearTheDiagonal) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> positions;  // the stick, one after another
    const char* arrows;
  };
  const Case cases[] = {
      {"inside the dead zone", {{8000, 0}, {0, -8000}, {5000, 5000}}, ""},
      {"each way once", {{30000, 0}, {0, 0}, {0, 30000}, {0, 0}, {-30000, 0}, {0, 0}, {0, -30000}}, "RDLU"},
      {"pushed further: the same arrow", {{10000, 0}, {20000, 0}, {32767, 0}}, "R"},
      {"round to the diagonal and a little past it", {{30000, 0}, {30000, 20000}, {30000, 30000}, {25000, 30000}}, "R"},
      {"well past the diagonal", {{30000, 0}, {30000, 30000}, {18000, 30000}}, "RD"},
      {"straight across", {{30000, 0}, {-30000, 0}}, "RL"},
      {"a flick from the centre to a diagonal", {{20000, -21000}}, "U"},
  };
  for (const Case& c : cases) {
    GamepadSteering pad;
    Keys keys;
    for (const auto& [x, y] : c.positions) pad.stick(x, y, 0, keys);
    EXPECT_EQ(spelled(keys), c.arrows) << c.what;
  }
}

TEST(GamepadSteering, TheNewestDpadButtonSteersAndTheStickOnlyWhenTheDpadIsLetGo) {
  GamepadSteering pad;
  Keys keys;
  pad.stick(0, 30000, 0, keys);              // D
  pad.dpad(PadArrow::Left, true, 0, keys);   // L: the D-pad comes first
  pad.dpad(PadArrow::Up, true, 0, keys);     // U: the newest button
  pad.dpad(PadArrow::Up, false, 0, keys);    // L again: still held
  pad.dpad(PadArrow::Left, false, 0, keys);  // D: the stick
  pad.stick(0, 0, 0, keys);                  // nothing held
  pad.dpad(PadArrow::Right, true, 0, keys);  // R
  EXPECT_EQ(spelled(keys), "DLULDR");
}

TEST(GamepadSteering, AHeldArrowRepeatsAsAHeldKeyDoes) {
  GamepadSteering pad;
  Keys keys;
  pad.dpad(PadArrow::Down, true, 1000, keys);
  ASSERT_EQ(pad.nextRepeat(), 1000 + GamepadSteering::kRepeatDelay);
  pad.repeat(1499, keys);
  EXPECT_EQ(spelled(keys), "D");
  pad.repeat(1500, keys);
  pad.repeat(1500 + GamepadSteering::kRepeatPeriod - 1, keys);
  pad.repeat(1500 + GamepadSteering::kRepeatPeriod, keys);
  EXPECT_EQ(spelled(keys), "DDD");
  // Woken late, it repeats once, not for every period missed.
  pad.repeat(5000, keys);
  EXPECT_EQ(spelled(keys), "DDDD");
  EXPECT_EQ(pad.nextRepeat(), 5000 + GamepadSteering::kRepeatPeriod);
  // A new arrow starts its own delay; letting go ends the repeats.
  pad.dpad(PadArrow::Left, true, 6000, keys);
  EXPECT_EQ(pad.nextRepeat(), 6000 + GamepadSteering::kRepeatDelay);
  pad.letGo();
  EXPECT_EQ(pad.nextRepeat(), std::nullopt);
  pad.repeat(9000, keys);
  EXPECT_EQ(spelled(keys), "DDDDL");
}

// SDL with only its game controller part, and a virtual pad laid out as a
// game controller: buttons and axes in SDL's own order.
class VirtualPad : public testing::Test {
 public:
  void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
  void axis(SDL_GameControllerAxis a, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, a, value); }

 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(0), 0);
    gamepads_ = SdlGamepads::start();
    ASSERT_NE(gamepads_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
    gamepads_.reset();
    SDL_Quit();
  }

  void plugIn() {
    device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device_, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(device_);
    ASSERT_NE(joystick_, nullptr);
  }
  void unplug() {
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    SDL_JoystickDetachVirtual(device_);
  }

  // Lets the host read the pad as it does between waits, and takes every
  // event as the host does; returns the key presses.
  std::string serve() {
    Keys keys;
    // A read is due at once after a pad was plugged in, or a second later.
    SDL_Delay(static_cast<Uint32>(gamepads_->msUntilUpdate()));
    gamepads_->update(keys);
    for (SDL_Event e; SDL_PollEvent(&e) != 0;) gamepads_->handle(e, keys);
    return spelled(keys);
  }

  std::unique_ptr<SdlGamepads> gamepads_;
  int device_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(VirtualPad, ButtonsDpadAndStickBecomeKeysAndAPadCanComeAndGo) {
  plugIn();
  serve();
  ASSERT_EQ(gamepads_->count(), 1u);

  struct Step {
    const char* what;
    void (*act)(VirtualPad&);
    const char* keys;
  };
  const Step steps[] = {
      {"A", [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_A, true); }, "E"},
      {"A let go", [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_A, false); }, ""},
      {"Start", [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_START, true); }, "E"},
      {"B and Back",
       [](VirtualPad& p) {
         p.button(SDL_CONTROLLER_BUTTON_B, true);
         p.button(SDL_CONTROLLER_BUTTON_BACK, true);
       },
       "XX"},
      {"X and Y mean nothing",
       [](VirtualPad& p) {
         p.button(SDL_CONTROLLER_BUTTON_X, true);
         p.button(SDL_CONTROLLER_BUTTON_Y, true);
       },
       ""},
      {"D-pad right", [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true); }, "R"},
      {"D-pad right let go", [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false); }, ""},
      {"stick up", [](VirtualPad& p) { p.axis(SDL_CONTROLLER_AXIS_LEFTY, -30000); }, "U"},
      {"stick back", [](VirtualPad& p) { p.axis(SDL_CONTROLLER_AXIS_LEFTY, 0); }, ""},
      {"right stick means nothing", [](VirtualPad& p) { p.axis(SDL_CONTROLLER_AXIS_RIGHTX, 30000); }, ""},
  };
  for (const Step& s : steps) {
    s.act(*this);
    EXPECT_EQ(serve(), s.keys) << s.what;
  }

  unplug();
  serve();
  EXPECT_EQ(gamepads_->count(), 0u);
  plugIn();
  serve();
  EXPECT_EQ(gamepads_->count(), 1u);
  button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  EXPECT_EQ(serve(), "D");
}

TEST_F(VirtualPad, APadIsReadOftenItsHeldArrowRepeatsAndWithoutOneTheHostSleepsLong) {
  Keys keys;
  gamepads_->update(keys);
  EXPECT_GT(gamepads_->msUntilUpdate(), 100);  // a second: only to notice a pad coming
  plugIn();
  for (int i = 0; i < 10 && gamepads_->count() == 0; ++i) serve();
  ASSERT_EQ(gamepads_->count(), 1u);
  EXPECT_LE(gamepads_->msUntilUpdate(), 8);

  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  std::string held = serve();
  for (int i = 0; i < 2000 && held.size() < 3; ++i) held += serve();
  EXPECT_EQ(held, "LLL");
  // The held machine lets go of it: no more repeats.
  gamepads_->letGo();
  SDL_Delay(GamepadSteering::kRepeatDelay);
  EXPECT_EQ(serve(), "");
}

}  // namespace
}  // namespace tmz
