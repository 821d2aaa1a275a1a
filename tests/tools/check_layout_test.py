#!/usr/bin/env python3
"""The layout checker on small trees: it passes a clean one and reports each kind of violation."""
import os
import subprocess
import sys
import tempfile

CHECKER = sys.argv[1]


def tree(files):
    root = tempfile.mkdtemp(prefix='lum_layout_')
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w') as fh:
            fh.write(text)
    return root


def run(files):
    result = subprocess.run([sys.executable, CHECKER, tree(files)], capture_output=True, text=True)
    return result.returncode, result.stdout


BASE = {
    'lummsh/object/mesh_object.h': '#pragma once\n#include "lummsh/object/entity_access.h"\n',
    'lummsh/object/entity_access.h': '#pragma once\n',
    'lummsh/object/entity_access.cpp': '#include "lummsh/object/entity_access.h"\n',
    'lummsh/io/mesh_io.h': '#pragma once\n#include "lummsh/object/mesh_object.h"\n',
    'tests/lummsh/object/entity_access_test.cpp': '#include "lummsh/object/entity_access.h"\n',
    'render/window.cpp': '#include "render/window.h"\nvoid f() { glClear(0); }\n',
    'render/window.h': '#pragma once\n',
    'gui/panel.cpp': '// glClear(0) in a comment\nconst char *s = "glClear(";\n',
}

CASES = [
    ('clean tree', {}, 0, None),
    ('private header from another area', {'lummsh/io/reader.cpp': '#include "lummsh/object/entity_access.h"\n'}, 1,
     'private header lummsh/object/entity_access.h included from outside lummsh/object/'),
    ('private header from another area\'s tests', {'tests/lummsh/io/t.cpp': '#include "lummsh/object/entity_access.h"\n'},
     1, 'private header'),
    ('bare include of an area header', {'bench/b.cpp': '#include "entity_access.h"\n'}, 1,
     'must be included from the project root ("lummsh/object/entity_access.h")'),
    ('OpenGL call in the widgets', {'gui/w.cpp': 'void g() { glViewport(0, 0, 1, 1); }\n'}, 1,
     'gui/w.cpp:1: OpenGL call outside the drawing layers'),
    ('OpenGL call in the mesh side', {'lummsh/io/x.cpp': 'int h() { return glGetError(); }\n'}, 1, 'OpenGL call'),
    ('render includes the scene', {'render/r.cpp': '#include "scene/scene_window.h"\n'}, 1,
     'render/r.cpp:1: render/ includes scene/scene_window.h of the higher layer scene/'),
    ('viewer includes the widgets', {'viewer/v.cpp': '#include "gui/terminal.h"\n'}, 1, 'of the higher layer gui/'),
    ('mesh side includes render', {'lummsh/io/y.cpp': '#include "render/window.h"\n'}, 1, 'of the higher layer render/'),
    ('gui includes the viewer', {'gui/g.cpp': '#include "viewer/mesh_viewer.h"\n#include "render/window.h"\n'}, 0, None),
    ('tools include the scene', {'app/tools/t.cpp': '#include "scene/scene_window.h"\n'}, 1,
     'the command-line tools include scene/scene_window.h'),
    ('tools include lummsh and themselves', {'app/tools/u.cpp': '#include "lummsh/io/mesh_io.h"\n#include "app/tools/tools.h"\n'},
     0, None),
    ('OpenGL call in a viewer drawing hook', {'viewer/overlay_gl.cpp': 'void d() { glDrawArrays(0, 0, 3); }\n'}, 0, None),
]

failures = 0
for name, extra, code, text in CASES:
    files = dict(BASE)
    files.update(extra)
    got, out = run(files)
    if got != code or (text and text not in out):
        print(f'FAIL {name}: exit {got}, output:\n{out}')
        failures += 1
    else:
        print(f'ok   {name}')
print(f'{len(CASES) - failures} passed, {failures} failed')
sys.exit(1 if failures else 0)
