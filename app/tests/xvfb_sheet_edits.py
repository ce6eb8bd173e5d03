#!/usr/bin/env python3
"""What the user types into windows, under a real X server with xdotool
(the session of xvfb_mouse_day.py).

valmap: a value map's sheet edited by mouse and keys (a value changed, an
entry added) while a program typed as RUN appends to the same map in a
loop: the window shows the appended rows beside the edits; closed by its
box without a program the window asks, and Yes gives the map both; a
program that appends and then closes the window by CLOSE gives the map the
edits without a question.

csv: File > Open > Foreign Data as Workfile on a semicolon CSV with decimal
commas: the wizard finds the ';' and the decimal comma ("29,432" is
29.432, never 29432) and the columns read as numbers; a column whose cells
mostly do not read as numbers under the chosen decimal mark is named in a
word before the import.

store: a series stored by a typed STORE over the series the database holds
asks the overwrite question, and Yes updates it; Alt with a letter no menu
takes types nothing.

group: a group stored by a typed STORE keeps its definition and, stored
apart, its member series; a typed FETCH of the group into a new page that
holds series of the members' names makes the page's group of them, and one
into a page without them fetches the members with the group stored with
its series (G=T).

scripts: lines of Greek, CJK and Latin-1 text typed into the command window,
each followed by an ASCII line: each Return runs the line the caret is on
(never a line above it), and lines higher up, edited where they stand
under the non-ASCII lines, run as edited. A graph given the same texts as
legends shows them in its window, and its EPS file, read back by
Ghostscript, holds them all.

held: while a program typed as RUN appends to a value map in a loop, the
user edits two labels of the map's sheet in edit mode (clicks and typed
letters): the input is held while the program runs ("Input is held until
the work ends") and reaches the window when it ends, in order; the close
box then asks about the edits, and Yes gives the map the edits and the
appended rows.

tabdrop: a series dragged from the workfile's list onto another page's tab
is copied into that page, which becomes the one shown; dragged and dropped
on its own list it is refused (no question of a new workfile comes).

errline: a program window on a file with an error on its line 7 (under
Greek and Japanese text, blank lines and a continued statement) run by its
Run button: the message names the file and the line, and the window, in
front, has that line selected with the caret at its start, so that what is
typed next replaces it; Run again runs the window's mended text, unsaved,
and Save writes it.

oneline: the command window made one line high by dragging its edge, after
commands typed while it was tall, docked and undocked (F4): it shows the
empty line being typed, after each command too, and commands typed after a
click in that line run as typed.

closebox: under openbox, a long estimation (a system by FIML) runs while the
close box of an untitled equation's window behind the one in front is
clicked: held until the estimation ends, then the window asks its question
and Yes closes it; the same with the window manager asked to close the Find
dialog (wmctrl -c, as its close button does), which then goes.

graphadds: a shade over 1980-1985 added to a multiple graph by its
window's Line/Shade button and the "Lines & Shading" dialog is in the
picture a typed save writes; a text typed as a command with the window
open is drawn in it; new data rebuild the graph with both, and the window
closed and opened again draws them.

Screenshots of the steps are kept as PNG files in the artifact folder.

usage: xvfb_sheet_edits.py TAMRIX PROGRAM WORK_DIR ARTIFACT_DIR
       valmap|csv|store|group|scripts|held|tabdrop|errline|oneline|closebox|graphadds
Exit status 77 (skipped) when Xvfb, xdotool or xwd is missing (closebox:
openbox or wmctrl)."""

import os
import shutil
import subprocess
import sys
import time

from xvfb_mouse_day import Failure, pixels_of, run_session
from xwd_pictures import read_png_rgb

SKIPPED = 77

# The value map's window as `show` first opens it on a 1024x768 screen,
# beside the workfile's: the top left corner of its active title bar, its
# Edit+/- button and the first entry row's cells (under the edit line that
# edit mode shows), rows 14 pixels apart, and its close box. A window opened
# again cascades: its places move with its title bar.
TITLE_BAR = (41, 90)
EDIT_BUTTON = (327, 120)
VALUE_X, LABEL_X, FIRST_ROW_Y, ROW_STEP = 96, 180, 218, 14
CLOSE_BOX = (485, 101)


def title_bar_offset(shot):
    """How far the active window's title bar (the first row of the screen
    with 200 pixels of its blue) lies from TITLE_BAR."""
    width, height, rows, size = read_png_rgb(shot)
    for y in range(height):
        row = rows[y]
        xs = [x for x in range(width) if row[x * size + 2] > 150 and row[x * size] < 110
              and row[x * size + 1] < 170 and row[x * size + 2] - row[x * size] > 80]
        if len(xs) > 200:
            return xs[0] - TITLE_BAR[0], y - TITLE_BAR[1]
    raise Failure(f"{shot} shows no active title bar")


