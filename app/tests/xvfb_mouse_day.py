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
  and what was typed is estimated (its slope equals least squares').
Screenshots of the steps are kept as PNG files in the artifact folder.

usage: xvfb_mouse_day.py TAMRIX PROGRAM WORK_DIR ARTIFACT_DIR
Exit status 77 (skipped) when Xvfb or xdotool is missing."""

import os
import shutil
import subprocess
import sys
import time

from xvfb_server import start_xvfb
from xwd_pictures import PictureError, read_png_rgb, read_xwd, write_png

SKIPPED = 77


class Failure(Exception):
    pass


class Session:
    def __init__(self, tamrix, program, work, artifacts):
        self.work = work
        self.artifacts = artifacts
        self.server = None
        self.child = None
        self.shots = 0
        self.tamrix = tamrix
        self.program = program

    def start(self):
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(os.path.join(self.work, "config"))
        os.makedirs(os.path.join(self.work, "tmp"))
        os.makedirs(self.artifacts, exist_ok=True)
        shutil.copy(self.program, self.work)
        for name in ("windowed_day_check.prg", "windowed_day_sspace.prg"):
            shutil.copy(os.path.join(os.path.dirname(self.program), name), self.work)
        self.server, self.display = start_xvfb("1024x768x24")
        env = {k: v for k, v in os.environ.items() if k not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY")}
        env["LSAN_OPTIONS"] = "suppressions=" + os.path.join(os.path.dirname(self.program), "lsan_display.supp")
        env["ASAN_OPTIONS"] = "detect_leaks=0"
        env.update(DISPLAY=self.display, HOME=self.work, XDG_CONFIG_HOME=os.path.join(self.work, "config"),
                   XDG_DATA_HOME=os.path.join(self.work, "share"), TMPDIR=os.path.join(self.work, "tmp"))
        self.env = env
        self.log = open(os.path.join(self.work, "program_output.txt"), "wb")
        self.child = subprocess.Popen([self.tamrix, os.path.basename(self.program), self.work], cwd=self.work,
                                      env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.window_titled("Tamrix", 90)
        self.wait_idle(90)
        self.command_window_ready()

    def command_window_ready(self):
        """Types into the command window a line whose work shows outside the
        program, until one arrives whole: the day's first keys must not go
        to a frame still laying itself out, which on a loaded machine may
        look idle and yet give the keyboard to the command window only
        later. The day goes on from the empty line after it."""
        mark = os.path.join(self.work, "tmp", "command_window_ready")
        for _ in range(4):
            self.click(500, 33)
            self.xdotool("key", "ctrl+End")
            self.type_line(f'shell touch "{mark}"')
            deadline = time.time() + 15
            while time.time() < deadline and not os.path.exists(mark):
                time.sleep(0.2)
            if os.path.exists(mark):
                os.remove(mark)
                return
            # What arrived ran as a line of its own and was refused.
            self.screenshot("command_window_not_ready")
            self.key("Escape")
        raise Failure("no whole line reached the command window")

    def cpu_ticks(self):
        with open(f"/proc/{self.child.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    def runnable(self):
        """Whether a thread of the program is running, waiting for a
        processor or waiting for the disk: on a loaded machine a program that
        has not yet done what a key asked (or, starting, has not yet loaded
        what its window needs) uses little processor time only because it
        waits for one of them, and must not count as idle."""
        for task in os.listdir(f"/proc/{self.child.pid}/task"):
            try:
                with open(f"/proc/{self.child.pid}/task/{task}/stat") as f:
                    if f.read().rsplit(")", 1)[1].split()[0] in ("R", "D"):
                        return True
            except OSError:
                continue
        return False

    def wait_idle(self, timeout, interval=0.5):
        """Waits until the program has used almost no processor time and had
        no thread running or waiting to run for three intervals in a row, so
        that keys typed next reach a program that has finished what it was
        doing (a loaded machine can take many seconds)."""
        deadline = time.time() + timeout
        last = self.cpu_ticks()
        quiet = 0
        while time.time() < deadline and quiet < 3:
            time.sleep(interval)
            self.alive()
            now = self.cpu_ticks()
            quiet = quiet + 1 if now - last <= 2 and not self.runnable() else 0
            last = now
        time.sleep(interval)

    def stop(self):
        if self.child is not None and self.child.poll() is None:
            self.child.kill()
            self.child.wait(timeout=30)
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

    def settle(self):
        """After a click or a key: until the program has done what it made
        it do (a menu or dialog opened), rather than a fixed pause that a
        loaded machine outlasts and a quiet one waits out for nothing."""
        self.wait_idle(30, interval=0.1)

    def click(self, x, y, button=1, repeat=1):
        self.alive()
        self.xdotool("mousemove", str(x), str(y))
        self.xdotool("click", "--repeat", str(repeat), str(button))
        self.settle()

    def position(self, window):
        out = self.xdotool("getwindowgeometry", window)
        for line in out.splitlines():
            if "Position:" in line:
                x, y = line.split("Position:")[1].split("(")[0].strip().split(",")
                return int(x), int(y)
        raise Failure(f"no position of window {window}")

    def key(self, *keys):
        self.alive()
        self.xdotool("key", "--delay", "120", *keys)
        self.settle()

    def type_line(self, text):
        self.alive()
        self.xdotool("type", "--delay", "25", text)
        self.xdotool("key", "Return")
        # The command runs and may open windows before the focus comes back
        # to the command window; on a loaded machine that takes longer than
        # any fixed pause, so wait until the program is idle again.
        time.sleep(0.4)
        self.wait_idle(60, interval=0.2)

    def window_titled(self, title, timeout=20):
        """The X window of a dialog with this title (dialogs are top-level
        windows); fails when none comes up."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = self.xdotool("search", "--onlyvisible", "--name", f"^{title}$", check=False)
            if found:
                return found.split()[0]
            time.sleep(0.3)
        self.screenshot(f"missing_{title.replace(' ', '_')}")
        raise Failure(f"no window titled {title!r} came up")

    def wait_gone(self, window, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.xdotool("search", "--onlyvisible", "--name", ".", check=False).split().count(window) == 0:
                return
            time.sleep(0.3)
        raise Failure(f"window {window} stayed up")

    def wait_for_file(self, name, timeout=30):
        path = os.path.join(self.work, name)
        deadline = time.time() + timeout
        while not os.path.exists(path):
            if self.child.poll() is not None:
                raise Failure(f"the program ended with {self.child.returncode} before {name} was written")
            if time.time() > deadline:
                self.screenshot(f"missing_{name}")
                raise Failure(f"{name} was not written")
            time.sleep(0.3)
        time.sleep(0.3)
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

    def screenshot(self, name):
        """The screen as PNG: the root window, with each top-level window
        taken on its own and laid over it (without a compositing manager
        the root picture leaves dialogs and menus black)."""
        self.shots += 1
        xwd = os.path.join(self.work, "shot.xwd")
        subprocess.run(["xwd", "-root", "-silent", "-display", self.display, "-out", xwd], check=True, timeout=30)
        width, height, rows = read_xwd(xwd)
        rows = [bytearray(r) for r in rows]
        for window, left, top in self.top_windows():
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


def green_pixels(path):
    width, height, rows, size = read_png_rgb(path)
    n = 0
    for row in rows:
        for x in range(width):
            r, g, b = row[x * size], row[x * size + 1], row[x * size + 2]
            if g > 100 and r < 60 and b < 60:
                n += 1
    return n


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
    s.xdotool("type", "--delay", "20", "w = x*3")
    s.key("ctrl+Return")
    s.wait_gone(genr)
    s.click(500, 33)
    # A series edited in its own spreadsheet: Edit+/- on its strip, a
    # click on 1962's cell, the new value typed.
    s.type_line("series z = 0")
    s.type_line("show z")
    s.screenshot("series_sheet")
    s.click(531, 120)  # Edit+/-
    s.click(150, 183)  # 1962
    s.xdotool("type", "99")
    s.key("Return")
    s.screenshot("series_edited")
    s.click(500, 33)
    s.type_line("notes.append after series")
    s.type_line("y.line")
    s.type_line("notes.append after a graph")
    s.type_line("freeze(gl) y.line")
    s.type_line("notes.append after freeze")
    s.type_line("notes.save focus_kept.txt")
    check_text(s.wait_for_file("focus_kept.txt"), ["after series", "after a graph", "after freeze"])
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
    s.xdotool("key", "ctrl+a")
    s.xdotool("type", "#00a000")
    s.key("Tab")
    s.click(cx + 391, cy + 381)  # its OK
    s.wait_gone(chooser)
    s.click(left + 625, top + 146)  # the line width list
    s.click(left + 599, top + 196)  # 2.5 pt
    s.screenshot("graph_options_sheet")
    s.click(left + 601, top + 375)  # OK
    s.wait_gone(sheet)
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
    saved = s.wait_for_file("GL.png")
    if green_pixels(saved) < 200:
        raise Failure(f"{saved} does not draw the green line the sheet chose")

    # An equation: its Proc > Forecast... opens the dialog and forecasts.
    s.click(500, 33)
    s.type_line("equation eq1.ls y c x")
    s.type_line("show eq1")
    s.key("F5")
    s.key("alt+p")
    s.key("f")
    forecast = s.window_titled("Forecast")
    s.screenshot("forecast_dialog")
    s.key("Return")
    s.wait_gone(forecast)
    s.screenshot("forecast_evaluation")
    # View > Stability Diagnostics > Chow Breakpoint Test... asks its date.
    s.click(300, 450)
    s.key("alt+v", "s", "c")
    chow = s.window_titled("Chow Tests")
    s.xdotool("type", "--delay", "20", "1980")
    s.screenshot("chow_dialog")
    s.key("Return")
    s.wait_gone(chow)
    s.screenshot("chow_result")

    # What the dialogs made, against a least squares fit of our own.
    s.click(500, 33)
    s.type_line("run windowed_day_check.prg")
    with open(s.wait_for_file("day_done.txt"), encoding="latin-1") as f:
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
    s.click(500, 33)
    s.key("alt+t", "o")
    options = s.window_titled("General Options")
    s.screenshot("general_options_appearance")
    s.key("Escape")
    s.wait_gone(options)
    # The Window menu lists the open windows; Ctrl+Tab steps through them.
    s.key("alt+w")
    s.screenshot("window_menu")
    s.key("Escape")
    s.key("Escape")
    s.key("ctrl+Tab")
    s.key("ctrl+Tab")
    s.screenshot("ctrl_tab")
    # The command window's edge dragged down: the windows under it move
    # below it; dragged back up, the line being typed stays in view.
    s.click(500, 33)
    edge = 50  # under the 30 pixels of the command window's first start
    for drag in ((edge, edge + 200), (edge + 200, edge + 30)):
        s.xdotool("mousemove", "500", str(drag[0]))
        s.xdotool("mousedown", "1")
        for step in range(1, 11):
            s.xdotool("mousemove", "500", str(drag[0] + (drag[1] - drag[0]) * step // 10))
            time.sleep(0.05)
        s.xdotool("mouseup", "1")
        time.sleep(0.8)
        s.screenshot("command_taller" if drag[1] > drag[0] else "command_lower")

    # New Object > SSpace, named SS1: its window opens on the specification
    # with the keys in it; the typed signal is estimated.
    s.click(500, 33)
    s.key("alt+o")
    s.key("n")
    new = s.window_titled("New Object")
    s.xdotool("type", "--delay", "20", "ss")
    s.key("Tab")
    s.key("ctrl+a")
    s.xdotool("type", "--delay", "20", "ss1")
    s.screenshot("new_object_sspace")
    s.key("Return")
    s.wait_gone(new)
    # A constant level as the state: with it diffuse, the slope is that of
    # least squares.
    s.xdotool("type", "--delay", "25", "@signal y = sv1 + c(2)*x + [var = exp(c(3))]")
    s.key("Return")
    s.xdotool("type", "--delay", "25", "@state sv1 = sv1(-1)")
    s.screenshot("sspace_specification")
    s.click(500, 33)
    s.key("ctrl+End")  # the prompt, under the lines the taller window shows
    s.type_line("ss1.ml")
    s.screenshot("sspace_estimated")
    s.type_line("run windowed_day_sspace.prg")
    with open(s.wait_for_file("sspace_done.txt"), encoding="latin-1") as f:
        words = f.read().split()
    slope = least_squares()[1]
    if words[:1] != ["sspace"] or abs(float(words[1]) - slope) > 1e-6 * abs(slope):
        raise Failure(f"sspace_done.txt holds {words}, least squares gives the slope {slope}")


def main():
    tamrix, program, work, artifacts = sys.argv[1:5]
    if shutil.which("Xvfb") is None or shutil.which("xdotool") is None or shutil.which("xwd") is None:
        print("Xvfb, xdotool or xwd is not installed")
        return SKIPPED
    s = Session(tamrix, program, work, artifacts)
    try:
        s.start()
        day(s)
        print(f"{s.shots} screenshots in {artifacts}")
        return 0
    except (Failure, PictureError) as failure:
        print(failure)
        try:
            s.screenshot("failure")
        except Exception:  # the picture is a help, not the verdict
            pass
        return 1
    finally:
        s.stop()


if __name__ == "__main__":
    sys.exit(main())
