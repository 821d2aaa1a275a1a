#!/usr/bin/env python3
"""Checks the layout rules of the source tree and prints every violation.

- An area of lummsh/ (a folder with one public header) keeps its other headers to itself: a private header is
  included only from its own folder and from the tests of that area (tests/lummsh/<area>/).
- Headers of lummsh/ and render/ are included from the project root ("lummsh/object/mesh_object.h").
- The upper layers include only their own and lower layers: render < scene < viewer < gui < app (lummsh, the
  lowest, never includes any of them); the command-line tools (app/tools/) include lummsh and themselves only.
- OpenGL calls (gl followed by a capital) appear only in render/, scene/, the viewer's drawing hooks
  (viewer/*_gl.cpp) and the tests of those layers.

Usage: check_layout.py ROOT. Exit status 1 when anything is violated.
"""
import os
import re
import sys

PUBLIC = {'core': 'core.h', 'rmf': 'rmf.h', 'parallel': 'parallel.h', 'object': 'mesh_object.h',
          'bezier': 'bezier.h', 'io': 'mesh_io.h', 'topology': 'topology.h', 'sections': 'sections.h',
          'kernels': 'bezier_kernels.h', 'validity': 'validity.h', 'editing': 'editing.h'}
SCANNED = ('lummsh', 'render', 'scene', 'viewer', 'gui', 'app', 'tests', 'bench', 'tools')
GL_ALLOWED = ('render/', 'scene/', 'tests/render_gl/', 'tests/scene/', 'tests/viewer/', 'tests/gui/',
              'tests/app/', 'tests/harness/', 'bench/')
# The layers in order: a file of one layer includes headers of its own layer and of the layers before it.
LAYERS = ('lummsh', 'render', 'scene', 'viewer', 'gui', 'app')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
GL_CALL = re.compile(r'\bgl[A-Z]\w*\s*\(')


def strip_comments(line, in_block):
    out = ''
    i = 0
    while i < len(line):
        if in_block:
            j = line.find('*/', i)
            if j < 0:
                return out, True
            i, in_block = j + 2, False
        elif line.startswith('//', i):
            break
        elif line.startswith('/*', i):
            in_block = True
            i += 2
        elif line[i] == '"':
            j = i + 1
            while j < len(line) and line[j] != '"':
                j += 2 if line[j] == '\\' else 1
            out += '""'
            i = j + 1
        else:
            out += line[i]
            i += 1
    return out, in_block


def area_headers(root):
    headers = {}
    for area in os.listdir(os.path.join(root, 'lummsh')):
        folder = os.path.join(root, 'lummsh', area)
        if os.path.isdir(folder):
            for name in os.listdir(folder):
                if name.endswith('.h'):
                    headers.setdefault(name, []).append(area)
    return headers


def check(root):
    problems = []
    headers = area_headers(root)
    render_headers = set(os.listdir(os.path.join(root, 'render'))) if os.path.isdir(
        os.path.join(root, 'render')) else set()
    for top in SCANNED:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            rel_folder = os.path.relpath(folder, root).replace(os.sep, '/')
            if rel_folder.startswith('tests/data') or '/corpus' in rel_folder:
                continue
            for name in sorted(files):
                if not name.endswith(('.h', '.cpp', '.hpp', '.cc')):
                    continue
                rel = f'{rel_folder}/{name}'
                with open(os.path.join(folder, name), encoding='utf-8', errors='replace') as fh:
                    lines = fh.read().split('\n')
                in_block = False
                for number, line in enumerate(lines, 1):
                    m = INCLUDE.match(line)
                    if m:
                        problems += check_include(rel, number, m.group(1), headers, render_headers)
                        continue
                    code, in_block = strip_comments(line, in_block)
                    if GL_CALL.search(code) and not rel.startswith(GL_ALLOWED) and not (
                            rel.startswith('viewer/') and name.endswith('_gl.cpp')):
                        problems.append(f'{rel}:{number}: OpenGL call outside the drawing layers')
    return problems


def layer_of(path):
    top = path.split('/')[0]
    return LAYERS.index(top) if top in LAYERS else None


def check_layer_order(rel, number, target):
    here, there = layer_of(rel), layer_of(target)
    if here is None or there is None:
        return []
    if rel.startswith('app/tools/'):
        if there == 0 or target.startswith('app/tools/'):
            return []
        return [f'{rel}:{number}: the command-line tools include {target}: they may use lummsh/ and app/tools/ only']
    if there > here:
        return [f'{rel}:{number}: {LAYERS[here]}/ includes {target} of the higher layer {LAYERS[there]}/']
    return []


def check_include(rel, number, target, headers, render_headers):
    order = check_layer_order(rel, number, target)
    if order:
        return order
    parts = target.split('/')
    if len(parts) == 3 and parts[0] == 'lummsh':
        area, header = parts[1], parts[2]
        if header == PUBLIC.get(area):
            return []
        own = rel.startswith(f'lummsh/{area}/') or rel.startswith(f'tests/lummsh/{area}/')
        return [] if own else [f'{rel}:{number}: private header {target} included from outside lummsh/{area}/']
    if '/' not in target and (target in headers or target in render_headers):
        where = f'lummsh/{headers[target][0]}' if target in headers else 'render'
        return [f'{rel}:{number}: "{target}" must be included from the project root ("{where}/{target}")']
    return []


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f'{len(problems)} layout violation(s)')
        return 1
    print('Layout rules hold')
    return 0


if __name__ == '__main__':
    sys.exit(main())