def at(offset, place):
    return place[0] + offset[0], place[1] + offset[1]

CHECK = """freeze(vmtab) vm1.sheet
vmtab.save(t=csv) {out}
delete vmtab
"""


def close_with_yes(s, offset, question_shot, rows_shot):
    """The map window's close box, its question answered Yes: the rows the
    map then holds, read as map_rows reads them."""
    s.click(*at(offset, CLOSE_BOX))
    question = s.window_over_main()
    s.screenshot(question_shot)
    s.key("Return")
    s.wait_gone(question)
    s.ready()
    return map_rows(s, rows_shot)


def map_rows(s, name):
    """The (value, label) rows of vm1's entries after the blank and NA
    ones, as its sheet frozen by a program reads them."""
    with open(os.path.join(s.work, f"check_{name}.prg"), "w") as f:
        f.write(CHECK.format(out=f"{name}.csv"))
    s.command_window()
    s.key("ctrl+End")
    s.type_line(f"run check_{name}.prg")
    with open(s.written(f"{name}.csv"), encoding="latin-1") as f:
        rows = [line.rstrip("\r\n").split(",") for line in f]
    return [tuple(r) for r in rows[4:] if r != [""]]


def type_cell(s, offset, x, row, text):
    s.click(*at(offset, (x, FIRST_ROW_Y + row * ROW_STEP)))
    s.type(text)
    s.key("Return")


def page_and_database(s, database):
    """A page of 4 observations and a new database made by a typed DBCREATE:
    its dialog, filled from the command, taken with OK."""
    s.type_line("wfcreate u 4")
    s.type(f"dbcreate {database}")
    s.key("Return")
    created = s.window_over_main()
    s.key("Return")
    s.wait_gone(created)
    s.ready()


def written_words(s, name):
    """The words of a file a typed command wrote."""
    with open(s.written(name), encoding="latin-1") as f:
        return f.read().split()


def valmap(s):
    with open(os.path.join(s.work, "appends.prg"), "w") as f:
        f.write("for !i = 10 to 14\n  vm1.append {!i} v{!i}\nnext\n")
    with open(os.path.join(s.work, "appends_close.prg"), "w") as f:
        f.write("for !i = 20 to 22\n  vm1.append {!i} w{!i}\nnext\nclose vm1\n")
    s.type_line("wfcreate u 10")
    s.type_line("valmap vm1")
    s.type_line("vm1.append 1 one")
    s.type_line("show vm1")
    s.key("F5")  # the keys to the window: its title bar active
    offset = title_bar_offset(s.screenshot("valmap_shown"))
    # Edit mode; 1 becomes 2, and a new entry 3 "three" below it.
    s.click(*at(offset, EDIT_BUTTON))
    type_cell(s, offset, VALUE_X, 0, "2")
    type_cell(s, offset, VALUE_X, 1, "3")
    type_cell(s, offset, LABEL_X, 1, "three")
    s.ready()
    s.screenshot("valmap_edited")
    # A program appends while the edits are pending: the window shows both.
    s.command_window()
    s.type_line("run appends.prg")
    s.screenshot("valmap_after_program")
    # The close box without a program: the question, Yes.
    want = [("2", "one"), ("3", "three")] + [(str(i), f"v{i}") for i in range(10, 15)]
    got = close_with_yes(s, offset, "valmap_close_question", "after_yes")
    if got != want:
        raise Failure(f"after Yes the map holds {got}, not {want}")

    # Edited again; a program appends and closes the window: no question,
    # the edits kept.
    s.type_line("show vm1")
    s.key("F5")
    offset = title_bar_offset(s.screenshot("valmap_shown_again"))
    s.click(*at(offset, EDIT_BUTTON))
    type_cell(s, offset, VALUE_X, 7, "4")
    type_cell(s, offset, LABEL_X, 7, "four")
    s.ready()
    s.screenshot("valmap_edited_again")
    s.command_window()
    s.type_line("run appends_close.prg")
    s.screenshot("valmap_closed_by_program")
    if len(s.top_windows()) > 1:
        raise Failure("the program's CLOSE asked a question")
    want = want + [("4", "four")] + [(str(i), f"w{i}") for i in range(20, 23)]
    got = map_rows(s, "after_close")
    if got != want:
        raise Failure(f"after the program's CLOSE the map holds {got}, not {want}")


