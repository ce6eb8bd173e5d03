#!/usr/bin/env python3
"""Writes small_picture.eps: the EPS file of a 2 by 1.5 inch picture with a
line, a filled rectangle, a polygon, a circle and a text, written here from
the file's documented command texts rather than by the program, so that the
test compares the program's writer with a second writing of the same rules.
Its fonts take the Windows-1252 encoding by the standard glyph names of
that code page (the PDF reference's WinAnsiEncoding, with the bytes 0x80 to
0x9F that the code page defines), from Python's own cp1252 codec and the
glyph names below."""
import os

HEAD = "%!PS-Adobe-3.0 EPSF-3.0\n"
BLACK = "0. 0. 0. setrgbcolor\n"




# The standard glyph names of the Latin characters the code page holds.
GLYPHS = {
    " ": "space", "!": "exclam", '"': "quotedbl", "#": "numbersign", "$": "dollar", "%": "percent",
    "&": "ampersand", "'": "quotesingle", "(": "parenleft", ")": "parenright", "*": "asterisk", "+": "plus",
    ",": "comma", "-": "hyphen", ".": "period", "/": "slash", ":": "colon", ";": "semicolon", "<": "less",
    "=": "equal", ">": "greater", "?": "question", "@": "at", "[": "bracketleft", "\\": "backslash",
    "]": "bracketright", "^": "asciicircum", "_": "underscore", "`": "grave", "{": "braceleft", "|": "bar",
    "}": "braceright", "~": "asciitilde", "\u20ac": "Euro", "\u201a": "quotesinglbase", "\u0192": "florin",
    "\u201e": "quotedblbase", "\u2026": "ellipsis", "\u2020": "dagger", "\u2021": "daggerdbl",
    "\u02c6": "circumflex", "\u2030": "perthousand", "\u0160": "Scaron", "\u2039": "guilsinglleft",
    "\u0152": "OE", "\u017d": "Zcaron", "\u2018": "quoteleft", "\u2019": "quoteright", "\u201c": "quotedblleft",
    "\u201d": "quotedblright", "\u2022": "bullet", "\u2013": "endash", "\u2014": "emdash", "\u02dc": "tilde",
    "\u2122": "trademark", "\u0161": "scaron", "\u203a": "guilsinglright", "\u0153": "oe", "\u017e": "zcaron",
    "\u0178": "Ydieresis", "\u00a0": "space", "\u00ad": "hyphen",
}
LATIN1 = ("exclamdown cent sterling currency yen brokenbar section dieresis copyright ordfeminine guillemotleft "
          "logicalnot hyphen registered macron degree plusminus twosuperior threesuperior acute mu paragraph "
          "periodcentered cedilla onesuperior ordmasculine guillemotright onequarter onehalf threequarters "
          "questiondown Agrave Aacute Acircumflex Atilde Adieresis Aring AE Ccedilla Egrave Eacute Ecircumflex "
          "Edieresis Igrave Iacute Icircumflex Idieresis Eth Ntilde Ograve Oacute Ocircumflex Otilde Odieresis "
          "multiply Oslash Ugrave Uacute Ucircumflex Udieresis Yacute Thorn germandbls agrave aacute acircumflex "
          "atilde adieresis aring ae ccedilla egrave eacute ecircumflex edieresis igrave iacute icircumflex "
          "idieresis eth ntilde ograve oacute ocircumflex otilde odieresis divide oslash ugrave uacute ucircumflex "
          "udieresis yacute thorn ydieresis").split()
for code, name in zip(range(0xA1, 0x100), LATIN1):
    GLYPHS.setdefault(chr(code), name)


def glyph_of_byte(b):
    if b < 32 or b == 127:
        return ".notdef"
    try:
        c = bytes([b]).decode("cp1252")
    except UnicodeDecodeError:
        return ".notdef"
    if c.isascii() and c.isalnum():
        return {"0": "zero", "1": "one", "2": "two", "3": "three", "4": "four", "5": "five", "6": "six",
                "7": "seven", "8": "eight", "9": "nine"}.get(c, c)
    return GLYPHS[c]


def encoding_array():
    return "/TxWinAnsi [\n" + "".join("/" + glyph_of_byte(b) + "\n" for b in range(256)) + "] def\n"


def colour(r, g, b):
    # The display format of twelve significant digits, as C's %.12g.
    def c(v):
        return "%.12g" % (v / 255.0)
    return "%s %s %s setrgbcolor\n" % (c(r), c(g), c(b))


out = [HEAD]
# 2 x 1.5 inches: 792 - 108 = 684.
out.append("%%BoundingBox: 0 684 144 792\n%%HiResBoundingBox: 0. 684. 144. 792.\n")
out += ["%%Pages: 1\n", "%%Creator: Tamrix 5.0\n", "%%EndComments\n", "%%EndProlog\n",
        "%%Page: 1 1\n", "mark\n", "50 dict begin\n", encoding_array()]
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
# A bold Helvetica of height 120, under the code page's encoding, and a text
# with parentheses in green.
out.append("/Helvetica-Bold-TxWinAnsi /Helvetica-Bold findfont dup length dict begin\n"
           "{1 index /FID ne {def} {pop pop} ifelse} forall\n/Encoding TxWinAnsi def\ncurrentdict end definefont pop\n")
out.append("/Helvetica-Bold-TxWinAnsi 120. selectfont\n")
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
