# Prints which of the listed names ("Name 001" ...) a saved or printed report holds, as runs:
# "Name 001-032, 065-096" for a PDF (through pdftotext), a Word or an Excel file (their XML
# text), so that a script can check exactly which pages went into it.
import re
import subprocess
import sys
import zipfile

path = sys.argv[1]
if path.endswith((".docx", ".xlsx")):
    with zipfile.ZipFile(path) as z:
        text = " ".join(re.sub(r"<[^>]+>", " ", z.read(n).decode("utf-8")) for n in z.namelist() if n.endswith(".xml"))
else:
    text = subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True, check=True).stdout
numbers = sorted({int(n) for n in re.findall(r"Name (\d{3})\b", text)})
runs = []
for n in numbers:
    if runs and runs[-1][1] == n - 1:
        runs[-1][1] = n
    else:
        runs.append([n, n])
print("Name " + ", ".join("%03d-%03d" % (a, b) if a != b else "%03d" % a for a, b in runs))
