#!/usr/bin/env python3
"""Turns the user guide (docs/guide/*.md) into one self-contained HTML file for the packages.

The pages are taken in the order the contents page (docs/guide/README.md) links them, each becomes a
<section> of the one file, links between pages become links to anchors inside it, and pictures are
embedded as data: URLs, so the file opens with a double-click and links to nothing it does not hold.

Only the Markdown the guide uses is understood: headings, paragraphs, "-" and "1." lists (one paragraph
per item), indented and fenced code blocks, tables, inline code, **bold**, links and pictures. Anything
else that would render differently here than on a Markdown site (a single "*", raw HTML, a link out of the
guide) stops the conversion with the file and line, so that the HTML never silently differs.

Usage: guide_html.py [--version TEXT] [--guide FOLDER] OUT.html
Also imported by tools/check_links.py for the heading anchors and the links of a Markdown file.
"""
import base64
import html
import os
import re
import sys
import unicodedata

HEADING = re.compile(r'^(#{1,6}) +(.*?) *#* *$')
LIST_ITEM = re.compile(r'^(?:- |\d+\. )')
TABLE_SEPARATOR = re.compile(r'^\|( *:?-+:? *\|)+ *$')
FENCE = re.compile(r'^```')
PUNCTUATION = set('!"#$%&\'()*+,-./:;<=>?@[\\]^_`{|}~')


class GuideError(Exception):
    pass


def slug(text):
    """The anchor a Markdown site gives a heading: lower case, marks other than '-' and '_' dropped,
    blanks made '-'. The text is the heading as shown (no backticks)."""
    text = text.lower()
    kept = []
    for ch in text:
        category = unicodedata.category(ch)
        if ch in ' -_' or category[0] in 'LMN':
            kept.append(ch)
    return ''.join(kept).replace(' ', '-')


def plain(inline):
    """A heading's text as shown: code spans, bold and links without their marks."""
    inline = re.sub(r'!?\[([^\]]*)\]\([^)]*\)', r'\1', inline)
    return inline.replace('`', '').replace('**', '')


def outside_code(text):
    """The text with the content of code spans blanked out (same length), for finding links."""
    out, i = [], 0
    while i < len(text):
        if text[i] == '`':
            run = len(text[i:]) - len(text[i:].lstrip('`'))
            end = text.find('`' * run, i + run)
            if end < 0:
                out.append(text[i:])
                break
            out.append(' ' * (end + run - i))
            i = end + run
        else:
            out.append(text[i])
            i += 1
    return ''.join(out)


LINK = re.compile(r'(!?)\[([^\]]*)\]\(([^)\s]*)\)')


def prose_lines(lines):
    """(line number, text) of the lines outside code blocks."""
    in_fence = False
    previous_blank = True
    for number, line in enumerate(lines, 1):
        if FENCE.match(line):
            in_fence = not in_fence
            continue
        if in_fence:
            continue
        if line.startswith('    ') and previous_blank:
            continue  # an indented code block (the guide indents list continuations by 2 only)
        previous_blank = line.strip() == '' or (previous_blank and line.startswith('    '))
        yield number, line


def headings(lines):
    """The anchors of a Markdown file's headings, as a Markdown site makes them (repeats numbered)."""
    seen, anchors = {}, []
    for _, line in prose_lines(lines):
        match = HEADING.match(line)
        if match:
            base = slug(plain(match.group(2)))
            count = seen.get(base, 0)
            seen[base] = count + 1
            anchors.append(base if count == 0 else '%s-%d' % (base, count))
    return anchors


def links(lines):
    """(line number, is picture, target) of each link and picture outside code."""
    # The lines of a paragraph are joined first: a link's text may run over a line end.
    block, first = [], 0
    for number, line in list(prose_lines(lines)) + [(len(lines) + 1, '')]:
        if block and (line.strip() == '' or number != first + len(block)):
            text = outside_code('\n'.join(block))
            for match in LINK.finditer(text):
                yield first + text.count('\n', 0, match.start()), match.group(1) == '!', match.group(3)
            block = []
        if line.strip():
            if not block:
                first = number
            block.append(line)


class Page:
    def __init__(self, path, ident):
        self.path = path
        self.folder = os.path.dirname(path)
        self.ident = ident
        with open(path, encoding='utf-8') as f:
            self.lines = f.read().split('\n')
        self.anchors = headings(self.lines)


