#!/usr/bin/env python3
"""Writes saved_page.cells: the cells of the table captioned "Consumer prices
& wages" in saved_page.htm, one row a line, cells separated by tabs, as
Python's html.parser reads them (entities decoded, white space collapsed and
trimmed, a cell spanning n columns followed by n - 1 empty cells)."""
import html.parser
import pathlib

HERE = pathlib.Path(__file__).resolve().parent


class Tables(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tables = []   # each: {"caption": str, "rows": [[cells]]}
        self.open = []     # indexes of open tables
        self.cell = None
        self.span = 1
        self.in_caption = False
        self.skip = 0

    def handle_starttag(self, tag, attrs):
        if tag in ("script", "style"):
            self.skip += 1
        elif tag == "table":
            self.tables.append({"caption": "", "rows": []})
            self.open.append(len(self.tables) - 1)
        elif tag == "caption":
            self.in_caption = True
        elif tag == "tr" and self.open:
            self.end_cell()
            self.tables[self.open[-1]]["rows"].append([])
        elif tag in ("td", "th") and self.open:
            self.end_cell()
            self.cell = ""
            self.span = int(dict(attrs).get("colspan") or 1)
        elif tag == "br" and self.cell is not None:
            self.cell += " "

    def handle_endtag(self, tag):
        if tag in ("script", "style"):
            self.skip -= 1
        elif tag == "caption":
            self.in_caption = False
        elif tag in ("td", "th", "tr"):
            self.end_cell()
        elif tag == "table" and self.open:
            self.end_cell()
            self.open.pop()

    def handle_data(self, data):
        if self.skip:
            return
        if self.in_caption and self.open:
            self.tables[self.open[-1]]["caption"] += data
        elif self.cell is not None:
            self.cell += data

    def end_cell(self):
        if self.cell is None:
            return
        row = self.tables[self.open[-1]]["rows"][-1]
        row.append(" ".join(self.cell.replace("\xa0", " ").split()))
        row.extend([""] * (self.span - 1))
        self.cell = None


def main():
    parser = Tables()
    parser.feed((HERE / "saved_page.htm").read_text(encoding="latin-1"))
    table = next(t for t in parser.tables if " ".join(t["caption"].split()) == "Consumer prices & wages")
    lines = ["\t".join(row) for row in table["rows"] if row]
    (HERE / "saved_page.cells").write_text("\n".join(lines) + "\n", encoding="latin-1")


if __name__ == "__main__":
    main()