# The text wizard's places from its top left corner: its Back, Next and
# Finish buttons, the "Comma as decimal" box of its delimiter page, and on
# its last page the price column's heading and the data type list.
BACK, NEXT, FINISH = (380, 406), (466, 406), (552, 406)
DECIMAL_COMMA = (402, 122)
PRICE_HEADING, TYPE_LIST = (130, 187), (475, 141)

EUROPEAN_ROWS = [("25,0385", "29,432"), ("26,1", "1.234,5"), ("27,25", "3"), ("24,5", "12,75")]
# What the file means: "29,432" is 29.432 under the decimal comma, and the
# point groups thousands.
MEANT = ["25.0385", "29.432", "1234.5", "12.75", "4"]

EU_CHECK = """text eunotes
scalar n = @obsrange
scalar p1 = price(1)
scalar v1 = volume(1)
scalar v2 = volume(2)
scalar v4 = volume(4)
eunotes.append values {{p1}} {{v1}} {{v2}} {{v4}} {{n}}
eunotes.save {out}
"""


def open_in_wizard(s, name):
    s.command_window()
    s.key("alt+f", "o", "f")
    opening = s.window_titled("Open")
    s.type(name)
    s.key("Return")
    s.wait_gone(opening)
    wizard = s.window_titled("Text Read - Step 1 of 3")
    return wizard, s.position(wizard)


def finish_import(s, corner, name):
    """Finish on the last page; the word about the dates answered; the
    values the workfile holds."""
    s.click(*at(corner, FINISH))
    word = s.window_over_main()
    s.screenshot(f"{name}_dates_word")
    s.key("Return")
    s.wait_gone(word)
    s.ready()
    s.screenshot(f"{name}_imported")
    with open(os.path.join(s.work, f"check_{name}.prg"), "w") as f:
        f.write(EU_CHECK.format(out=f"{name}.txt"))
    s.command_window()
    s.key("ctrl+End")
    s.type_line(f"run check_{name}.prg")
    return written_words(s, f"{name}.txt")[1:]


def csv(s):
    for name in ("eu.csv", "eu2.csv"):
        with open(os.path.join(s.work, name), "w") as f:
            f.write("date;price;volume;name\n")
            for i, (price, volume) in enumerate(EUROPEAN_ROWS):
                f.write(f"2020-01-0{i + 1};{price};{volume};n{i}\n")
    # Through the pages as they come: the delimiter page has found the ';'
    # and the decimal comma.
    wizard, corner = open_in_wizard(s, "eu.csv")
    s.screenshot("csv_step1")
    s.click(*at(corner, NEXT))
    s.screenshot("csv_step2_found")
    s.click(*at(corner, NEXT))
    s.screenshot("csv_step3")
    got = finish_import(s, corner, "eu")
    if got != MEANT:
        raise Failure(f"the wizard read {got}, the file means {MEANT}")

    # The decimal comma taken off and the price column set to Number: a
    # word names it before the import; Cancel stays in the wizard, and with
    # the comma back the import reads what the file means.
    wizard, corner = open_in_wizard(s, "eu2.csv")
    s.click(*at(corner, NEXT))
    s.click(*at(corner, DECIMAL_COMMA))
    s.screenshot("csv_step2_point")
    s.click(*at(corner, NEXT))
    s.click(*at(corner, PRICE_HEADING))
    s.click(*at(corner, TYPE_LIST))
    s.key("Down")
    s.key("Return")
    s.screenshot("csv_price_as_number")
    s.click(*at(corner, FINISH))
    word = s.window_over_main()
    s.screenshot("csv_mostly_na_word")
    s.key("Escape")
    s.wait_gone(word)
    if s.visible("Text Read - Step 3 of 3") is None:
        raise Failure("Cancel to the word about NA values left the wizard")
    s.click(*at(corner, BACK))
    s.click(*at(corner, DECIMAL_COMMA))
    s.click(*at(corner, NEXT))
    got = finish_import(s, corner, "eu2")
    if got != MEANT:
        raise Failure(f"with the comma back the wizard read {got}, the file means {MEANT}")


STORE_CHECK = """delete x_jp
fetch tdb::x_jp
scalar fetched = x_jp(1)
text stnotes
stnotes.append fetched {fetched}
stnotes.save store_check.txt
"""


