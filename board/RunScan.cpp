// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/ExplosionEngine.h"
#include "board/GameFloor.h"
#include "board/GameGrid.h"
#include "platform/Random.h"
#include "sound/SoundBank.h"

namespace zindara {

// Finds runs and carries them through explosion, refill and fall. scanRuns measures lines with
// findRun and starts explosions; explosionStep counts each one up until burstAndRefill sends the
// cell back to the top of its column, from where fallStep lowers it. findRun counts from the given
// square to the right or downwards, and a bonus piece fits any item: 4, bonus, 4, 2 gives length 3
// and item 4. The record is reset first, so one can serve many calls.
void GameGrid::findRun(RunRecord& record, bool horizontal, int col, int row) const {
    record.bonusCol = -1;
    record.bonusRow = -1;
    record.length = 0;
    record.item = 0;
    int current = -1;
    while (inGrid(col, row)) {
        const Cell& c = cell(col, row);
        // Falling and exploding cells end a run, and so do cells in an exchange unless they are in
        // state 2, the state in which scanRuns judges it.
        if (c.falling != 0 || c.explodeStep > 0 || (c.swapState != 0 && c.swapState != 2)) {
            break;
        }
        if (c.isBonus != 0) {
            record.bonusCol = static_cast<std::int16_t>(col);
            record.bonusRow = static_cast<std::int16_t>(row);
        } else if (current == -1) {
            current = c.item;
            record.item = c.item;
        } else if (c.item != current) {
            break;
        }
        ++record.length;
        if (horizontal) {
            ++col;
        } else {
            ++row;
        }
    }
}

// With probe set it returns at the first run, before anything is marked, scored or exploded, which
// lets tryBonusAt ask without disturbing the board. Otherwise it handles all runs and turns back
// exchanges that brought nothing.
bool GameGrid::scanRuns(bool probe) {
    RunRecord record;
    for (auto& c : cellStore) {
        c->marked = 0;
    }
    bool found = false;
    // Rows first, then columns; a run is skipped over whole so that it is scored once.
    for (const bool horizontal : {true, false}) {
        const int lines = horizontal ? gridRows : gridCols;
        const int lineLength = horizontal ? gridCols : gridRows;
        for (int line = 0; line < lines; ++line) {
            int pos = 0;
            // A run needs three cells, so on a line of 8 the last useful start is 5.
            while (pos < lineLength - 2) {
                const int col = horizontal ? pos : line;
                const int row = horizontal ? line : pos;
                findRun(record, horizontal, col, row);
                if (record.length <= 2) {
                    // Moves on by one cell only, because a bonus piece that ended a short run may
                    // begin the next: 2, bonus, 5, 5 fails at the 2 but succeeds at the bonus
                    // piece.
                    ++pos;
                    continue;
                }
                if (probe) {
                    return true;
                }
                found = true;
                if (record.bonusCol > -1) {
                    // The bonus handling marks what the piece clears, not the run itself.
                    handleBonusRun(record);
                } else {
                    for (int i = 0; i < record.length; ++i) {
                        cell(horizontal ? col + i : col, horizontal ? row : row + i).marked = 1;
                    }
                    scoreRun(gridX + cellSize * col, gridY + cellSize * row, record.length);
                }
                idleFrames = 0;
                pos += record.length;
            }
        }
    }
    // Explosions wait until both directions are scanned. Started earlier, they would stop findRun
    // at a cell shared by a row and a column, and the second run would be lost.
    for (auto& c : cellStore) {
        if (c->marked != 0) {
            startExplosion(*c);
        }
    }
    if (!probe) {
        for (int col = 0; col < gridCols; ++col) {
            for (int row = 0; row < gridRows; ++row) {
                Cell& c = cell(col, row);
                // startExplosion has already cleared the state of exploding cells and their
                // partners, so an exchange in which one side explodes is not turned back.
                if (c.swapState == 2 && c.marked == 0) {
                    c.swapState = 3;
                    playEffect(SoundEffect::SwapBack);
                }
            }
        }
    }
    return found;
}

// Does nothing to a cell that is already exploding. A cell caught in an exchange also releases its
// partner, so neither keeps a pointer to the other when this one is recycled.
void GameGrid::startExplosion(Cell& c) {
    if (c.explodeStep != 0) {
        return;
    }
    if (c.swapState > 0) {
        c.selected = 0;
        c.swapState = 0;
        if (c.partner != nullptr) {
            c.partner->selected = 0;
            c.partner->swapState = 0;
            c.partner->partner = nullptr;
        }
        c.partner = nullptr;
    } else {
        c.selected = 0;
    }
    c.explodeStep = 1;
}

void GameGrid::explosionStep(Cell& c, int col, int row) {
    if (c.explodeStep == 0) {
        return;
    }
    ++c.explodeStep;
    // With 28-pixel cells the limit is 14: an explosion begun at 1 bursts on the 13th call. The
    // step returns to 0 first, because the same cell comes back as a new item.
    if (c.explodeStep >= cellSize / 2) {
        c.explodeStep = 0;
        burstAndRefill(c, col, row);
    }
}

void GameGrid::burstFragments(int col, int row, int item) {
    if (explosions) {
        explosions->burstItem(static_cast<std::int8_t>(item), col, row, sounds.get());
        // This branch hands the sound bank to the engine and does not go through playEffect, so
        // the observer is told here.
        if (effectObserver) {
            effectObserver(SoundEffect::Explosion);
        }
    } else {
        playEffect(SoundEffect::Explosion);
    }
}

void GameGrid::burstAndRefill(Cell& c, int col, int row) {
    // Read before the pointers shift. A new cell starts above the column's present top cell, even
    // if that one is itself still above the grid, so several refills stack up without overlapping.
    const int topY = cell(col, 0).y;
    if (floor) {
        floor->removeTile(col, row);
    }
    // Needs the old item, so it must come before the new one is drawn.
    burstFragments(col, row, c.item);
    c.isBonus = 0;
    // Moves pointers, not cells: for a burst in row 3, rows 0 to 2 become rows 1 to 3 and the
    // burst cell takes row 0. Cells below stay where they are.
    for (int r = row; r >= 1; --r) {
        cells[col][r] = cells[col][r - 1];
        cells[col][r]->falling = 1;
    }
    cells[col][0] = &c;
    c.item = static_cast<std::int8_t>(randomRange(0, itemKinds));
    c.y = static_cast<std::int16_t>(topY - cellSize - randomRange(30, 60));
    // Always the column's own x: a cell cut out of a moving exchange must not carry its offset.
    c.x = static_cast<std::int16_t>(gridX + cellSize * col);
    c.falling = 1;
}

void GameGrid::fallStep(Cell& c, int col, int row, int speed) {
    if (c.swapState > 0) {
        return;
    }
    const int target = gridY + cellSize * row;
    // Moves by the full speed only if that stays short of the target; otherwise the cell lands
    // exactly on it. For a target of 66 at speed 4, 60 becomes 64 and then 66.
    if (target > c.y + speed) {
        c.y = static_cast<std::int16_t>(c.y + speed);
        c.falling = 1;
        return;
    }
    // Resting cells pass here too, so only one that was falling makes the sound.
    if (c.falling != 0) {
        playEffect(SoundEffect::Knock);
    }
    c.y = static_cast<std::int16_t>(target);
    // A cell whose exchange an explosion cut short stops where it was pulled to; it settles
    // back into its own column here.
    c.x = static_cast<std::int16_t>(gridX + cellSize * col);
    c.falling = 0;
    if (floor && c.landMark != 0) {
        floor->setTileVisible(col, row, true);
    }
}

void GameGrid::shuffleCountdown(Cell& c, int /*col*/, int /*row*/) {
    // Zero means no countdown is running. The cell numbered n by startShuffle disappears on the
    // n-th call.
    if (c.shuffleDelay >= 1) {
        --c.shuffleDelay;
        if (c.shuffleDelay == 0) {
            c.visible = 0;
            playEffect(SoundEffect::Vanish);
        }
    }
}

void GameGrid::drawCell(Rasterizer& r, int col, int row) {
    Cell& c = cell(col, row);
    if (c.visible == 0) {
        return;
    }
    if (c.selected != 0) {
        r.setPixelShader(&glow);
    }
    const Surface* picture = c.isBonus != 0 ? bonusPicture.get() : itemStrip.get();
    if (c.isBonus != 0) {
        // Moves on before drawing, so the frame in use always lies within the strip.
        if (++c.bonusFrame >= c.bonusFrames) {
            c.bonusFrame = 0;
        }
    } else {
        c.bonusFrame = 0;
    }
    if (picture != nullptr) {
        if (c.explodeStep == 0) {
            const Rect src{cellSize * c.bonusFrame, cellSize * c.item,
                           cellSize * (c.bonusFrame + 1), cellSize * (c.item + 1)};
            r.blit(c.x, c.y, *picture, &src);
        } else {
            const int e = c.explodeStep;
            const Rect src{0, cellSize * c.item, cellSize, cellSize * (c.item + 1)};
            // The picture shrinks by the step on each side: at step 13 a 28-pixel cell is down to
            // 2 pixels.
            r.blitStretched(Rect{c.x + e, c.y + e, c.x + cellSize - e, c.y + cellSize - e},
                            *picture, &src);
        }
    }
    if (c.selected != 0) {
        // Reset before the marker is drawn, so the glow affects the piece alone.
        r.resetPixelShader();
        if (markerPicture) {
            // The marker changes its frame on every third drawing, when the delay has reached 2.
            if (c.markerDelay > 1) {
                if (++c.markerFrame >= c.markerFrames) {
                    c.markerFrame = 0;
                }
                c.markerDelay = 0;
            } else {
                ++c.markerDelay;
            }
            const Rect src{cellSize * c.markerFrame, 0, cellSize * (c.markerFrame + 1), cellSize};
            r.blit(c.x, c.y, *markerPicture, &src);
        }
    }
}

// Refilled cells still waiting above the grid count as well, since burstAndRefill marks them as
// falling.
bool GameGrid::anyFalling() const {
    for (const auto& c : cellStore) {
        if (c->falling != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace zindara
