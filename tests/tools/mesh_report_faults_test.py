"""The report program under faults: an output that is an input, a file-size limit, FIFOs, non-finite
coordinates. Usage: mesh_report_faults_test.py <lum_mesh_report> <folder holding pipe_elbow.mesh and .sol>"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
REPORT, EXAMPLES = sys.argv[1], sys.argv[2]


def content(name):
    with open(name, 'rb') as f:
        return f.read()


def run(args, prefix=(), seconds=30):
    """Runs the report; a run that blocks fails the test (TimeoutExpired)."""
    done = subprocess.run(list(prefix) + [REPORT] + args, capture_output=True, text=True, timeout=seconds)
    return done.returncode, done.stdout + done.stderr


class MeshReportFaults(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix='lum_report_')
        self.mesh = os.path.join(self.dir, 'pipe.mesh')
        self.sol = os.path.join(self.dir, 'pipe.sol')
        shutil.copy(os.path.join(EXAMPLES, 'pipe_elbow.mesh'), self.mesh)
        shutil.copy(os.path.join(EXAMPLES, 'pipe_elbow.sol'), self.sol)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def path(self, name):
        return os.path.join(self.dir, name)

    def names(self):
        return sorted(os.listdir(self.dir))

    def test_output_that_is_an_input_is_refused(self):
        os.symlink(self.mesh, self.path('l1'))
        os.symlink(self.path('l1'), self.path('l2'))
        os.symlink('l2', self.path('l3.meshb'))
        os.link(self.sol, self.path('hard.mesh'))
        cases = [('mesh through three links', self.path('l3.meshb'), self.mesh),
                 ('mesh by its own name', self.mesh, self.mesh),
                 ('solution through a hard link', self.path('hard.mesh'), self.sol)]
        before = {name: content(name) for name in (self.mesh, self.sol)}
        for what, output, input_ in cases:
            with self.subTest(what):
                code, text = run([self.mesh, self.sol, output])
                self.assertEqual(code, 1, text)
                self.assertIn('  ## ERROR: the output %s is the input file %s: nothing written\n' % (output, input_),
                              text)
                for name, data in before.items():
                    self.assertEqual(content(name), data)
        self.assertEqual(self.names(), ['hard.mesh', 'l1', 'l2', 'l3.meshb', 'pipe.mesh', 'pipe.sol'])

    def test_file_size_limit_leaves_no_partial_output(self):
        for output in ('section.meshb', 'section.mesh'):
            with self.subTest(output):
                code, text = run([self.mesh, self.sol, self.path(output)], ['prlimit', '--fsize=20000'])
                self.assertEqual(code, 1, text)
                self.assertIn('  ## ERROR: section not written: Error while writing ', text)
                self.assertEqual(self.names(), ['pipe.mesh', 'pipe.sol'])
        code, text = run([self.mesh, self.sol, self.path('section.meshb')])
        self.assertEqual(code, 0, text)
        self.assertGreater(os.path.getsize(self.path('section.meshb')), 20000)

    def test_fifos_are_refused_without_blocking(self):
        os.mkfifo(self.path('fifo.meshb'))
        os.mkfifo(self.path('fifo.mesh'))
        code, text = run([self.mesh, self.sol, self.path('fifo.meshb')])
        self.assertEqual(code, 1, text)
        self.assertIn('Cannot open mesh file %s: not a regular file' % self.path('fifo.meshb'), text)
        code, text = run([self.path('fifo.mesh')])
        self.assertEqual(code, 1, text)
        self.assertIn(' lum_OpenMesh failed error   2 : Error while reading mesh file %s: not a regular file'
                      % self.path('fifo.mesh'), text)

    def test_non_finite_coordinates_give_no_nan_plane(self):
        with open(self.mesh) as f:
            lines = f.read().split('\n')
        at = lines.index('Vertices') + 2
        lines[at] = 'inf ' + lines[at].split(' ', 1)[1]
        parts = lines[at + 1].split(' ')
        parts[2] = 'nan'
        lines[at + 1] = ' '.join(parts)
        parts = lines[at + 2].split(' ')
        parts[2] = '-inf'
        lines[at + 2] = ' '.join(parts)
        with open(self.mesh, 'w') as f:
            f.write('\n'.join(lines))
        code, text = run([self.mesh, self.sol, self.path('section.meshb')])
        self.assertEqual(code, 0, text)
        self.assertIn('  %% WARNING: 3 vertices with non-finite coordinates in mesh file ' + self.mesh + '\n', text)
        self.assertIn('  No section: the z coordinates of the mesh have no finite bounds\n', text)
        self.assertNotIn('nan', text)
        self.assertFalse(os.path.exists(self.path('section.meshb')))


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1])
