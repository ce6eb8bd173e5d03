#!/usr/bin/env python3
"""Writes small_picture.eps: the EPS file of a 2 by 1.5 inch picture with a
line, a filled rectangle, a polygon, a circle and a text, written here from
the file's documented command texts rather than by the program, so that the
test compares the program's writer with a second writing of the same rules."""
import os

HEAD = "%!PS-Adobe-3.0 EPSF-3.0\n"
BLACK = "0. 0. 0. setrgbcolor\n"




def colour(r, g, b):
    # The display format of twelve significant digits, as C's %.12g.
    def c(v):
        return "%.12g" % (v / 255.0)
    return "%s %s %s setrgbcolor\n" % (c(r), c(g), c(b))


out = [HEAD]
# 2 x 1.5 inches: 792 - 108 = 684.
out.append("%%BoundingBox: 0 684 144 792\n%%HiResBoundingBox: 0. 684. 144. 792.\n")
out += ["%%Pages: 1\n", "%%Creator: Tamrix 5.0\n", "%%EndComments\n", "%%EndProlog\n",
        "%%Page: 1 1\n", "mark\n", "50 dict begin\n"]
out.append("[1 0 0 -1 0 792.] concat\n")
out.append("1. 1. scale\n")
out.append("0.1 0.1 scale\n\n")
# A red pen of width 20 with flat caps, a line from (100, 100) to (1300, 900).
red = colour(255, 0, 0)
out.append("100 100 moveto\n")
out.append(red + "20 setlinewidth\n0 setlinecap\n" + "1300 900 lineto stroke\n")
out.append("1300 900 moveto\n")
# A solid blue brush, a rectangle (200, 200)-(600, 500) outlined in red.
blue = colour(0, 0, 255)
out.append("/RectforFill {gsave newpath\n200 500 moveto\n400 0 rlineto\n0 -300 rlineto\n"
           "400 neg 0 rlineto\nclosepath\nfill\ngrestore} def\n")
out.append(blue + "RectforFill\n")
out.append(red + "20 setlinewidth\n0 setlinecap\n200 500 400 -300 rectstroke\n\n")
# A polygon of three points, filled blue and stroked red.
out.append("/PolyforFill {newpath\n800. 100. moveto\n1300. 100. lineto\n1050. 500. lineto\n"
           "closepath} def\n")
out.append("gsave\n" + blue + "PolyforFill fill\n" + "grestore\n\n")
out.append("gsave\n" + red + "20 setlinewidth\n0 setlinecap\nPolyforFill stroke\n\n" + "grestore\n\n")
# A circle in (0, 0, 100, 60): centre (50, 30), radius 50 + 7.
out.append("/ellipse {newpath\n50. 30. 57. 0 360 arc\nclosepath} def\n")
out.append("gsave\n" + blue + "ellipse fill\n" + red + "20 setlinewidth\n0 setlinecap\nellipse stroke\n"
           + "grestore\n\n")
# A bold Helvetica of height 120 and a text with parentheses in green.
out.append("/Helvetica-Bold 120. selectfont\n")
out.append("/FontScaleY {currentfont /FontMatrix get\n3 get} def\n")
out.append("/FontHeight {currentfont /FontBBox get\n3 get\nFontScaleY mul} def\n\n")
green = colour(0, 128, 0)
out.append("\ngsave\n[1 0 0 -1 0 7920.] concat\n" + green)
out.append("/ty {7920. FontHeight sub 600 sub} def\n200 ty moveto\n")
out.append("(f\\(x\\)) show\n")
out.append("grestore\n\n")
out += ["end\n", "counttomark\n", "{pop} repeat\n", "%%EOF\n"]

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "small_picture.eps"), "w", newline="\n") as f:
    f.write("".join(out))