def store(s):
    """A series stored over its stored self by a typed STORE: the overwrite
    question comes up (no internal error), Yes updates the database. An Alt
    key with a letter no menu or mnemonic takes types nothing into the
    command window."""
    with open(os.path.join(s.work, "store_check.prg"), "w") as f:
        f.write(STORE_CHECK)
    page_and_database(s, "tdb")
    s.type_line("series x_jp = 1")
    s.type_line("store tdb::x_jp")
    s.type_line("x_jp = 2")
    s.command_window()
    s.key("ctrl+End")
    s.type("store tdb::x_jp")
    s.key("Return")
    question = s.window_over_main()
    s.screenshot("store_overwrite_question")
    s.key("Return")
    s.wait_gone(question)
    s.ready()
    s.screenshot("stored_over")
    s.command_window()
    s.key("ctrl+End")
    # Alt+Z: no menu, no mnemonic; the line typed after it runs as typed.
    s.key("alt+z")
    s.type_line("run store_check.prg")
    words = written_words(s, "store_check.txt")
    if words != ["fetched", "2"]:
        raise Failure(f"after Yes to the overwrite question the database holds {words}")


GROUP_CHECK = """scalar members = @wcount(g.@members)
scalar firstsum = @sum(g(1))
scalar secondsum = @sum(g(2))
text gnotes
gnotes.append {members} {firstsum} {secondsum}
gnotes.save group_check.txt
"""


def group(s):
    """A group stored and fetched back by typed commands: the definition
    and, apart, the series by default; with G=T as one object."""
    with open(os.path.join(s.work, "group_check.prg"), "w") as f:
        f.write(GROUP_CHECK)
    page_and_database(s, "gdb")
    for line in ("series a = @trend", "series b = 10 * @trend", "group g a b", "group h a b", "store gdb::g",
                 "store(g=t) gdb::h"):
        s.type_line(line)
    # A page of its own series of the members' names: the group is theirs.
    for line in ("wfcreate(wf=other) u 4", "series a = 1", "series b = 2", "fetch gdb::g",
                 "run group_check.prg"):
        s.type_line(line)
    words = written_words(s, "group_check.txt")
    s.screenshot("group_fetched_over_page_series")
    if words != ["2", "4", "8"]:
        raise Failure(f"a group fetched over the page's series holds {words}, not 2 members summing to 4 and 8")
    os.remove(os.path.join(s.work, "group_check.txt"))
    # A page without them: the group stored with its series brings them.
    for line in ("wfcreate(wf=empty) u 4", "fetch(g=b) gdb::h", "rename h g", "run group_check.prg"):
        s.type_line(line)
    words = written_words(s, "group_check.txt")
    s.screenshot("group_fetched_with_series")
    if words != ["2", "6", "60"]:
        raise Failure(f"a group fetched with its series holds {words}, not 2 members summing to 6 and 60")


SCRIPT_LINES = [
    ("s1", "\u03b5\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u03b5\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac"),
    ("s2", "\u65e5\u672c\u8a9e \u65e5\u672c"),
    ("s3", "Gr\u00f6\u00dfe"),
]


def held(s):
    done = os.path.join(s.work, "slow_done.txt")
    with open(os.path.join(s.work, "slow_appends.prg"), "w") as f:
        f.write("for !i = 10 to 15\n  vm1.append {!i} v{!i}\n  sleep 400\nnext\nshell touch slow_done.txt\n")
    s.type_line("wfcreate u 10")
    s.type_line("valmap vm1")
    s.type_line("vm1.append 1 one")
    s.type_line("vm1.append 2 two")
    s.type_line("show vm1")
    s.key("F5")
    offset = title_bar_offset(s.screenshot("held_valmap_shown"))
    s.click(*at(offset, EDIT_BUTTON))
    s.ready()
    s.command_window()
    s.type("run slow_appends.prg")
    s.xdotool("key", "Return")
    s.sync()
    # While it runs: two labels typed over, then the window's close box.
    s.click(*at(offset, (LABEL_X, FIRST_ROW_Y)))
    s.type("uno")
    s.key("Return")
    s.click(*at(offset, (LABEL_X, FIRST_ROW_Y + ROW_STEP)))
    s.type("dos")
    s.key("Return")
    if os.path.exists(done):
        raise Failure("the program ended before the input came: no input was held")
    s.screenshot("held_while_running")
    # Once the program has ended the edits reach the sheet; the close box
    # asks about them, and Yes gives them to the map.
    s.ready()
    s.screenshot("held_after_program")
    want = [("1", "uno"), ("2", "dos")] + [(str(i), f"v{i}") for i in range(10, 16)]
    got = close_with_yes(s, offset, "held_close_question", "held")
    if got != want:
        raise Failure(f"the map holds {got}, not {want}: input during the program was lost")


# The workfile window of a fresh start: its third row (after C and RESID)
# and, with two pages, the second page's tab.
THIRD_ROW = (40, 169)
SECOND_TAB = (101, 479)


