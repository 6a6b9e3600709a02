#!/usr/bin/env python3
"""Checks the user guide as a package ships it: an HTML file whose title carries the package's version,
that holds every page of docs/guide (each page's first heading is a heading of the file), and whose every
link and picture leads to an anchor inside the file, to data it holds (a data: URL), or to a file or folder
that the package installs beside it. Prints each problem; exits 1 when there is one.

Usage: check_guide.py GUIDE.html VERSION DOCS-GUIDE-FOLDER
"""
import html.parser
import os
import re
import sys
import urllib.parse


class Guide(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids, self.links, self.headings = set(), [], []
        self.title, self._in = '', None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if 'id' in attrs:
            self.ids.add(attrs['id'])
        if tag == 'a' and 'href' in attrs:
            self.links.append(('href', attrs['href']))
        if tag == 'img':
            self.links.append(('src', attrs.get('src', '')))
        if tag == 'title' or re.fullmatch(r'h[1-6]', tag):
            self._in = tag
            if tag != 'title':
                self.headings.append('')

    def handle_endtag(self, tag):
        if tag == self._in:
            self._in = None

    def handle_data(self, data):
        if self._in == 'title':
            self.title += data
        elif self._in:
            self.headings[-1] += data


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    path, version, pages = argv
    problems = []
    guide = Guide()
    with open(path, encoding='utf-8') as f:
        guide.feed(f.read())
    if version not in guide.title.split():
        problems.append('the title "%s" does not carry the version %s' % (guide.title, version))
    for name in sorted(os.listdir(pages)):
        if not name.endswith('.md'):
            continue
        with open(os.path.join(pages, name), encoding='utf-8') as f:
            first = next((line for line in f if line.startswith('# ')), '# ')
        heading = first[2:].strip().replace('`', '')
        if heading not in guide.headings:
            problems.append('the page %s ("%s") is not in the guide' % (name, heading))
    folder = os.path.dirname(os.path.abspath(path))
    for kind, target in guide.links:
        if target.startswith('#'):
            if target[1:] not in guide.ids:
                problems.append('%s="%s": no element of the guide has that id' % (kind, target))
        elif kind == 'src' and target.startswith('data:image/'):
            continue
        elif re.match(r'^[a-zA-Z][a-zA-Z0-9+.-]*:', target) or target.startswith('/'):
            problems.append('%s="%s": leads out of the package' % (kind, target))
        else:
            local = urllib.parse.unquote(target.split('#')[0])
            if not os.path.exists(os.path.join(folder, local)):
                problems.append('%s="%s": the package ships no such file' % (kind, target))
    if not guide.links:
        problems.append('the guide has no links at all: its contents are missing')
    for problem in dict.fromkeys(problems):
        print('  %s: %s' % (os.path.basename(path), problem), file=sys.stderr)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
