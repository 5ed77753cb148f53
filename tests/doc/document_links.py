#!/usr/bin/env python3
"""The project's documents hold together: every relative link in README.md
and in doc/*.md leads to a file that exists (and, with an anchor, to a
heading of it), and every page in doc/ is linked from the README.

  python3 tests/doc/document_links.py SOURCE_DIR"""

import os
import re
import sys


def anchors(path):
    """The anchors a Markdown page's headings give: lower case, blanks as
    hyphens, punctuation dropped."""
    found = set()
    for line in open(path, encoding="utf-8"):
        if line.startswith("#"):
            title = line.lstrip("#").strip().lower()
            found.add(re.sub(r"[^a-z0-9 _-]", "", title).replace(" ", "-"))
    return found


def main():
    source = sys.argv[1]
    pages = [os.path.normpath(os.path.join(source, "README.md"))] + sorted(
        os.path.normpath(os.path.join(source, "doc", name))
        for name in os.listdir(os.path.join(source, "doc")) if name.endswith(".md"))
    problems = []
    linked = set()
    for page in pages:
        text = open(page, encoding="utf-8").read()
        for target in re.findall(r"\]\(([^)\s]+)\)", text):
            if re.match(r"[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            resolved = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
            if not os.path.exists(resolved):
                problems.append(f"{os.path.relpath(page, source)}: {target} leads nowhere")
            elif anchor and resolved.endswith(".md") and anchor not in anchors(resolved):
                problems.append(f"{os.path.relpath(page, source)}: {target} has no such heading")
            if page == pages[0]:
                linked.add(resolved)
    for page in pages[1:]:
        if page not in linked:
            problems.append(f"README.md does not link {os.path.relpath(page, source)}")
    if problems:
        sys.exit("\n".join(problems))
    print(f"{len(pages)} documents, every link leads somewhere and every page in doc/ is linked")


if __name__ == "__main__":
    main()
