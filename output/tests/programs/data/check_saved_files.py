#!/usr/bin/env python3
"""Reads back the files that saved_files_read_back.prg saves, as other
programs read them, and compares what they find with the cells the program
set, written below by hand: pandas reads the CSV and text files (in UTF-8
where they are UTF-8, else in Windows-1252), Python's HTML parser the HTML
files, and unrtf's HTML rendering of the RTF files (read by the same parser);
where LibreOffice is installed, its word processor converts the RTF and HTML
files to text as well (it is not one of the suite's packages: without it
that reading is skipped with a line saying so on standard output).

Run in the folder the program saved into. Exit status 1, with one line for
each difference, when any is found.

usage: check_saved_files.py
"""

import html.parser
import math
import os
import shutil
import subprocess
import sys
import tempfile

import pandas

TITLE = 'Résultats – 日本'
MIXED = 'Ünïcødé – 日本'

# The cells of table T as the display shows them (SAVE's default, -f) and at
# full precision (f): None marks a number, checked by its value.
SHOWN = [
    [TITLE, '', ''],
    ['label', 'value', 'note'],
    [MIXED, '3.14', 'café'],
    ['wide', None, 'a, b'],
    ['tiny', '1.000E-300', 'say "hi"'],
    ['missing', 'NA', ''],
    ['share', '12.3%', ''],
    ['thousands', '1,234,567.89', ''],
]
SHOWN_VALUES = {(3, 1): -1e300}
FULL = [row[:] for row in SHOWN]
FULL[2][1] = '3.14159'
FULL[4][1] = None
FULL[6][1] = '0.123'
FULL[7][1] = '1234567.891'
FULL_VALUES = {(3, 1): -1e300, (4, 1): 1e-300}

failures = []


def fail(text):
    failures.append(text)


def decoded(path):
    """The file's text and its encoding: UTF-8 where it is UTF-8 throughout,
    Windows-1252 otherwise, as the program writes them."""
    data = open(path, 'rb').read()
    try:
        return data.decode('utf-8'), 'utf-8'
    except UnicodeDecodeError:
        return data.decode('cp1252'), 'cp1252'


def grid(path, sep):
    """The cells of a CSV or tab-delimited file as pandas reads them: every
    row as texts, empty cells as empty texts."""
    _, encoding = decoded(path)
    frame = pandas.read_csv(path, sep=sep, header=None, dtype=str, keep_default_na=False,
                            encoding=encoding, quotechar='"' if sep == ',' else '\0')
    return [list(row) for row in frame.itertuples(index=False)]


def same_cells(what, got, want, values):
    if len(got) < len(want):
        fail('%s: %d rows, not %d' % (what, len(got), len(want)))
        return
    for r, row in enumerate(want):
        for c, cell in enumerate(row):
            text = got[r][c] if c < len(got[r]) else '(none)'
            if cell is None:
                try:
                    ok = math.isclose(float(text), values[(r, c)], rel_tol=1e-15)
                except ValueError:
                    ok = False
                if not ok:
                    fail('%s (%d,%d) reads %r, not the value %r' % (what, r + 1, c + 1, text, values[(r, c)]))
            elif text != cell:
                fail('%s (%d,%d) reads %r, not %r' % (what, r + 1, c + 1, text, cell))


class Texts(html.parser.HTMLParser):
    """The texts of an HTML document: its title, its caption, the cells and
    the paragraphs, with character references read as their characters."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts = {'title': [], 'caption': [], 'td': [], 'p': []}
        self.open = []
        self.text = ''

    def handle_starttag(self, tag, attrs):
        if tag in self.parts:
            self.open.append(tag)
            self.text = ''
        elif tag == 'br' and self.open:
            self.text += '\n'

    def handle_endtag(self, tag):
        if self.open and self.open[-1] == tag:
            self.open.pop()
            self.parts[tag].append(self.text.replace('\xa0', ' '))

    def handle_data(self, data):
        if self.open:
            self.text += data


def html_texts(text):
    parser = Texts()
    parser.feed(text)
    return parser.parts


class AllText(html.parser.HTMLParser):
    """Every text of an HTML document, joined, references read."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.text = ''

    def handle_data(self, data):
        self.text += data


