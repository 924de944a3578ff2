// SPDX-License-Identifier: GPL-3.0-or-later
// The page's gamepads (web/page_gamepads.js reads them once an animation
// frame) steered by the window's own logic, one steering a pad: what the
// pads do becomes key presses for the web host.
#include <emscripten/emscripten.h>

#include <map>
#include <vector>

#include "host/sdl/gamepad_steering.h"
#include "host/web/web_host.h"

namespace {

std::map<int, tmz::GamepadSteering>& pads() {
  static std::map<int, tmz::GamepadSteering> steering;
  return steering;
}

tmz::GamepadSteering::Millis millis(double ms) { return ms <= 0 ? 0 : static_cast<tmz::GamepadSteering::Millis>(ms); }

// Hands the presses to the host; whether there were any.
int pressAll(tmz::WebHost* host, const std::vector<tmz::KeyPress>& keys) {
  for (const tmz::KeyPress& k : keys) host->pressKey(k);
  return keys.empty() ? 0 : 1;
}

}  // namespace

extern "C" {

// Arrows 1..4: up, down, left, right.
EMSCRIPTEN_KEEPALIVE int tmz_web_pad_dpad(tmz::WebHost* host, int pad, int arrow, int down, double nowMs) {
  if (arrow < 1 || arrow > 4) return 0;
  std::vector<tmz::KeyPress> keys;
  pads()[pad].dpad(static_cast<tmz::PadArrow>(arrow), down != 0, millis(nowMs), keys);
  return pressAll(host, keys);
}

// The left stick, each axis -32768..32767, y growing downwards.
EMSCRIPTEN_KEEPALIVE int tmz_web_pad_stick(tmz::WebHost* host, int pad, int x, int y, double nowMs) {
  std::vector<tmz::KeyPress> keys;
  pads()[pad].stick(x, y, millis(nowMs), keys);
  return pressAll(host, keys);
}

// The held arrows' repeats that have fallen due.
EMSCRIPTEN_KEEPALIVE int tmz_web_pad_repeat(tmz::WebHost* host, double nowMs) {
  std::vector<tmz::KeyPress> keys;
  for (auto& [pad, steering] : pads()) steering.repeat(millis(nowMs), keys);
  return pressAll(host, keys);
}

// 0 Enter (A, Start), 1 Esc (B, Back).
EMSCRIPTEN_KEEPALIVE void tmz_web_pad_button(tmz::WebHost* host, int which) {
  host->pressKey(which == 0 ? tmz::GamepadSteering::kEnter : tmz::GamepadSteering::kEsc);
}

EMSCRIPTEN_KEEPALIVE void tmz_web_pad_gone(tmz::WebHost*, int pad) { pads().erase(pad); }

}  // extern "C"