def drag(s, start, end):
    """A drag with the left button held, in steps the program reads."""
    s.xdotool("mousemove", str(start[0]), str(start[1]))
    s.sync()
    s.xdotool("mousedown", "1")
    s.sync()
    for step in range(1, 11):
        x = start[0] + (end[0] - start[0]) * step // 10
        y = start[1] + (end[1] - start[1]) * step // 10
        s.xdotool("mousemove", str(x), str(y))
        s.sync()
    s.xdotool("mouseup", "1")
    s.sync()


def tabdrop(s):
    s.type_line("wfcreate(page=one) a 2001 2010")
    s.type_line("pagecreate(page=two) a 2001 2010")
    s.type_line("pageselect one")
    s.type_line("series zz = @trend")
    s.screenshot("tabdrop_page_one")
    # On its own list: refused, no question.
    drag(s, THIRD_ROW, (THIRD_ROW[0] + 30, THIRD_ROW[1] + 120))
    s.ready()
    s.screenshot("tabdrop_own_list")
    if len(s.top_windows()) > 1:
        raise Failure("a drop on the series' own list asked a question")
    drag(s, THIRD_ROW, SECOND_TAB)
    s.ready()
    s.screenshot("tabdrop_on_tab")
    if len(s.top_windows()) > 1:
        raise Failure("a drop on a page's tab asked a question")
    with open(os.path.join(s.work, "check_tabdrop.prg"), "w") as f:
        f.write("%p = @pagename\npageselect two\nscalar tsum = @sum(zz)\nscalar tobs = @obs(zz)\n"
                "text tabnotes\ntabnotes.append %p {tsum} {tobs}\ntabnotes.save tabdrop_check.txt\n")
    s.command_window()
    s.key("ctrl+End")
    s.type_line("run check_tabdrop.prg")
    words = written_words(s, "tabdrop_check.txt")
    if words != ['"TWO"', "45", "10"]:
        raise Failure(f"after the drop on page two's tab: {words}, not the page TWO holding ZZ (sum 45 of 10)")


SCRIPTS_CHECK = """scalar n1 = @len(s1)
scalar n2 = @len(s2)
scalar n3 = @len(s3)
text scriptnotes
scriptnotes.append {a1} {a2} {a3} {n1} {n2} {n3}
scriptnotes.save scripts_check.txt
"""


def scripts(s):
    # The command window made taller by its edge, to show the lines.
    s.xdotool("mousemove", "500", "50")
    s.xdotool("mousedown", "1")
    s.sync()
    for y in range(70, 271, 20):
        s.xdotool("mousemove", "500", str(y))
        s.sync()
    s.xdotool("mouseup", "1")
    s.command_window()
    s.key("ctrl+End")
    s.type_line("wfcreate u 2")
    for n, (name, text) in enumerate(SCRIPT_LINES, start=1):
        s.type(f'string {name} = "')
        type_any_script(s, text)
        s.type_line('"')
        s.type_line(f"scalar a{n} = {n}")
    s.screenshot("script_lines_typed")
    # The window's lines now end: string s3, scalar a3, the empty prompt.
    # Up onto "scalar a2 = 2" (three lines up), then, once its edited copy
    # is at the end, onto "scalar a1 = 1" (six): a digit typed at each
    # line's end, then Return there.
    for up, digit in ((3, "2"), (6, "1")):
        s.key("ctrl+End")
        s.key(*["Up"] * up)
        s.key("End")
        s.type(digit)
        s.key("Return")
        s.ready()
    s.screenshot("script_lines_edited_above")
    with open(os.path.join(s.work, "check_scripts.prg"), "w") as f:
        f.write(SCRIPTS_CHECK)
    s.type_line("run check_scripts.prg")
    words = written_words(s, "scripts_check.txt")
    # The strings' lengths in characters, as typed.
    want = ["11", "22", "3", "17", "6", "5"]
    if words != want:
        raise Failure(f"the lines typed under Greek, CJK and Latin-1 lines made {words}, not {want}")

    # The texts on a graph, on the screen and in its EPS file.
    s.type_line("series y = @trend")
    s.type_line("series x = 2 * @trend")
    s.type_line("graph gscripts.line y x")
    legends = (SCRIPT_LINES[0][1], SCRIPT_LINES[2][1] + " " + SCRIPT_LINES[1][1])
    for element, text in enumerate(legends, start=1):
        s.type(f'gscripts.setelem({element}) legend("')
        type_any_script(s, text)
        s.type_line('")')
    s.type_line("show gscripts")
    s.screenshot("graph_of_scripts")
    s.type_line("gscripts.save(t=eps) gscripts")
    eps = s.written("gscripts.eps")
    if shutil.which("gs") is None:
        print("Ghostscript is not installed: the EPS file is not read back")
        return
    read = subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=txtwrite",
                           "-sOutputFile=-", eps], capture_output=True, timeout=60).stdout.decode("utf-8", "replace")
    for text in legends:
        if text not in read:
            raise Failure(f"Ghostscript reads {read!r} from the graph's EPS file, without {text!r}")