class Converter:
    def __init__(self, guide):
        self.guide = os.path.abspath(guide)
        index = os.path.join(self.guide, 'README.md')
        self.pages = [Page(index, 'contents')]
        self.by_path = {index: self.pages[0]}
        for _, is_picture, target in links(self.pages[0].lines):
            path = target.split('#')[0]
            if is_picture or not path.endswith('.md'):
                continue
            full = os.path.normpath(os.path.join(self.guide, path))
            if full not in self.by_path and os.path.dirname(full) == self.guide:
                page = Page(full, os.path.splitext(os.path.basename(full))[0])
                self.pages.append(page)
                self.by_path[full] = page
        listed = set(self.by_path)
        for name in sorted(os.listdir(self.guide)):
            full = os.path.join(self.guide, name)
            if name.endswith('.md') and full not in listed:
                raise GuideError('%s: not linked from the contents page' % full)

    # --- inline text ---------------------------------------------------------------------------------
    def fail(self, page, number, what):
        raise GuideError('%s:%d: %s' % (os.path.relpath(page.path), number, what))

    def href(self, page, number, target):
        if re.match(r'^[a-z]+:', target):
            self.fail(page, number, 'a link out of the guide (%s): the packages ship the guide alone' % target)
        path, _, anchor = target.partition('#')
        to = page if path == '' else self.by_path.get(os.path.normpath(os.path.join(page.folder, path)))
        if to is None:
            self.fail(page, number, 'a link to %s, which is not a page of the guide' % target)
        if anchor and anchor not in to.anchors:
            self.fail(page, number, 'no heading makes the anchor #%s in %s' % (anchor, os.path.basename(to.path)))
        if not anchor or anchor == to.anchors[0]:
            return '#' + to.ident
        return '#%s-%s' % (to.ident, anchor)

    def picture(self, page, number, source):
        path = os.path.normpath(os.path.join(page.folder, source))
        types = {'.png': 'image/png', '.gif': 'image/gif', '.jpg': 'image/jpeg', '.svg': 'image/svg+xml'}
        kind = types.get(os.path.splitext(path)[1].lower())
        if re.match(r'^[a-z]+:', source) or kind is None or not os.path.isfile(path):
            self.fail(page, number, 'a picture that is not a file of the repository: %s' % source)
        with open(path, 'rb') as f:
            return 'data:%s;base64,%s' % (kind, base64.b64encode(f.read()).decode('ascii'))

    def inline(self, page, number, text):
        out, i = [], 0
        while i < len(text):
            ch = text[i]
            if ch == '`':
                run = len(text[i:]) - len(text[i:].lstrip('`'))
                end = text.find('`' * run, i + run)
                if end < 0:
                    self.fail(page, number, 'a code span that does not end')
                code = text[i + run:end].replace('\n', ' ')
                if code.startswith(' ') and code.endswith(' ') and code.strip():
                    code = code[1:-1]
                out.append('<code>%s</code>' % html.escape(code, quote=False))
                i = end + run
            elif ch == '\\' and i + 1 < len(text) and text[i + 1] in PUNCTUATION:
                out.append(html.escape(text[i + 1], quote=False))
                i += 2
            elif text.startswith('**', i):
                end = text.find('**', i + 2)
                if end < 0:
                    self.fail(page, number, '"**" that does not end')
                out.append('<strong>%s</strong>' % self.inline(page, number, text[i + 2:end]))
                i = end + 2
            elif ch == '*' or (ch == '_' and (i == 0 or not text[i - 1].isalnum())):
                self.fail(page, number, 'a "%s" outside code that a Markdown site may read as emphasis' % ch)
            elif ch == '<' and i + 1 < len(text) and (text[i + 1].isalpha() or text[i + 1] in '/!'):
                self.fail(page, number, 'raw HTML (or a "<" to put in backticks)')
            elif ch in '![':
                match = LINK.match(text, i)
                if match and match.group(1):
                    out.append('<img alt="%s" src="%s">' % (html.escape(match.group(2)),
                                                            self.picture(page, number, match.group(3))))
                    i = match.end()
                elif match:
                    out.append('<a href="%s">%s</a>' % (html.escape(self.href(page, number, match.group(3))),
                                                        self.inline(page, number, match.group(2))))
                    i = match.end()
                else:
                    out.append(html.escape(ch))
                    i += 1
            else:
                out.append(html.escape(ch, quote=False))
                i += 1
        return ''.join(out)

    # --- blocks --------------------------------------------------------------------------------------
    def cells(self, line):
        line = line.strip()
        if not (line.startswith('|') and line.endswith('|')):
            return None
        parts, current, in_code = [], [], False
        for i, ch in enumerate(line[1:-1]):
            if ch == '`':
                in_code = not in_code
            if ch == '|' and not in_code and (i == 0 or line[i] != '\\'):
                parts.append(''.join(current))
                current = []
            else:
                current.append(ch)
        parts.append(''.join(current))
        return [p.strip() for p in parts]

    def page_html(self, page):
        out, lines, i = [], page.lines, 0
        anchors = iter(page.anchors)
        starts_block = lambda l: (l.strip() == '' or HEADING.match(l) or LIST_ITEM.match(l) or FENCE.match(l)
                                  or l.startswith('|'))
        while i < len(lines):
            line, number = lines[i], i + 1
            if line.strip() == '':
                i += 1
            elif FENCE.match(line):
                end = i + 1
                while end < len(lines) and not FENCE.match(lines[end]):
                    end += 1
                if end == len(lines):
                    self.fail(page, number, 'a code fence that does not end')
                out.append('<pre><code>%s</code></pre>' % html.escape('\n'.join(lines[i + 1:end]), quote=False))
                i = end + 1
            elif line.startswith('    '):
                end = i
                while end < len(lines) and (lines[end].startswith('    ') or lines[end].strip() == ''):
                    end += 1
                while lines[end - 1].strip() == '':
                    end -= 1
                code = '\n'.join(l[4:] for l in lines[i:end])
                out.append('<pre><code>%s</code></pre>' % html.escape(code, quote=False))
                i = end
            elif HEADING.match(line):
                match = HEADING.match(line)
                level, anchor = len(match.group(1)), next(anchors)
                ident = page.ident if anchor == page.anchors[0] else '%s-%s' % (page.ident, anchor)
                out.append('<h%d id="%s">%s</h%d>' % (level, ident, self.inline(page, number, match.group(2)), level))
                i += 1
            elif line.startswith('|') and i + 1 < len(lines) and TABLE_SEPARATOR.match(lines[i + 1].strip()):
                head = self.cells(line)
                rows = ['<tr>%s</tr>' % ''.join('<th>%s</th>' % self.inline(page, number, c) for c in head)]
                i += 2
                while i < len(lines) and lines[i].startswith('|'):
                    cells = self.cells(lines[i])
                    if cells is None or len(cells) != len(head):
                        self.fail(page, i + 1, 'a table row with %s cells, the head has %d'
                                  % ('no' if cells is None else len(cells), len(head)))
                    rows.append('<tr>%s</tr>' % ''.join('<td>%s</td>' % self.inline(page, i + 1, c) for c in cells))
                    i += 1
                out.append('<table>\n%s\n</table>' % '\n'.join(rows))
            elif LIST_ITEM.match(line):
                tag = 'ul' if line.startswith('- ') else 'ol'
                items = []
                while i < len(lines) and LIST_ITEM.match(lines[i]):
                    first = i
                    text = [LIST_ITEM.sub('', lines[i])]
                    i += 1
                    while i < len(lines) and lines[i].strip() and not LIST_ITEM.match(lines[i]):
                        if not lines[i].startswith('  '):
                            self.fail(page, i + 1, 'a list item\'s next line is indented by two blanks')
                        text.append(lines[i].strip())
                        i += 1
                    items.append('<li>%s</li>' % self.inline(page, first + 1, '\n'.join(text)))
                    if i + 1 < len(lines) and lines[i].strip() == '' and LIST_ITEM.match(lines[i + 1]):
                        i += 1
                out.append('<%s>\n%s\n</%s>' % (tag, '\n'.join(items), tag))
            else:
                end = i + 1
                while end < len(lines) and not starts_block(lines[end]):
                    end += 1
                text = '\n'.join(l.strip() for l in lines[i:end])
                out.append('<p>%s</p>' % self.inline(page, number, text))
                i = end
        return '\n'.join(out)

    def document(self, version):
        title = plain(HEADING.match(next(l for l in self.pages[0].lines if HEADING.match(l))).group(2))
        sections = []
        for page in self.pages:
            body = self.page_html(page)
            if page is self.pages[0] and version:
                first_end = body.index('\n')
                body = body[:first_end] + '\n<p class="version">Version %s</p>' % html.escape(version) + body[first_end:]
            sections.append('<section>\n%s\n</section>' % body)
        return TEMPLATE % {'title': html.escape(title + (' ' + version if version else '')),
                           'body': '\n<hr>\n'.join(sections)}


