#!/usr/bin/env python3
"""Prints the reference colours of the colour-theme test (color_theme_test.cpp):
the HLS values of the theme table (hue, luminance and saturation on the 0-240
scale) converted to 8-bit RGB by Python's own colorsys module, independently
of the program's conversion. A slot whose hue is the base colour's takes that
hue of the table (143 for the blue themes): the test checks that the base
colour keeps it. Run it and compare with the table in the test."""

import colorsys


def to_rgb(h, l, s):
    r, g, b = colorsys.hls_to_rgb(h / 240.0, l / 240.0, s / 240.0)
    return tuple(int(round(c * 255)) for c in (r, g, b))


def hue_of(rgb):
    h, _, _ = colorsys.rgb_to_hls(*(c / 255.0 for c in rgb))
    return int(round(h * 240)) % 240


rows = []
base0 = to_rgb(143, 220, 165)
h0 = 143
rows.append(("theme 0 base", base0))
rows.append(("theme 0 second", to_rgb(143, 210, 130)))
rows.append(("theme 0 active caption", to_rgb(h0, 194, 140)))
rows.append(("theme 0 inactive caption", to_rgb(h0, 211, 115)))
rows.append(("theme 5 base", to_rgb(27, 213, 83)))
rows.append(("theme 5 second", to_rgb(27, 195, 80)))
rows.append(("field 5 background from", to_rgb(143, 175, 150)))
rows.append(("field 5 background to", to_rgb(143, 205, 150)))
rows.append(("field 5 status from (before darkening)", to_rgb(143, 198, 160)))
rows.append(("field 8 status from", to_rgb(132, 195, 90)))
rows.append(("field 8 status to", to_rgb(132, 216, 90)))
rows.append(("field 7 theme 1 caption gradient active", to_rgb(h0, 140, 190)))
rows.append(("field 7 theme 1 caption gradient inactive", to_rgb(h0, 170, 190)))
base2 = to_rgb(132, 220, 165)
rows.append(("theme 2 base", base2))
_, _, s2 = colorsys.rgb_to_hls(*(c / 255.0 for c in base2))
rows.append(("theme 2 derived second", to_rgb(hue_of(base2), 215, min(int(round(s2 * 240)) // 2, 80))))
print("base hue of theme 0:", h0)
for name, (r, g, b) in rows:
    print(f"{name}: {{{r}, {g}, {b}}}")