# The graph window as `show` first opens it beside the workfile's: its
# Line/Shade button; in the "Lines & Shading" dialog, from its corner, the
# Shaded Area choice and the start and end edits.
LINE_SHADE_BUTTON = (458, 120)
SHADED_AREA, SHADE_START, SHADE_END = (30, 37), (227, 94), (227, 120)
# A shade over 1980-1985 of a 600-pixel picture of two members and of the
# window: far more pixels of its grey than there were before.
LEAST_SHADE = 5000


def saved_picture(s, name):
    s.type_line(f"gdlg.save(t=png, w=600, u=pixels) {name}")
    return s.written(f"{name}.png")


def graphadds(s):
    s.command_window()
    s.key("ctrl+End")
    s.type_line("wfcreate a 1970 1999")
    s.type_line("series x = @trend")
    s.type_line("series y = 30 - @trend")
    s.type_line("graph gdlg.line(m) x y")
    s.type_line("show gdlg")
    shown = pixels_of(s.screenshot("graph_window"), "shade") + LEAST_SHADE
    before = pixels_of(saved_picture(s, "before_dialog"), "shade")
    # The window's Line/Shade button: a shade over 1980-1985, OK.
    s.click(*LINE_SHADE_BUTTON)
    dialog = s.window_titled("Lines & Shading")
    corner = s.position(dialog)
    s.click(*at(corner, SHADED_AREA))
    for place, text in ((SHADE_START, "1980"), (SHADE_END, "1985")):
        s.click(*at(corner, place), repeat=2)
        s.key("ctrl+a")
        s.type(text)
    s.screenshot("shade_dialog")
    s.key("Return")
    s.wait_gone(dialog)
    s.ready()
    s.picture_showing("shade_added", "shade", shown)
    # Typed commands reach the graph, the shade with them.
    s.command_window()
    shaded = pixels_of(saved_picture(s, "after_dialog"), "shade")
    if shaded < before + LEAST_SHADE:
        raise Failure(f"the saved graph has {shaded} pixels of the shade, {before} before the dialog")
    s.type_line('gdlg.addtext(t, f=24, textcolor(green)) "Typed above"')
    s.picture_showing("text_typed", "green", 30)
    # New data rebuild the graph: the shade and the text stay.
    s.type_line("series x = 100 + @trend")
    shot = s.picture_showing("data_changed", "shade", shown)
    if pixels_of(shot, "green") < 30:
        raise Failure(f"{shot} lost the typed text when the data changed")
    # The window closed and opened again shows them too.
    s.type_line("close gdlg")
    s.type_line("show gdlg")
    shot = s.picture_showing("opened_again", "shade", shown)
    if pixels_of(shot, "green") < 30:
        raise Failure(f"{shot} lost the typed text when the window was opened again")


def type_any_script(s, text):
    """Text typed key by key: xdotool maps a character the keyboard lacks
    to a spare key for each press, so each is sent alone and read before
    the next. The spare key is held a while before xdotool gives it back
    its own symbol: a program that reads the press only after that, on a
    loaded machine, would find no character on the key."""
    for c in text:
        if ord(c) < 128:
            s.type(c)
            s.sync()
        else:
            s.alive()
            s.xdotool("key", "--delay", "150", f"U{ord(c):04X}")
            s.sync()


# A program with an error on its line 7, under lines of several bytes to a
# character, blank lines and a statement continued on a second line.
ERROR_PROGRAM = ("' \u03b5\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u65e5\u672c\u8a9e\n"
                 "string s = \"Gr\u00f6\u00dfe \u65e5\u672c\"\n\n\n"
                 "scalar a = 1 + _\n  2\nscalar bad = (a + 2\nscalar after = 1\n")
ERROR_LINE = 7
# The program window as OPEN first opens it beside the workfile's: its
# Run and Save buttons.
RUN_BUTTON, SAVE_BUTTON = (56, 120), (135, 120)


