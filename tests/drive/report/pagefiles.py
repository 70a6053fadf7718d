# Counts the page files (and page folders) a report run left in the data folder's tmp/: the
# previewer removes them when it closes, the printer and exports never keep them.
import pathlib

tmp = pathlib.Path("tmp")
left = [p for p in tmp.rglob("*") if not p.is_relative_to(tmp / "runtime") and p != tmp / "runtime"]
print("page files: %d" % len(left))
