#!/usr/bin/env python3
"""A day's work at the keyboard and the mouse under a real X server: Xvfb
runs the built program without -b, and xdotool types into it as a user does.

What it shows:
- typed commands keep the keyboard focus in the command window, whatever
  window they open (a new workfile, series, a graph, a frozen graph, an
  equation): the lines typed after them reach the command window, which a
  text object they fill and save proves;
- the graph window's Proc items open their dialogs: Options opens the
  "Graph Options" sheet, and "Save graph to disk" the save dialog, whose
  PNG is written with the graph's pixels;
- Generate Series is finished by Ctrl+Return; a series is edited in its
  own spreadsheet (Edit+/- on its strip);
- the equation's Proc > Forecast... opens the "Forecast" dialog and its
  forecast series is made; View > Stability Diagnostics > Chow Breakpoint
  Test... asks for the date in "Chow Tests";
- Options > General Options... opens the "General Options" sheet;
- the Window menu lists the open windows and Ctrl+Tab steps through them;
  the command window made taller by its edge pushes the windows below it;
- New Object > SSpace opens the state space's specification for typing,
  and what was typed is estimated (its slope equals least squares');
- Quick > Estimate VAR... beside an untitled equation asks no question and
  opens its sheet on the VAR's defaults; OK with the endogenous variables
  fits the VAR of lags 1 to 2, whose Impulse button asks in its sheet and
  draws the graphs with their standard-error bands;
- a histogram that a sample cannot draw says so in its pane: the next line
  typed reaches the command window;
- Window > Close All Objects asks about the untitled objects and closes
  the object windows; the workfile and its window stay.
Screenshots of the steps are kept as PNG files in the artifact folder.

usage: xvfb_mouse_day.py TAMRIX PROGRAM WORK_DIR ARTIFACT_DIR
Exit status 77 (skipped) when Xvfb or xdotool is missing."""

import os
import shutil
import subprocess
import sys
import time

from x_round_trip import RoundTripError, XRoundTrip
from xvfb_server import program_environment, start_xvfb
from xwd_pictures import PictureError, read_png_rgb, read_xwd, write_png

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "automation"))
import tamrix_client  # noqa: E402

SKIPPED = 77
BUSY = "Tamrix is currently busy."


class Failure(Exception):
    pass