def errline(s):
    """A program window run by its Run button stops on the error: the
    message names the file and the line, and the window marks that line
    (selected, the caret at its start): what is typed next replaces it,
    which the file saved by the window's Save shows."""
    path = os.path.join(s.work, "marked.prg")
    with open(path, "w", encoding="utf-8") as f:
        f.write(ERROR_PROGRAM)
    s.type_line("wfcreate u 2")
    s.type_line("open marked.prg")
    s.screenshot("errline_program_window")
    s.click(*RUN_BUTTON)
    dialog = s.window_titled("Run Program")
    s.key("Return")
    s.wait_gone(dialog)
    message = s.window_over_main()
    s.screenshot("errline_message")
    s.key("Return")
    s.wait_gone(message)
    s.ready()
    s.screenshot("errline_marked")
    s.type("scalar mended = 2")
    # Run again unsaved: the window's text runs, not the file's.
    s.click(*RUN_BUTTON)
    dialog = s.window_titled("Run Program")
    s.key("Return")
    s.wait_gone(dialog)
    s.ready(20)  # a message of a stopped run would hold it
    s.screenshot("errline_mended_and_run")
    if len(s.top_windows()) > 1:
        raise Failure("the program mended in its window stopped again: the file's text ran, not the window's")
    s.click(*SAVE_BUTTON)
    s.ready()
    with open(os.path.join(s.work, "check_mended.prg"), "w") as f:
        f.write("text mendnotes\nmendnotes.append {mended} {after}\nmendnotes.save mended_check.txt\n")
    s.command_window()
    s.key("ctrl+End")
    s.type_line("run check_mended.prg")
    if written_words(s, "mended_check.txt") != ["2", "1"]:
        raise Failure("the mended program's lines did not run")
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    want = ERROR_PROGRAM.splitlines()
    want[ERROR_LINE - 1] = "scalar mended = 2"
    if lines != want:
        raise Failure(f"after the error and the typing the program reads {lines}, not {want}: "
                      f"line {ERROR_LINE} was not the one marked")


def drag_command_edge(s, start_y, end_y):
    """The command window's lower edge dragged from start_y to end_y."""
    s.xdotool("mousemove", "500", str(start_y))
    s.xdotool("mousedown", "1")
    s.sync()
    step = 10 if end_y > start_y else -10
    for y in list(range(start_y + step, end_y, step)) + [end_y]:
        s.xdotool("mousemove", "500", str(y))
        s.sync()
    s.xdotool("mouseup", "1")
    s.sync()


