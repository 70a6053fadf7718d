# Counts what a report run left in the data folder's tmp/: each page (a page store counts as the
# pages it holds, read from their headers) and each other file or folder. The previewer removes
# them when it closes, the printer and exports never keep them.
import pathlib
import re

HEADER = re.compile(rb"TREVPAGE (\d{10}) (\d{20})\n")


def stored_pages(path):
    """The number of pages in a page store; None when the file is no store or is cut short."""
    data = path.read_bytes()
    at, pages = 0, 0
    while at < len(data):
        m = HEADER.match(data, at)
        if not m or int(m.group(1)) != pages + 1:
            return None
        at = m.end() + int(m.group(2))
        if at > len(data):
            return None
        pages += 1
    return pages if pages else None


tmp = pathlib.Path("tmp")
count = 0
for p in tmp.rglob("*"):
    if p.is_relative_to(tmp / "runtime") or p == tmp / "runtime":
        continue
    pages = stored_pages(p) if p.is_file() else None
    count += pages if pages is not None else 1
print("page files: %d" % count)
