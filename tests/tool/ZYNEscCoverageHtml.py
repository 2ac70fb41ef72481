"""Checks the page of `zynesc coverage --html` against the text output of
the same logs: a well-formed HTML5 document that needs nothing from
elsewhere, whose tables say, row for row, what the text lines say.

Usage: ZYNEscCoverageHtml.py PAGE TEXT. Exit status 0 when both agree;
otherwise each fault on standard error and status 1.
"""
import html.parser
import sys

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link",
        "meta", "source", "track", "wbr"}


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.faults = []
        self.doctype = None
        self.stack = []
        self.seen = []
        self.lines = []        # what the page says, as the text would
        self.paragraph = None  # text of the <p> being read, and its class
        self.dictionary = None
        self.row = None
        self.cell = None
        self.heading = None

    def handle_decl(self, decl):
        self.doctype = decl

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.seen.append(tag)
        for name in ("src", "href"):
            if name in attrs:
                self.faults.append(f"<{tag}> fetches {attrs[name]}")
        if tag == "link":
            self.faults.append("<link> to elsewhere")
        if tag not in VOID:
            self.stack.append(tag)
        if tag == "p":
            self.paragraph = ["", attrs.get("class")]
        elif tag == "h2":
            self.heading = ""
        elif tag == "table":
            self.dictionary = attrs.get("data-dictionary")
        elif tag == "tr":
            self.row = ([], attrs.get("class"))
        elif tag in ("td", "th"):
            self.cell = ""

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID:
            self.handle_endtag(tag)

    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.faults.append(f"</{tag}> closes {self.stack[-1:]}")
            return
        self.stack.pop()
        if tag == "h2":
            self.dictionary_heading = self.heading
            self.heading = None
        elif tag == "p":
            text, kind = self.paragraph
            if kind == "summary":
                self.pending_summary = f"{self.dictionary_heading}: {text}"
            else:
                self.total = text
            self.paragraph = None
        elif tag in ("td", "th"):
            self.row[0].append(self.cell)
            self.cell = None
        elif tag == "tr" and self.row and self.row[0][0] != "Variable":
            cells, kind = self.row
            name, runs, active, inactive, reasons = cells[:5]
            if kind == "never":
                self.lines.append(f"{self.dictionary} {name}: never asked")
            else:
                plural = "" if runs == "1" else "s"
                self.lines.append(
                    f"{self.dictionary} {name}: asked by {runs} run{plural}, "
                    f"active {active}, inactive {inactive}, reasons"
                    + "".join(" " + r for r in reasons.split()))
            self.row = None
        elif tag == "table":
            self.lines.append(self.pending_summary)

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data
        elif self.heading is not None:
            self.heading += data
        elif self.paragraph is not None:
            self.paragraph[0] += data


def main():
    page_path, text_path = sys.argv[1:3]
    with open(page_path, encoding="utf-8") as page_file:
        source = page_file.read()
    with open(text_path, encoding="utf-8") as text_file:
        expected = text_file.read().splitlines()
    page = Page()
    page.feed(source)
    page.close()
    faults = list(page.faults)
    if page.doctype != "DOCTYPE html":
        faults.append(f"doctype {page.doctype!r}")
    if page.stack:
        faults.append(f"left open: {page.stack}")
    for tag in ("html", "head", "title", "body", "script", "style"):
        if page.seen.count(tag) != 1:
            faults.append(f"<{tag}> {page.seen.count(tag)} times")
    if '<meta charset="utf-8">' not in source:
        faults.append("no <meta charset=\"utf-8\">")
    said = page.lines + [page.total]
    if said != expected:
        faults.append("the tables say:\n  " + "\n  ".join(said) +
                      "\nthe text says:\n  " + "\n  ".join(expected))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