def oneline(s):
    """The command window made one line high by its edge: after each
    command it shows the empty line being typed, not the command before."""
    drag_command_edge(s, 50, 250)
    s.command_window()
    s.key("ctrl+End")
    for line in ("wfcreate u 2", "scalar first = 1", "scalar second = 2"):
        s.type_line(line)
    s.screenshot("oneline_tall")
    drag_command_edge(s, 251, 10)
    s.screenshot("oneline_made_low")
    s.type_line("scalar third = 3")
    s.screenshot("oneline_after_command")
    # A click on the line shown, high and low in it, and a command typed
    # there: it runs as typed, the command before it untouched.
    for y, line in ((22, "scalar fourth = 4"), (45, "scalar fifth = 5")):
        s.click(500, y)
        s.type_line(line)
        s.screenshot(f"oneline_clicked_at_{y}")
    # Undocked (F4) and made one line high by its lower edge: the same.
    s.key("F4")
    s.ready()
    s.screenshot("oneline_undocked")
    s.xdotool("mousemove", "840", str(FLOATING_BOTTOM))
    s.xdotool("mousedown", "1")
    s.sync()
    for y in range(FLOATING_BOTTOM - 4, FLOATING_ONE_LINE - 1, -4):
        s.xdotool("mousemove", "840", str(y))
        s.sync()
    s.xdotool("mouseup", "1")
    s.ready()
    shot = s.screenshot("oneline_undocked_made_low")
    inked = dark_pixels(shot, FLOATING_LINE)
    if inked > 40:
        raise Failure(f"the undocked command window made one line high shows text ({inked} dark pixels) "
                      "where the empty line being typed belongs")
    s.click(840, (FLOATING_LINE[1] + FLOATING_LINE[3]) // 2)
    s.type_line("scalar sixth = 6")
    s.screenshot("oneline_undocked_after_command")
    with open(os.path.join(s.work, "check_oneline.prg"), "w") as f:
        f.write("text onenotes\nonenotes.append {first} {second} {third} {fourth} {fifth} {sixth}\n"
                "onenotes.save oneline_check.txt\n")
    s.type_line("run check_oneline.prg")
    words = written_words(s, "oneline_check.txt")
    if words != ["1", "2", "3", "4", "5", "6"]:
        raise Failure(f"the commands typed into the one-line command window made {words}, not 1 to 6")


# The undocked command window as F4 first places it: its lower edge, where
# that edge leaves it one line high, and its line's box (left, top, right,
# bottom) between the frame and the scroll bar.
FLOATING_BOTTOM, FLOATING_ONE_LINE = 121, 72
FLOATING_LINE = (676, 47, 1000, 68)


def dark_pixels(shot, box):
    """How many pixels of the box are dark, as text is."""
    width, height, rows, size = read_png_rgb(shot)
    return sum(1 for y in range(box[1], box[3]) for x in range(box[0], box[2])
               if sum(rows[y][x * size:x * size + 3]) < 300)


SYSTEM_SETUP = """rndseed 1
series x = nrnd
series z = nrnd
series y1 = 1 + x + nrnd
series y2 = 2 + z + 0.5*y1 + nrnd
system s1
s1.append y1 = c(1) + c(2)*x
s1.append y2 = c(3) + c(4)*z + c(5)*y1
"""
# The close box of the untitled equation's window, the first object window
# beside the workfile's, and a pixel of its title bar.
EQUATION_CLOSE_BOX, EQUATION_TITLE = (503, 101), (300, 101)


def estimate_while(s, name, act):
    """The long estimation typed as RUN, `act` done while it runs; returns
    once the estimation has ended, with screenshots of both moments."""
    done = os.path.join(s.work, "fiml_done.txt")
    if os.path.exists(done):
        os.remove(done)
    s.command_window()
    s.type("run long.prg")
    s.xdotool("key", "Return")
    s.sync()
    act()
    s.sync()
    if os.path.exists(done):
        raise Failure("the estimation ended before the close came: nothing was held")
    during = s.screenshot(f"{name}_during_estimation")
    deadline = time.monotonic() + 120
    while not os.path.exists(done):
        s.alive()
        if time.monotonic() > deadline:
            raise Failure("the estimation did not end")
        time.sleep(0.05)
    s.sync()
    return during


def closebox(s):
    """Under a window manager, during a long estimation (a system by FIML
    over 40,000 observations, which takes seconds): the close box of an
    untitled equation's window behind the one in front is clicked, and
    then the window manager is asked to close the Find dialog (as its
    close button does). Each is held while the estimation runs and carried
    out once it has ended: the equation's window asks its question, and
    Yes closes it; the Find dialog goes."""
    with open(os.path.join(s.work, "setup.prg"), "w") as f:
        f.write(SYSTEM_SETUP)
    with open(os.path.join(s.work, "long.prg"), "w") as f:
        f.write("s1.fiml\nshell touch fiml_done.txt\n")
    s.type_line("wfcreate u 40000")
    s.type_line("run setup.prg")
    s.type_line("ls y1 c x")
    s.type_line("show x")
    shown = s.screenshot("closebox_shown")
    during = estimate_while(s, "closebox", lambda: s.click(*EQUATION_CLOSE_BOX))
    question = s.window_over_main()
    s.screenshot("closebox_question")
    s.key("Return")
    s.wait_gone(question)
    s.ready()
    after = s.screenshot("closebox_after_estimation")
    title = [pixel(shot, EQUATION_TITLE) for shot in (shown, during, after)]
    if title[0] != title[1] or title[2] == title[0]:
        raise Failure(f"the title bar of the window closed during the estimation reads {title} "
                      "(shown, during, after): it did not stay until the end and then go")

    s.command_window()
    s.key("ctrl+f")
    s.window_titled("Find")
    estimate_while(s, "wmclose",
                   lambda: subprocess.run(["wmctrl", "-c", "Find"], env=s.env, timeout=30, check=True))
    s.ready()
    s.screenshot("wmclose_after_estimation")
    if s.visible("Find") is not None:
        raise Failure("the Find dialog closed by the window manager during the estimation is still up")


def pixel(shot, place):
    width, height, rows, size = read_png_rgb(shot)
    row = rows[place[1]]
    return tuple(row[place[0] * size:place[0] * size + 3])


def main():
    tamrix, program, work, artifacts, part = sys.argv[1:6]
    if shutil.which("Xvfb") is None or shutil.which("xdotool") is None or shutil.which("xwd") is None:
        print("Xvfb, xdotool or xwd is not installed")
        return SKIPPED
    if part == "closebox" and (shutil.which("openbox") is None or shutil.which("wmctrl") is None):
        print("openbox or wmctrl is not installed")
        return SKIPPED
    return run_session(tamrix, program, work, artifacts, {"valmap": valmap, "csv": csv, "store": store, "group": group,
                                                                "scripts": scripts, "held": held,
                                                                "tabdrop": tabdrop, "errline": errline, "oneline": oneline,
                                                                "closebox": closebox, "graphadds": graphadds}[part],
                       part == "closebox")


if __name__ == "__main__":
    sys.exit(main())
