// Frame counts the single game's steps and its picture share: how long the
// panel fades in, the count-down's digits and sign, the pop-ups' runs.
#pragma once

namespace morvane::single {

inline constexpr int kPanelFadeFrames = 32;
inline constexpr int kPanelFadeStep = 8;       // alpha per frame
inline constexpr int kBackgroundFadeStep = 8;  // alpha per frame: a new background takes 32 frames
inline constexpr int kCountDownFrames = 120;
inline constexpr int kDigitFrames = 30;  // each of 3, 2, 1 shows this long
inline constexpr int kStartSignFrame = 90;
inline constexpr int kSectionLevels = 100;
inline constexpr int kPopupFrames = 65;  // combo and points pop-ups
inline constexpr int kGradeFlashFrames = 33;
inline constexpr int kContinueDigitFrames = 100;
inline constexpr int kCurtainFull = 176;  // pixels
inline constexpr int kCurtainPitch = 2;   // pixels per frame
inline constexpr int kExitFadeFrames = 32;

}  // namespace morvane::single