class Session:
    """The program under a fresh X server, and three ways of knowing what it
    has done, none of them a pause: a ping through the X server (it has
    read every key and click sent before), the server's notices of windows
    mapped and unmapped, and its Application, which refuses calls as busy
    while a command works or a dialog it opened waits."""

    def __init__(self, tamrix, program, work, artifacts, window_manager=False):
        self.window_manager = window_manager
        self.manager = None
        self.work = work
        self.artifacts = artifacts
        self.server = None
        self.child = None
        self.link = None
        self.app = None
        self.main = None
        self.shots = 0
        self.tamrix = tamrix
        self.program = program

    def start(self):
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(os.path.join(self.work, "config"))
        os.makedirs(os.path.join(self.work, "tmp"))
        os.makedirs(os.path.join(self.work, "run"), mode=0o700)
        os.makedirs(self.artifacts, exist_ok=True)
        shutil.copy(self.program, self.work)
        for name in ("windowed_day_check.prg", "windowed_day_sspace.prg"):
            shutil.copy(os.path.join(os.path.dirname(self.program), name), self.work)
        self.server, self.display = start_xvfb("1024x768x24")
        if self.window_manager:
            self.start_window_manager()
        # Connected before the program, so that no window of it goes unheard.
        self.link = XRoundTrip(self.display)
        env = program_environment(
            self.display, self.work, ASAN_OPTIONS="detect_leaks=0", XDG_RUNTIME_DIR=os.path.join(self.work, "run"),
            LSAN_OPTIONS="suppressions=" + os.path.join(os.path.dirname(self.program), "lsan_display.supp"))
        self.env = env
        self.log = open(os.path.join(self.work, "program_output.txt"), "wb")
        self.child = subprocess.Popen([self.tamrix, os.path.basename(self.program), self.work], cwd=self.work,
                                      env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.main = self.main_frame(90)
        # The client finds the program's socket where the program put it.
        os.environ.update(XDG_RUNTIME_DIR=env["XDG_RUNTIME_DIR"], TMPDIR=env["TMPDIR"])
        try:
            self.app = tamrix_client.attach(self.child.pid, wait_seconds=90)
        except LookupError as missing:
            self.alive()
            raise Failure(str(missing))
        self.ready(90)
        self.command_window_ready()

    def start_window_manager(self):
        """Openbox managing the screen, as a desktop's window manager does
        (it reparents the program's windows and sends their closes), but
        drawing no frames, so that places on the screen stay those of a
        screen without one. Ready once it owns the screen's selection."""
        config = os.path.join(self.work, "openbox.xml")
        with open(config, "w") as f:
            f.write('<?xml version="1.0"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc">\n'
                    '<applications><application class="*"><decor>no</decor></application></applications>\n'
                    '</openbox_config>\n')
        env = dict(os.environ, DISPLAY=self.display, HOME=self.work)
        self.manager = subprocess.Popen(["openbox", "--config-file", config], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            owner = subprocess.run(["xprop", "-display", self.display, "-root", "_NET_SUPPORTING_WM_CHECK"],
                                   capture_output=True, text=True, timeout=30).stdout
            if "window id" in owner:
                return
            if self.manager.poll() is not None:
                raise Failure("openbox did not start")
            time.sleep(0.05)
        raise Failure("openbox did not take the screen")

    def main_frame(self, timeout):
        """The main window: titled as the splash over it, which is not a
        window to ping (it goes)."""
        deadline = time.monotonic() + timeout
        while True:
            heard = self.link.changes
            for window in self.xdotool("search", "--onlyvisible", "--name", "^Tamrix$", check=False).split():
                kind = subprocess.run(["xprop", "-display", self.display, "-id", window, "_NET_WM_WINDOW_TYPE"],
                                      capture_output=True, text=True, timeout=30).stdout
                if "_NET_WM_WINDOW_TYPE_SPLASH" not in kind:
                    return int(window)
            self.alive()
            if not self.link.wait_change(heard, deadline - time.monotonic()):
                self.screenshot("missing_main_window")
                raise Failure("the main window did not come up")

    def command_window_ready(self):
        """Types into the command window a line whose work shows outside the
        program, until one arrives whole: the day's first keys must not go
        to a frame still laying itself out, which may be idle and yet give
        the keyboard to the command window only later. The day goes on from
        the empty line after it."""
        mark = os.path.join(self.work, "tmp", "command_window_ready")
        for _ in range(4):
            self.click(500, 33)
            self.key("ctrl+End")
            # SHELL waits for what it starts: once the program is idle the
            # file is there, or the line did not arrive whole.
            self.type_line(f'shell touch "{mark}"')
            if os.path.exists(mark):
                os.remove(mark)
                return
            # What arrived ran as a line of its own and was refused.
            self.screenshot("command_window_not_ready")
            self.key("Escape")
        raise Failure("no whole line reached the command window")

    def sync(self, timeout=60):
        """Returns once the program has read every key, click and move sent
        before, and the server has carried out what it drew, mapped and
        unmapped meanwhile."""
        self.alive()
        try:
            self.link.trip(self.main, timeout)
        except RoundTripError as error:
            self.alive()
            raise Failure(str(error))

    def ready(self, timeout=120):
        """Returns once the program has handled what was sent and is at no
        work: no command runs and no dialog of its waits. Its Application
        answers a call only then and refuses it as busy otherwise (Show does
        nothing to a window already shown). Two answers in a row: what the
        work queued for its end (the focus given back to the command
        window) was queued before the second call came."""
        deadline = time.monotonic() + timeout
        self.sync(timeout)
        pause, answers = 0.005, 0
        while answers < 2:
            # A command that never ends holds the answer back: the call's
            # wait ends with the deadline too.
            self.app.link.sock.settimeout(max(deadline - time.monotonic(), 0.001))
            try:
                self.app.show()
                answers += 1
                continue
            except tamrix_client.CallFailed as refused:
                if refused.description != BUSY:
                    raise Failure(f"the program's Application refused Show: {refused}")
            except TimeoutError:
                self.alive()
                self.screenshot("still_busy")
                raise Failure(f"the program did not come back to its events in {timeout} s")
            except (OSError, ConnectionError) as error:
                self.alive()
                raise Failure(f"the program's Application is gone: {error}")
            answers = 0
            self.alive()
            if time.monotonic() > deadline:
                self.screenshot("still_busy")
                raise Failure(f"the program stayed busy for {timeout} s")
            # A refusal comes at once: the next call waits a little longer
            # each time, so that a long command is not flooded with calls.
            time.sleep(pause)
            pause = min(2 * pause, 0.1)
        self.sync()

    def stop(self):
        if self.app is not None:
            try:
                self.app.close()
            except OSError:
                pass
        if self.child is not None and self.child.poll() is None:
            self.child.kill()
            self.child.wait(timeout=30)
        if self.manager is not None and self.manager.poll() is None:
            self.manager.terminate()
            self.manager.wait(timeout=10)
        if self.link is not None:
            self.link.close()
        if self.server is not None:
            self.server.terminate()
            self.server.wait(timeout=10)

    def xdotool(self, *args, check=True):
        done = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=60)
        if check and done.returncode != 0:
            raise Failure(f"xdotool {' '.join(args)}: {done.stderr}")
        return done.stdout.strip()

    def alive(self):
        if self.child.poll() is not None:
            raise Failure(f"the program ended with {self.child.returncode}")

    def click(self, x, y, button=1, repeat=1):
        self.alive()
        self.xdotool("mousemove", str(x), str(y))
        # xdotool waits 100 ms after each click unless told otherwise.
        self.xdotool("click", "--delay", "1", "--repeat", str(repeat), str(button))
        self.sync()

    def command_window(self):
        """A click into the command window, once the program is at no work
        (a click while it works is dropped)."""
        self.ready()
        self.click(500, 33)

    def position(self, window):
        out = self.xdotool("getwindowgeometry", window)
        for line in out.splitlines():
            if "Position:" in line:
                x, y = line.split("Position:")[1].split("(")[0].strip().split(",")
                return int(x), int(y)
        raise Failure(f"no position of window {window}")

    def key(self, *keys):
        """Each key in turn, the next once the program has read the one
        before (a menu it opened takes the next)."""
        for key in keys:
            self.alive()
            self.xdotool("key", key)
            self.sync()

    def type(self, text):
        self.alive()
        self.xdotool("type", "--delay", "0", text)

    def type_line(self, text):
        """A line typed into the command window and run: returns once the
        command is done and the focus back where it leaves it."""
        self.type(text)
        self.xdotool("key", "Return")
        self.ready()

    def visible(self, title):
        found = self.xdotool("search", "--onlyvisible", "--name", f"^{title}$", check=False)
        return found.split()[0] if found else None

    def window_titled(self, title, timeout=20):
        """The X window of a dialog with this title (dialogs are top-level
        windows); fails when none comes up. Looks once the program has read
        what was sent, and again each time a window is mapped. The program
        gives a dialog the keyboard when it hears it mapped, which may be
        after the round trip before the look: one more follows."""
        deadline = time.monotonic() + timeout
        while True:
            heard = self.link.changes
            self.sync()
            found = self.visible(title)
            if found:
                self.sync()
                return found
            self.alive()
            if not self.link.wait_change(heard, deadline - time.monotonic()):
                self.screenshot(f"missing_{title.replace(' ', '_')}")
                raise Failure(f"no window titled {title!r} came up")

    def wait_gone(self, window, timeout=20):
        deadline = time.monotonic() + timeout
        while True:
            heard = self.link.changes
            self.sync()
            if self.xdotool("search", "--onlyvisible", "--name", ".", check=False).split().count(window) == 0:
                return
            if not self.link.wait_change(heard, deadline - time.monotonic()):
                raise Failure(f"window {window} stayed up")

    def window_over_main(self, timeout=20):
        """The X window of the box that comes up over the main window when
        its title is the main window's own (a message): the topmost of two
        mapped top-level windows."""
        deadline = time.monotonic() + timeout
        while True:
            heard = self.link.changes
            self.sync()
            tops = self.top_windows()
            if len(tops) > 1:
                self.sync()
                return tops[0][0]
            self.alive()
            if not self.link.wait_change(heard, deadline - time.monotonic()):
                self.screenshot("missing_message")
                raise Failure("no box came up over the main window")

    def picture_showing(self, name, colour, least, timeout=20):
        """A screenshot with at least so many pixels of the colour: graphs
        are drawn by a thread of their own after the command that shows them
        is done, so the screen is looked at again, after a round trip, until
        they are there."""
        deadline = time.monotonic() + timeout
        while True:
            shot = self.screenshot(name)
            if pixels_of(shot, colour) >= least:
                return shot
            self.alive()
            if time.monotonic() > deadline:
                raise Failure(f"{shot} shows fewer than {least} {colour} pixels after {timeout} s")
            self.sync()

    def written(self, name):
        """The file a command wrote: once the program is at no work, that
        command has written and closed it."""
        self.ready()
        path = os.path.join(self.work, name)
        if not os.path.exists(path):
            self.screenshot(f"missing_{name}")
            raise Failure(f"{name} was not written")
        return path

    def top_windows(self):
        """(id, x, y) of the mapped top-level windows but the root's first
        child, bottom to top (dialogs and menus over the main window)."""
        tree = subprocess.run(["xwininfo", "-root", "-children", "-display", self.display], capture_output=True,
                              text=True, timeout=30).stdout
        found = []
        for line in tree.splitlines():
            parts = line.split()
            if not parts or not parts[0].startswith("0x") or "+" not in parts[-1]:
                continue
            corner = parts[-1].lstrip("+").split("+")
            info = subprocess.run(["xwininfo", "-id", parts[0], "-display", self.display], capture_output=True,
                                  text=True, timeout=30).stdout
            if "IsViewable" not in info or "Width: 1\n" in info:
                continue
            found.append((parts[0], int(corner[0]), int(corner[1])))
        return list(reversed(found))

    def client_of(self, frame, left, top):
        """The window a window manager's frame holds, with its place on the
        screen; the frame itself when it holds none."""
        tree = subprocess.run(["xwininfo", "-children", "-id", frame, "-display", self.display],
                              capture_output=True, text=True, timeout=30).stdout
        for line in tree.splitlines():
            parts = line.split()
            if parts and parts[0].startswith("0x") and "+" in parts[-1]:
                corner = parts[-1].lstrip("+").split("+")  # on the screen
                return parts[0], int(corner[0]), int(corner[1])
        return frame, left, top

    def screenshot(self, name):
        """The screen as PNG: the root window, with each top-level window
        taken on its own and laid over it (without a compositing manager
        the root picture leaves dialogs and menus black). Taken once the
        program has drawn what it was last asked to: a second ping follows
        the paint the first one's turn left queued."""
        self.shots += 1
        if self.main is not None and self.child.poll() is None:
            try:
                self.link.trip(self.main, timeout=5)
                self.link.trip(self.main, timeout=5)
            except RoundTripError:
                pass
        xwd = os.path.join(self.work, "shot.xwd")
        # A window that goes while xwd reads the screen's windows fails it
        # (BadWindow): it reads them again.
        for attempt in range(3):
            taken = subprocess.run(["xwd", "-root", "-silent", "-display", self.display, "-out", xwd],
                                   capture_output=True, timeout=30)
            if taken.returncode == 0:
                break
            if attempt == 2:
                raise Failure(f"xwd could not read the screen: {taken.stderr.decode(errors='replace')}")
            self.sync()
        width, height, rows = read_xwd(xwd)
        rows = [bytearray(r) for r in rows]
        for window, left, top in self.top_windows():
            if self.window_manager:
                # The manager's frame pictures its client black: the
                # client's own picture, at its place.
                window, left, top = self.client_of(window, left, top)
            part = os.path.join(self.work, "part.xwd")
            if subprocess.run(["xwd", "-id", window, "-silent", "-display", self.display, "-out", part],
                              timeout=30).returncode != 0:
                continue
            w, h, part_rows = read_xwd(part)
            for y in range(h):
                if 0 <= top + y < height and left < width:
                    x0, x1 = max(left, 0), min(left + w, width)
                    rows[top + y][3 * x0:3 * x1] = part_rows[y][3 * (x0 - left):3 * (x1 - left)]
        path = os.path.join(self.artifacts, f"day_{self.shots:02d}_{name}.png")
        write_png(path, width, height, [bytes(r) for r in rows])
        return path


def check_text(path, wanted):
    with open(path, encoding="latin-1") as f:
        text = f.read()
    for line in wanted:
        if line not in text:
            raise Failure(f"{os.path.basename(path)} holds {text!r}, without {line!r}")


COLOURS = {
    "green": lambda r, g, b: g > 100 and r < 60 and b < 60,  # a line set green in the graph options
    "red": lambda r, g, b: r > 150 and g < 80 and b < 80,  # the standard-error bands
    "shade": lambda r, g, b: abs(r - 0xEA) <= 1 and r == g == b,  # a shade of the default light grey
}


def pixels_of(path, colour):
    """The picture's pixels of one of the COLOURS."""
    width, height, rows, size = read_png_rgb(path)
    wanted = COLOURS[colour]
    return sum(1 for row in rows for x in range(width)
               if wanted(row[x * size], row[x * size + 1], row[x * size + 2]))


def least_squares():
    """Intercept and slope of y = 2 + 0.5 x + sin(x) on a constant and x,
    x = 1 ... 40."""
    import math
    xs = [float(t) for t in range(1, 41)]
    ys = [2 + 0.5 * x + math.sin(x) for x in xs]
    n = len(xs)
    mx, my = sum(xs) / n, sum(ys) / n
    b = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)
    return my - b * mx, b


