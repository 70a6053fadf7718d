# Prints a PDF's text lines, blanks squeezed, joined by " | ", so that a script can check which
# lines follow which. Pages are separated by " || ".
import subprocess
import sys

text = subprocess.run(["pdftotext", "-layout", sys.argv[1], "-"], capture_output=True, text=True, check=True).stdout
pages = []
for page in text.split("\f"):
    lines = [" ".join(line.split()) for line in page.splitlines() if line.strip()]
    if lines:
        pages.append(" | ".join(lines))
print(" || ".join(pages))
