#!/usr/bin/env python3
"""Writes arrow_pictures.txt: the eight small arrows of the spreadsheet range
page's step buttons, in the format of object_pictures.txt. The plain arrows
are drawn in the window-text ink; the ones whose names end in U (shown while
the buttons do nothing) in grey. Run it from this folder."""

INKS = {"": "000000", "U": "A0A0A0"}


def arrow(direction):
    rows = [["."] * 16 for _ in range(16)]
    # A triangle five pixels high, its point towards the direction.
    for i in range(5):
        for j in range(-i, i + 1):
            if direction == "UP":
                rows[5 + i][8 + j] = "#"
            elif direction == "DOWN":
                rows[10 - i][8 + j] = "#"
            elif direction == "LEFT":
                rows[8 + j][5 + i] = "#"
            else:
                rows[8 + j][10 - i] = "#"
    return ["".join(r) for r in rows]


def main():
    out = ["# The step arrows of the spreadsheet range page, written by",
           "# make_arrow_pictures.py in the format of object_pictures.txt."]
    for suffix, ink in INKS.items():
        for direction in ("UP", "DOWN", "LEFT", "RIGHT"):
            out.append("PICTURE\tEXCEL_%sARROW%s\t-\t%s" % (direction, suffix, ink))
            out.extend(arrow(direction))
    with open("arrow_pictures.txt", "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