def in_sample_rmse():
    """The root mean squared error of the least squares fit of
    y = 2 + 0.5 x + sin(x) on a constant and x, x = 1 ... 40: the static and
    the dynamic forecast of that equation over its own sample."""
    import math
    xs = [float(t) for t in range(1, 41)]
    ys = [2 + 0.5 * x + math.sin(x) for x in xs]
    n = len(xs)
    mx, my = sum(xs) / n, sum(ys) / n
    b = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)
    a = my - b * mx
    return math.sqrt(sum((y - a - b * x) ** 2 for x, y in zip(xs, ys)) / n)


def day(s):
    # A new workfile and series by command, from the empty line the start
    # left: each line after a command that opens or changes a window still
    # reaches the command window.
    s.type_line("wfcreate(wf=day) a 1961 2000")
    s.type_line("text notes")
    s.type_line("series x = @trend + 1")
    s.type_line("series y = 2 + 0.5*x + @sin(x)")
    # Quick > Generate Series... finished from the keyboard: Ctrl+Return in
    # its equation box presses OK.
    s.key("alt+q")
    s.key("g")
    genr = s.window_titled("Generate Series by Equation")
    s.type("w = x*3")
    s.key("ctrl+Return")
    s.wait_gone(genr)
    s.command_window()
    # A series edited in its own spreadsheet: Edit+/- on its strip, a
    # click on 1962's cell, the new value typed.
    s.type_line("series z = 0")
    s.type_line("show z")
    s.screenshot("series_sheet")
    s.click(531, 120)  # Edit+/-
    s.click(150, 183)  # 1962
    s.type("99")
    s.key("Return")
    s.ready()
    s.screenshot("series_edited")
    s.command_window()
    s.type_line("notes.append after series")
    s.type_line("y.line")
    s.type_line("notes.append after a graph")
    s.type_line("freeze(gl) y.line")
    s.type_line("notes.append after freeze")
    s.type_line("notes.save focus_kept.txt")
    check_text(s.written("focus_kept.txt"), ["after series", "after a graph", "after freeze"])
    s.screenshot("graphs_by_command")

    # The frozen graph brought up: F5 gives it the keys, its Proc menu opens
    # the options sheet, where the first line becomes green and 2.5 pt wide
    # by mouse; OK.
    s.type_line("show gl")
    s.key("F5")
    s.key("alt+p")
    s.screenshot("graph_proc_menu")
    s.key("o")
    sheet = s.window_titled("Graph Options")
    left, top = s.position(sheet)
    s.click(left + 617, top + 94)  # the line colour
    chooser = s.window_titled("Select Color")
    cx, cy = s.position(chooser)
    s.click(cx + 419, cy + 346, repeat=3)  # its HTML field
    s.key("ctrl+a")
    s.type("#00a000")
    s.key("Tab")
    s.click(cx + 391, cy + 381)  # its OK
    s.wait_gone(chooser)
    s.click(left + 625, top + 146)  # the line width list
    s.click(left + 599, top + 196)  # 2.5 pt
    s.screenshot("graph_options_sheet")
    s.click(left + 601, top + 375)  # OK
    s.wait_gone(sheet)
    s.ready()
    s.screenshot("graph_edited")

    # The right button offers the Proc menu; its last item saves the graph
    # as a file: PNG chosen in the save dialog.
    s.click(400, 300, button=3)
    s.screenshot("graph_right_click")
    s.key("s")
    save = s.window_titled("Graphics File Save")
    left, top = s.position(save)
    s.click(left + 254, top + 21)  # the file type list
    s.key("End", "Return")
    s.screenshot("graph_save_dialog")
    s.key("Return")
    s.wait_gone(save)
    saved = s.written("GL.png")
    if pixels_of(saved, "green") < 200:
        raise Failure(f"{saved} does not draw the green line the sheet chose")

    # An equation: its Proc > Forecast... opens the dialog and forecasts.
    s.command_window()
    s.type_line("equation eq1.ls y c x")
    s.type_line("show eq1")
    s.key("F5")
    s.key("alt+p")
    s.key("f")
    forecast = s.window_titled("Forecast")
    s.screenshot("forecast_dialog")
    s.key("Return")
    s.wait_gone(forecast)
    s.ready()
    s.screenshot("forecast_evaluation")
    # View > Stability Diagnostics > Chow Breakpoint Test... asks its date.
    s.click(300, 450)
    s.key("alt+v", "s", "c")
    chow = s.window_titled("Chow Tests")
    s.type("1980")
    s.screenshot("chow_dialog")
    s.key("Return")
    s.wait_gone(chow)
    s.ready()
    s.screenshot("chow_result")

    # What the dialogs made, against a least squares fit of our own.
    s.command_window()
    s.type_line("run windowed_day_check.prg")
    with open(s.written("day_done.txt"), encoding="latin-1") as f:
        words = f.read().split()
    if words[:2] != ["forecast", "40"] or words[2] != "rmse" or words[4:8] != ["z1962", "99", "w1962", "6"]:
        raise Failure(f"day_done.txt holds {words}")
    expected = in_sample_rmse()
    if abs(float(words[3]) - expected) > 1e-6 * expected:
        raise Failure(f"the forecast's RMSE is {words[3]}, least squares gives {expected}")
    s.screenshot("day_done")

    # Options > General Options... opens on its Appearance page, whose labels
    # show one "&" each (the picture is kept for people to look at); Esc
    # closes the sheet.
    s.command_window()
    s.key("alt+t", "o")
    options = s.window_titled("General Options")
    s.screenshot("general_options_appearance")
    s.key("Escape")
    s.wait_gone(options)
    # The Window menu lists the open windows; Ctrl+Tab steps through them.
    # Without a window manager nobody gives the main window back the
    # keyboard when a dialog closes: its keys then reach the command window
    # as typed letters, and a menu's Alt key is no shortcut. A click gives
    # it back, as at every other Alt key of the day.
    s.command_window()
    before = {window for window, _, _ in s.top_windows()}
    s.key("alt+w")
    s.screenshot("window_menu")
    if not {window for window, _, _ in s.top_windows()} - before:
        raise Failure("alt+w opened no Window menu")
    s.key("Escape")
    s.key("Escape")
    s.key("ctrl+Tab")
    s.key("ctrl+Tab")
    s.screenshot("ctrl_tab")
    # The command window's edge dragged down: the windows under it move
    # below it; dragged back up, the line being typed stays in view.
    s.command_window()
    edge = 50  # under the 30 pixels of the command window's first start
    for drag in ((edge, edge + 200), (edge + 200, edge + 30)):
        s.xdotool("mousemove", "500", str(drag[0]))
        s.xdotool("mousedown", "1")
        s.sync()
        for step in range(1, 11):
            s.xdotool("mousemove", "500", str(drag[0] + (drag[1] - drag[0]) * step // 10))
            s.sync()
        s.xdotool("mouseup", "1")
        s.ready()
        s.screenshot("command_taller" if drag[1] > drag[0] else "command_lower")

    # New Object > SSpace, named SS1: its window opens on the specification
    # with the keys in it; the typed signal is estimated.
    s.command_window()
    s.key("alt+o")
    s.key("n")
    new = s.window_titled("New Object")
    s.type("ss")
    s.key("Tab")
    s.key("ctrl+a")
    s.type("ss1")
    s.screenshot("new_object_sspace")
    s.key("Return")
    s.wait_gone(new)
    s.ready()
    # A constant level as the state: with it diffuse, the slope is that of
    # least squares.
    s.type("@signal y = sv1 + c(2)*x + [var = exp(c(3))]")
    s.key("Return")
    s.type("@state sv1 = sv1(-1)")
    s.screenshot("sspace_specification")
    s.command_window()
    s.key("ctrl+End")  # the prompt, under the lines the taller window shows
    s.type_line("ss1.ml")
    s.screenshot("sspace_estimated")
    s.type_line("run windowed_day_sspace.prg")
    with open(s.written("sspace_done.txt"), encoding="latin-1") as f:
        words = f.read().split()
    slope = least_squares()[1]
    if words[:1] != ["sspace"] or abs(float(words[1]) - slope) > 1e-6 * abs(slope):
        raise Failure(f"sspace_done.txt holds {words}, least squares gives the slope {slope}")

    # Quick > Estimate VAR... beside an untitled equation: no question (a VAR
    # does not take the equation's place), the sheet on the VAR's defaults.
    s.command_window()
    s.key("ctrl+End")  # the prompt, under the lines the window shows
    s.type_line("ls y c x")
    s.type_line("rndseed 7")
    s.type_line("series u = nrnd")
    s.key("alt+q", "v")
    sheet = s.window_titled("VAR Specification")
    if s.visible("Delete Untitled"):
        raise Failure("a VAR asked to delete the untitled equation")
    s.screenshot("var_specification")
    s.key("alt+e")  # the endogenous variables' field
    s.type("y u")
    s.key("Return")
    s.wait_gone(sheet)
    s.ready()
    s.screenshot("var_estimated")
    # Its Impulse button asks, then draws graphs with bands.
    s.click(685, 199)  # Impulse
    impulse = s.window_titled("Impulse Responses")
    s.screenshot("impulse_sheet")
    s.key("Return")
    s.wait_gone(impulse)
    s.ready()
    # The graphs with their standard-error bands.
    s.picture_showing("impulse_graphs", "red", 200)

    # A sample the histogram cannot be drawn over says so in the pane; the
    # next line reaches the command window.
    s.command_window()
    s.key("ctrl+End")  # the prompt, under the lines the window shows
    s.type_line("show x")
    s.type_line("x.hist")
    s.type_line("smpl 1961 1961")
    s.screenshot("histogram_of_one_observation")
    s.type_line("smpl @all")
    s.type_line("scalar kept = @obssmpl")
    s.type_line("notes.append sample {kept}")
    s.type_line("notes.save sample_back.txt")
    check_text(s.written("sample_back.txt"), ["sample 40"])

    # Window > Close All Objects: Yes for each untitled object, and the
    # workfile stays with its window.
    s.command_window()
    s.key("ctrl+End")  # the prompt, under the lines the window shows
    s.key("alt+w", "o")
    for _ in range(4):
        question = s.visible("Delete Untitled")
        if question is None:
            break
        s.screenshot("close_all_objects_question")
        s.key("Return")
        s.wait_gone(question)
    s.ready()
    s.screenshot("close_all_objects")
    # The workfile is still open: its text object saves.
    s.command_window()
    s.key("ctrl+End")  # the prompt, under the lines the window shows
    s.type_line("notes.save after_close_all.txt")
    check_text(s.written("after_close_all.txt"), ["sample 40"])

    # File > Open > Foreign Data as Workfile on a text file with a year
    # column, the wizard finished on its first page: no import dialog
    # follows, a word says that the years become a frequency, and the
    # workfile opens dated.
    with open(os.path.join(s.work, "yearly.csv"), "w") as f:
        f.write("year,gdp,cons\n")
        for year in range(1990, 2001):
            f.write(f"{year},{2 * year},{3 * year}\n")
    s.command_window()
    s.key("alt+f", "o", "f")
    opening = s.window_titled("Open")
    s.type("yearly.csv")
    s.key("Return")
    s.wait_gone(opening)
    wizard = s.window_titled("Text Read - Step 1 of 3")
    s.screenshot("import_wizard")
    s.key("Return")  # Finish
    s.wait_gone(wizard)
    word = s.window_over_main()
    s.screenshot("import_dates_word")
    s.key("Return")
    s.wait_gone(word)
    s.ready()
    s.screenshot("foreign_workfile")
    s.command_window()
    s.key("ctrl+End")  # the prompt, under the lines the window shows
    s.type_line("scalar first = @dtoo(\"1990\")")
    s.type_line("scalar count = @obsrange")
    s.type_line("text yearly_notes")
    s.type_line("yearly_notes.append first {first} of {count}")
    s.type_line("yearly_notes.save yearly_check.txt")
    check_text(s.written("yearly_check.txt"), ["first 1 of 11"])


def run_session(tamrix, program, work, artifacts, steps, window_manager=False):
    """Starts the program under the session (with a window manager when
    asked), takes the steps, and ends it: 0 when every step held, 1 with the
    failure and a last screenshot."""
    s = Session(tamrix, program, work, artifacts, window_manager)
    try:
        s.start()
        steps(s)
        print(f"{s.shots} screenshots in {artifacts}")
        return 0
    except (Failure, PictureError, RoundTripError) as failure:
        print(failure)
        try:
            s.screenshot("failure")
        except Exception:  # the picture is a help, not the verdict
            pass
        return 1
    finally:
        s.stop()


def main():
    tamrix, program, work, artifacts = sys.argv[1:5]
    if shutil.which("Xvfb") is None or shutil.which("xdotool") is None or shutil.which("xwd") is None:
        print("Xvfb, xdotool or xwd is not installed")
        return SKIPPED
    return run_session(tamrix, program, work, artifacts, day)


if __name__ == "__main__":
    sys.exit(main())
