// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound effects: each function synthesizes one effect as mono (or, for 147, stereo
// interleaved) samples at the given rate, full scale 1.0, before the final level is set.

#include "Dsp.h"

namespace snd {

Buffer fxSwapStart(int rate);               // 137
Buffer fxSwapUndo(int rate);                // 135
Buffer fxBubble(int rate);                  // 151
Buffer fxPop(int rate);                     // 169
Buffer fxPieceLands(int rate);              // 170
Buffer fxExplosion(int rate, int variant);  // 267..271
Buffer fxCellLandsStereo(int rate);         // 147 (stereo interleaved)
Buffer fxCoin(int rate, int variant);       // 244..248
Buffer fxBonusPlaced(int rate);             // 249
Buffer fxBonusRun(int rate);                // 252
Buffer fxTimerStage(int rate);              // 272
Buffer fxChain(int rate, int chain);        // 281 (1), 283 (2), 284 (3), 285 (4), 282 (5+)
Buffer fxTap(int rate);                     // 291
Buffer fxLevelWon(int rate);                // 212 (the pirate's sabre)
Buffer fxTimeUp(int rate, int frames);      // 254
Buffer fxGull(int rate, int variant);       // 238..240
Buffer fxFire(int rate);                    // 241
Buffer fxCreak(int rate);                   // 314
Buffer fxGold(int rate);                    // 243
Buffer fxClick(int rate, int variant);      // 274..276

}  // namespace snd
