// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace zindara {

class GameGrid;
class FrontEnd;
class Replay;

// No fall, explosion, exchange, selection, fade, shuffle or sign on the board: the moment a
// player would make the next exchange.
bool boardAtRest(const GameGrid& board);

// Plays as a person would: exchanges that make runs when the board is at rest, taps the end
// panel away, writes and confirms a name, and starts the next game from the menu (timed and
// practice in turn). Its own random choices come from its own generator, so a run is repeatable
// and leaves the game's shared random function alone.
class Autoplay {
  public:
    explicit Autoplay(Replay& replay, std::uint32_t seed = 12345);

    // Decides this frame's taps (if any) and runs one frame.
    void step();
    void play(long long frames);

    int gamesStarted() const { return gamesStarted_; }
    int movesMade() const { return movesMade_; }

    struct Move {
        int col1, row1, col2, row2;
    };
    // Every exchange of neighbours that lines up three or more, a bonus piece matching anything.
    static std::vector<Move> findMoves(const GameGrid& board);

  private:
    void decideBoard(const GameGrid& board);
    void decideFrontEnd(const FrontEnd& frontEnd);
    void tap(int x, int y);  // logical 240 x 320 coordinates
    std::uint32_t next();

    Replay& replay_;
    std::uint32_t state_;
    int scale_ = 1;
    int cooldown_ = 0;
    bool haveSecond_ = false;
    int secondX_ = 0;
    int secondY_ = 0;
    bool nextPractice_ = false;
    int lettersTapped_ = 0;
    int gamesStarted_ = 0;
    int movesMade_ = 0;
};

}  // namespace zindara
