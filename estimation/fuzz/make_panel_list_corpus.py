#!/usr/bin/env python3
"""Writes the seeds of the panel list fuzz target into
corpus/panel_list_text: four bytes for the cross-section setting, four for
the period setting, one for LEVELPER, then the specification list, the
instrument list and the two @DYN bounds, each ended by a NUL."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

SEEDS = {
    "fixed_effects": (1, 0, 0, b"Y X", b"Z W", b"", b""),
    "first_differences": (3, 1, 0, b"Y C @LEV(X) AR(1)", b"@DYN(Y,-2,-4) @LEV(Z) C", b"-2", b"-4"),
    "orthogonal_levelper": (4, 1, 1, b"Y X @SYSPER", b"@DYN(Y) PDL(*)", b"-3", b""),
    "levels_dynamic": (0, 0, 0, b"Y @LEV(@LEV(X)) PDL(X,4,2,3)", b"@DYN(Y,INF,-INF) @LEV() Z", b"INF", b"-INF"),
    "bad_bounds": (3, 2, 0, b"Y (X", b"@DYN(Y,99999999999)", b"99999999999", b"+INF"),
}


def main():
    folder = os.path.join(HERE, "corpus", "panel_list_text")
    os.makedirs(folder, exist_ok=True)
    for name, (cx, per, levelper, *texts) in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(struct.pack("<IIB", cx, per, levelper) + b"".join(t + b"\0" for t in texts))


if __name__ == "__main__":
    main()
