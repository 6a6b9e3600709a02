#!/usr/bin/env python3
"""Checks the relative links of the repository's Markdown files: README.md and every *.md under docs/
and fuzz/. A link must name a file or folder that exists, and its anchor (#...) a heading of the Markdown
file it points at, as a Markdown site makes the anchor. Links with a scheme (https:, mailto:) are not
followed. Prints each broken link as FILE(LINE): ... and exits 1 when there is one.

Usage: check_links.py [REPOSITORY]   (the one this script is in by default)
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from guide_html import headings, links  # noqa: E402


def markdown_files(root):
    found = [os.path.join(root, 'README.md')]
    for top in ('docs', 'fuzz'):
        for folder, subfolders, files in os.walk(os.path.join(root, top)):
            subfolders[:] = sorted(d for d in subfolders if d not in ('corpus',))
            found += [os.path.join(folder, f) for f in sorted(files) if f.endswith('.md')]
    return found


def read_lines(path):
    with open(path, encoding='utf-8') as f:
        return f.read().split('\n')


def main(argv):
    root = os.path.abspath(argv[0] if argv else os.path.join(os.path.dirname(__file__), '..'))
    anchors_of = {}
    broken = 0
    files = markdown_files(root)
    for path in files:
        for number, _, target in links(read_lines(path)):
            if re.match(r'^[a-z][a-z0-9+.-]*:', target):
                continue
            file_part, _, anchor = target.partition('#')
            to = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
            where = '%s(%d)' % (os.path.relpath(path, root), number)
            if not os.path.exists(to):
                print('%s: %s: no such file' % (where, target))
                broken += 1
            elif anchor:
                if not to.endswith('.md'):
                    print('%s: %s: an anchor in a file that is not Markdown' % (where, target))
                    broken += 1
                    continue
                if to not in anchors_of:
                    anchors_of[to] = headings(read_lines(to))
                if anchor not in anchors_of[to]:
                    print('%s: %s: no heading makes the anchor #%s' % (where, target, anchor))
                    broken += 1
    print('%d Markdown files, %s' % (len(files), '%d broken links' % broken if broken else 'every link resolves'))
    return 1 if broken else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