def rtf_as_html(path):
    """unrtf's HTML of an RTF file: it reads \\'hh by the document's code
    page and \\uN as the characters they are."""
    done = subprocess.run(['unrtf', '--html', path], capture_output=True)
    if done.returncode != 0:
        fail('%s: unrtf fails: %s' % (path, done.stderr.decode(errors='replace')))
        return ''
    return done.stdout.decode('utf-8', errors='replace')


def rtf_text(path):
    """The characters of an RTF file as unrtf reads them."""
    parser = AllText()
    parser.feed(rtf_as_html(path))
    return parser.text


def check_tables():
    for path, sep, want, values in [
        ('t_csv.csv', ',', SHOWN, SHOWN_VALUES),
        ('t_shown.csv', ',', SHOWN, SHOWN_VALUES),
        ('t_default.csv', ',', SHOWN, SHOWN_VALUES),
        ('t_full.csv', ',', FULL, FULL_VALUES),
        ('t_txt.txt', '\t', SHOWN, SHOWN_VALUES),
    ]:
        same_cells(path, grid(path, sep), want, values)
        if decoded(path)[1] != 'utf-8':
            fail(path + ' holds 日本 but is not UTF-8')
    na = [row[:] for row in SHOWN]
    na[5][1] = 'n/a'
    same_cells('t_na.csv', grid('t_na.csv', ','), na, SHOWN_VALUES)

    parts = html_texts(decoded('t_html.htm')[0])
    if parts['title'] != [TITLE] or parts['caption'] != [TITLE]:
        fail('t_html.htm: title %r and caption %r, not %r' % (parts['title'], parts['caption'], TITLE))
    cells = [cell.strip() for cell in parts['td']]
    for r, row in enumerate(SHOWN[1:], start=1):
        for c, cell in enumerate(row):
            if cell is None or cell == '':
                continue
            if cell not in cells:
                fail('t_html.htm has no cell %r (row %d)' % (cell, r + 1))
    if not any(float(cell.replace(',', '')) == -1e300 for cell in cells if cell.startswith('-1000')):
        fail('t_html.htm lost the value -1e300')

    rtf = html_texts(rtf_as_html('t_rtf.rtf'))
    body = ' '.join(rtf['td'])
    for text in [MIXED, 'café', 'say "hi"', '12.3%']:
        if text not in body:
            fail('t_rtf.rtf read by unrtf has no %r' % text)
    if TITLE not in rtf_text('t_rtf.rtf'):
        fail('t_rtf.rtf read by unrtf has no title %r' % TITLE)

    text, encoding = decoded('w_cp1252.csv')
    if encoding != 'cp1252' or b'caf\xe9' not in open('w_cp1252.csv', 'rb').read():
        fail('w_cp1252.csv is not in Windows-1252: %r' % open('w_cp1252.csv', 'rb').read())
    same_cells('w_cp1252.csv', grid('w_cp1252.csv', ','), [['café'], [None]], {(1, 0): 1.0})

    big = grid('big.csv', ',')
    wide, latin = big[0][0], big[1][0]
    if len(wide) != 10000 or wide.count('日') != 1000 or len(latin) != 10000 or latin.count('é') != 1000:
        fail('big.csv: texts of %d and %d characters' % (len(wide), len(latin)))

    stats = {row[0].strip(): row[1:] for row in grid('gs.csv', ',')}
    if 'Mean' not in stats or [float(v) for v in stats['Mean'][:2]] != [2.5, 7.5]:
        fail('gs.csv: Mean row %r, not 2.5 and 7.5' % stats.get('Mean'))


def check_texts():
    lines = [MIXED, 'café au lait']
    text, encoding = decoded('tx_txt.txt')
    if text.splitlines() != lines or encoding != 'utf-8':
        fail('tx_txt.txt holds %r (%s)' % (text.splitlines(), encoding))
    paragraphs = html_texts(decoded('tx_html.htm')[0])['p']
    if [p.strip() for p in paragraphs] != lines:
        fail('tx_html.htm holds %r' % paragraphs)
    rtf = rtf_text('tx_rtf.rtf')
    for line in lines:
        if line not in rtf:
            fail('tx_rtf.rtf read by unrtf has no %r' % line)


