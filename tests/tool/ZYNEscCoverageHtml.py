"""Checks the page of `zynesc coverage --html` against the text output of
the same logs: a well-formed HTML5 document that needs nothing from
elsewhere, whose campaign, changes, headlines and tables say, line for
line, what the text lines say.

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
        self.head = []        # the campaign's and the baseline's lines
        self.changes = []
        self.headlines = []
        self.details = {}     # dictionary -> (asked, never, summary)
        self.total = None
        self.text = None      # the text of the element being read
        self.kind = None      # what that element is
        self.logs = None      # "log: " or "baseline log: " inside a list
        self.dictionary = None
        self.row = None
        self.row_class = None
        self.table = None

    def handle_decl(self, decl):
        self.doctype = decl

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        # A drawing's own <title> is no second title of the page.
        self.seen.append("svg " + tag if "svg" in self.stack else tag)
        for name in ("src", "href"):
            if name in attrs:
                self.faults.append(f"<{tag}> fetches {attrs[name]}")
        if tag == "link":
            self.faults.append("<link> to elsewhere")
        if tag not in VOID:
            self.stack.append(tag)
        cls = attrs.get("class") or ""
        if tag == "details" and cls in ("logs", "baseline-logs"):
            self.logs = "log: " if cls == "logs" else "baseline log: "
        elif tag == "li" and cls == "log":
            self.kind, self.text = self.logs, ""
        elif tag == "p" and cls in ("campaign", "baseline", "headline",
                                    "summary", "total"):
            self.kind, self.text = cls, ""
        elif tag == "table":
            self.table = cls.split()[0] if cls else None
            self.dictionary = attrs.get("data-dictionary")
            if self.table == "coverage":
                self.details.setdefault(self.dictionary, [[], [], None])
        elif tag == "tr":
            self.row, self.row_class = [], cls
        elif tag in ("td", "th") and self.row is not None:
            self.kind, self.text = "cell", ""
            if "data-value" in attrs and "name" in cls.split():
                self.row.append(attrs["data-value"])
                self.kind = "named cell"

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID:
            self.handle_endtag(tag)

    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.faults.append(f"</{tag}> closes {self.stack[-1:]}")
            return
        self.stack.pop()
        if tag == "details":
            self.logs = None
        elif tag == "li" and self.kind in ("log: ", "baseline log: "):
            self.head.append(self.kind + self.text)
            self.kind = None
        elif tag == "p" and self.kind:
            if self.kind == "campaign":
                self.head.insert(0, "campaign: " + self.text)
            elif self.kind == "baseline":
                self.head.append("baseline: " + self.text)
            elif self.kind == "headline":
                self.headlines.append(self.text)
                self.pending = self.text.split(":")[0]
            elif self.kind == "summary":
                self.details.setdefault(self.pending, [[], [], None])
                self.details[self.pending][2] = self.text
            elif self.kind == "total":
                self.total = self.text
            self.kind = None
        elif tag in ("td", "th") and self.kind in ("cell", "named cell"):
            if self.kind == "cell":
                self.row.append(self.text.strip())
            self.kind = None
        elif tag == "tr" and self.row is not None:
            self.end_row(self.row, self.row_class)
            self.row = None

    def end_row(self, cells, kind):
        if cells[0] in ("Variable", "Change"):
            return
        if self.table == "changes":
            change, dictionary, variable, before, now = cells
            self.changes.append(f"{change} {dictionary} {variable}: "
                                f"{before} before, {now} now")
            return
        name, state, runs, active, inactive, reasons = cells[:6]
        asked, never, _ = self.details[self.dictionary]
        if kind == "never":
            never.append(name)
        else:
            plural = "" if runs == "1" else "s"
            asked.append((name,
                          f"{self.dictionary} {name}: asked by {runs} "
                          f"run{plural}, active {active}, inactive "
                          f"{inactive}, reasons"
                          + "".join(" " + r for r in reasons.split())))

    def handle_data(self, data):
        if self.text is not None and self.kind:
            self.text += data

    def said(self):
        lines = self.head + self.changes + self.headlines
        for dictionary in sorted(self.details):
            asked, never, summary = self.details[dictionary]
            lines += [line for _, line in sorted(asked)]
            lines += [f"{dictionary} {name}: never asked"
                      for name in sorted(never)]
            lines.append(f"{dictionary}: {summary}")
        return lines + [self.total]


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
    said = page.said()
    if said != expected:
        faults.append("the page says:\n  " + "\n  ".join(map(str, said)) +
                      "\nthe text says:\n  " + "\n  ".join(expected))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
