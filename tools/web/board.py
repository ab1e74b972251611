# SPDX-License-Identifier: GPL-3.0-or-later
"""The board as the page's state dump shows it, for the browser tests and benchmarks that play it:
where a cell is on the game's screen, when the board rests, and which exchanges line up."""

GRID_X, GRID_Y, CELL = 9, 10, 28


def cell_point(cell):
    return GRID_X + CELL * cell[0] + CELL // 2, GRID_Y + CELL * cell[1] + CELL // 2


def at_rest(board):
    return (board and board['inputEnabled'] and not board['paused'] and not board['shuffling']
            and board['BackMenuState'] == 0 and all(
                c['falling'] == 0 and c['swapState'] == 0 and c['explodeStep'] == 0
                and c['visible'] and not c['selected'] for column in board['cells'] for c in column))


def exchanges(board, lining_up=True):
    """Every pair of neighbouring cells whose exchange lines up three (or, with False, does
    not), as the autoplayer finds them: a bonus piece stands for the item the other two share."""
    items = [[-1 if c['isBonus'] else c['item'] for c in column] for column in board['cells']]
    cols, rows = len(items), len(items[0])

    def three(u, v, w):
        return (u == v == w or (u < 0 and v == w) or (v < 0 and u == w)
                or (w < 0 and u == v))

    def run_at(grid, col, row):
        for dc, dr in ((1, 0), (0, 1)):
            for start in (-2, -1, 0):
                cells = [(col + (start + k) * dc, row + (start + k) * dr) for k in range(3)]
                if all(0 <= c < cols and 0 <= r < rows for c, r in cells) and \
                        three(*(grid[c][r] for c, r in cells)):
                    return True
        return False

    found = []
    for col in range(cols):
        for row in range(rows):
            for c2, r2 in ((col + 1, row), (col, row + 1)):
                if c2 >= cols or r2 >= rows:
                    continue
                grid = [list(column) for column in items]
                grid[col][row], grid[c2][r2] = grid[c2][r2], grid[col][row]
                if (run_at(grid, col, row) or run_at(grid, c2, r2)) == lining_up:
                    found.append(((col, row), (c2, r2)))
    return found
