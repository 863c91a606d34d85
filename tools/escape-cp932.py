#!/usr/bin/env python3
"""Copies the source tree for a compiler without -fexec-charset=CP932 (clang).

Every non-ASCII character inside a string or character literal of a C++ file
becomes the octal escapes of its CP932 bytes, converted by iconv as GCC's own
conversion does, so the program holds the same bytes as the GCC build. Other
files are copied as they are; a file the source no longer has is removed from the copy.

usage: escape-cp932.py <source root> <destination>
"""
import os
import shutil
import subprocess
import sys

SKIP = {'.git', 'build', 'build-fuzz'}


def literal_spans(text):
    """(start, end) of the string and character literals, comments skipped."""
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            i = text.find('\n', i)
            i = n if i < 0 else i
        elif text.startswith('/*', i):
            i = text.find('*/', i + 2)
            i = n if i < 0 else i + 2
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            open_at = text.find('(', i + 2)
            close = ')' + text[i + 2:open_at] + '"'
            end = text.find(close, open_at) + len(close)
            yield (open_at + 1, end - len(close))
            i = end
        elif c in '"\'' and not (c == "'" and i > 0 and text[i - 1].isalnum()):  # 1'000 digit separators
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            yield (i + 1, j)
            i = j + 1
        else:
            i += 1


def cp932_bytes(characters):
    """Each character's CP932 bytes, as iconv converts them."""
    if not characters:
        return {}
    joined = '\n'.join(characters).encode('utf-8')
    converted = subprocess.run(['iconv', '-f', 'UTF-8', '-t', 'CP932'], input=joined, check=True,
                               capture_output=True).stdout
    return dict(zip(characters, converted.split(b'\n')))


def escape(text):
    spans = list(literal_spans(text))
    wide = sorted({ch for a, b in spans for ch in text[a:b] if ord(ch) > 127})
    table = cp932_bytes(wide)
    out, at = [], 0
    for a, b in spans:
        out.append(text[at:a])
        out.append(''.join(''.join('\\%03o' % byte for byte in table[ch]) if ord(ch) > 127 else ch
                           for ch in text[a:b]))
        at = b
    out.append(text[at:])
    return ''.join(out)


def walk(root):
    """(folder, file names) of the tree, build folders and the checkout's own skipped."""
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = [d for d in subfolders if d not in SKIP and not d.startswith('build')]
        yield folder, files


def prune(source, destination):
    """Removes the copies whose source is gone, so a deleted file is not built from a stale copy."""
    for folder, files in walk(destination):
        for name in files:
            copy = os.path.join(folder, name)
            if not os.path.exists(os.path.join(source, os.path.relpath(copy, destination))):
                os.remove(copy)


def main(source, destination):
    prune(source, destination)
    for folder, files in walk(source):
        target = os.path.join(destination, os.path.relpath(folder, source))
        os.makedirs(target, exist_ok=True)
        for name in files:
            path, copy = os.path.join(folder, name), os.path.join(target, name)
            if name.endswith(('.cpp', '.h', '.in')):
                with open(path, encoding='utf-8') as f:
                    text = escape(f.read())
                if not (os.path.exists(copy) and open(copy, encoding='utf-8').read() == text):
                    with open(copy, 'w', encoding='utf-8') as f:
                        f.write(text)
            elif not os.path.exists(copy) or os.path.getmtime(copy) < os.path.getmtime(path):
                shutil.copy2(path, copy)


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