TEMPLATE = '''<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>%(title)s</title>
<style>
body { font-family: "Segoe UI", Tahoma, sans-serif; font-size: 15px; line-height: 1.45; max-width: 60em;
       margin: 1em auto; padding: 0 1em; color: #1f1f1f; }
h1 { font-size: 1.8em; border-bottom: 1px solid #ccc; } h2 { font-size: 1.35em; } h3 { font-size: 1.1em; }
code, pre { font-family: Consolas, "Courier New", monospace; font-size: 0.92em; background: #f3f3f3; }
code { padding: 0 0.2em; } pre { padding: 0.6em; overflow-x: auto; } pre code { padding: 0; }
table { border-collapse: collapse; margin: 0.8em 0; } th, td { border: 1px solid #ccc; padding: 0.3em 0.5em;
       text-align: left; vertical-align: top; } th { background: #eee; }
hr { border: 0; border-top: 2px solid #888; margin: 2.5em 0; } .version { color: #555; }
</style>
</head>
<body>
%(body)s
</body>
</html>
'''


def main(argv):
    args, version = list(argv), ''
    guide = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'docs', 'guide')
    while args and args[0].startswith('--'):
        option = args.pop(0)
        if option in ('--version', '--guide') and args:
            value = args.pop(0)
            if option == '--version':
                version = value
            else:
                guide = value
        else:
            args = []
    if len(args) != 1:
        print('usage: guide_html.py [--version TEXT] [--guide FOLDER] OUT.html', file=sys.stderr)
        return 2
    try:
        document = Converter(guide).document(version)
    except GuideError as error:
        print('guide_html: %s' % error, file=sys.stderr)
        return 1
    with open(args[0], 'w', encoding='utf-8', newline='\n') as f:
        f.write(document)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