def check_spools():
    text, encoding = decoded('sp_txt.txt')
    lines = text.splitlines()
    if encoding != 'utf-8':
        fail('sp_txt.txt holds 日本 but is not UTF-8')
    if not any(line.strip() == TITLE for line in lines):
        fail('sp_txt.txt has no title line %r' % TITLE)
    # The right-justified column of table J: its texts end where "pi" ends.
    ends = {}
    for line in lines:
        word = line.strip()
        if word in ('pi', 'Ünïcødé', '日本語', 'café'):
            ends[word] = len(line.rstrip())
    if len(ends) != 4 or len(set(ends.values())) != 1:
        fail('sp_txt.txt: the right-justified texts end at %r' % ends)
    # Table T's right-justified values end, and its notes start, at one
    # column after an ASCII label and after a UTF-8 one alike.
    header = next((line for line in lines if line.startswith('label')), '')
    mixed = next((line for line in lines if line.startswith(MIXED)), '')
    if header.find('value') + len('value') != mixed.find('3.14') + len('3.14') or \
            header.find('note') != mixed.find('café'):
        fail('sp_txt.txt: the columns of %r and %r differ' % (header, mixed))

    cells = grid('sp_csv.csv', ',')
    same_cells('sp_csv.csv', cells, SHOWN, SHOWN_VALUES)
    flat = [cell for row in cells for cell in row]
    for word in ['日本語', 'Ünïcødé', MIXED, 'café au lait']:
        if word not in flat:
            fail('sp_csv.csv has no %r' % word)

    rtf = rtf_text('sp_rtf.rtf')
    for word in [TITLE, MIXED, '日本語', 'café au lait']:
        if word not in rtf:
            fail('sp_rtf.rtf read by unrtf has no %r' % word)


def word_processor():
    """The soffice that can load a word processor's files, or None: the
    spreadsheet alone, a desktop's common install, converts no RTF or HTML.
    The word processor is there when its configuration is among the
    office's registry files."""
    office = shutil.which('soffice')
    if office is None:
        return None
    install = os.path.dirname(os.path.dirname(os.path.realpath(office)))
    return office if os.path.exists(os.path.join(install, 'share', 'registry', 'writer.xcd')) else None


def check_libreoffice():
    """The RTF and HTML files as LibreOffice's word processor reads them:
    one conversion of them all to UTF-8 text, in a profile of its own."""
    office = word_processor()
    if office is None:
        print('not checked: LibreOffice\'s word processor is not installed, so its reading of the RTF '
              'and HTML files is not checked')
        return
    wanted = {
        't_rtf.rtf': [TITLE, MIXED, 'café', 'say "hi"', '12.3%'],
        't_html.htm': [TITLE, MIXED, 'café', 'say "hi"', '12.3%'],
        'tx_rtf.rtf': [MIXED, 'café au lait'],
        'tx_html.htm': [MIXED, 'café au lait'],
        'sp_rtf.rtf': [TITLE, MIXED, '日本語', 'café au lait'],
    }
    with tempfile.TemporaryDirectory() as folder:
        done = subprocess.run([office, '-env:UserInstallation=file://' + os.path.join(folder, 'profile'),
                               '--headless', '--convert-to', 'txt:Text (encoded):UTF8', '--outdir', folder]
                              + list(wanted), capture_output=True, timeout=300)
        for path, texts in wanted.items():
            converted = os.path.join(folder, os.path.splitext(path)[0] + '.txt')
            if not os.path.exists(converted):
                fail('%s: LibreOffice converted nothing: %s' % (path, done.stderr.decode(errors='replace')))
                continue
            lines = [line.strip() for line in open(converted, encoding='utf-8-sig').read().splitlines()]
            for text in texts:
                if text not in lines:
                    fail('%s read by LibreOffice has no line %r' % (path, text))


def main():
    for check in (check_tables, check_texts, check_spools, check_libreoffice):
        try:
            check()
        except (OSError, ValueError, KeyError, IndexError, subprocess.SubprocessError) as error:
            fail('%s: %s' % (check.__name__, error))
    if failures:
        sys.exit('\n'.join(failures))


if __name__ == '__main__':
    main()
