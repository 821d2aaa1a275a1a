#!/usr/bin/env python3
"""Writes the example mesh of ./run.sh: a curved pipe elbow of P2 tetrahedra with its solution.

The pipe (tube radii 0.5 to 1, bent by a quarter turn on a radius of 3) is meshed structurally in its
parameters (radius, angle around the tube, angle along the elbow); each parameter cell is split into six
tetrahedra along its main diagonal, the same way in every cell, so neighbours share their faces. Edge nodes
sit at the parameter midpoints, hence on the curved walls. Boundary faces become P2 triangles with the
references 1 (inner wall), 2 (outer wall), 3 and 4 (the two ends). The solution holds a scalar and a vector
field at the nodes.

Usage: make_example_mesh.py OUTPUT_DIR   (writes OUTPUT_DIR/pipe_elbow.mesh and pipe_elbow.sol)
"""
import itertools
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import lattice  # noqa: E402

N_RHO, N_PHI, N_THETA = 2, 16, 8
RHO0, RHO1, BEND = 0.5, 1.0, 3.0


def position(p):
    rho, phi, theta = p
    ring = BEND + rho * math.cos(phi)
    return (ring * math.cos(theta), ring * math.sin(theta), rho * math.sin(phi))


def cell_params(a, b, c, corner):
    """Parameters of a corner (0/1 per axis, or 1/2 at midpoints) of cell (a, b, c), unwrapped."""
    return (RHO0 + (RHO1 - RHO0) * (a + corner[0]) / N_RHO, 2 * math.pi * (b + corner[1]) / N_PHI,
            0.5 * math.pi * (c + corner[2]) / N_THETA)


def volume(p):
    u = [[p[i][k] - p[0][k] for k in range(3)] for i in (1, 2, 3)]
    return (u[0][0] * (u[1][1] * u[2][2] - u[1][2] * u[2][1]) - u[0][1] * (u[1][0] * u[2][2] - u[1][2] * u[2][0]) +
            u[0][2] * (u[1][0] * u[2][1] - u[1][1] * u[2][0]))


def main(stem):
    points = []  # coordinates of every node
    params = []
    index = {}  # node key -> 1-based number

    def node(key, p):
        if key not in index:
            points.append(position(p))
            params.append(p)
            index[key] = len(points)
        return index[key]

    def vertex_key(a, b, c):
        return (a, b % N_PHI, c)

    tet_order = lattice.node_order('tetrahedron', 2)
    tri_order = lattice.node_order('triangle', 2)
    tets, faces = [], {}
    for a, b, c in itertools.product(range(N_RHO), range(N_PHI), range(N_THETA)):
        for perm in itertools.permutations(range(3)):
            corners = [(0, 0, 0)]
            for axis in perm:
                step = list(corners[-1])
                step[axis] += 1
                corners.append(tuple(step))
            pts = [position(cell_params(a, b, c, k)) for k in corners]
            if volume(pts) < 0:
                corners[2], corners[3] = corners[3], corners[2]
                pts[2], pts[3] = pts[3], pts[2]
            keys = [vertex_key(a + k[0], b + k[1], c + k[2]) for k in corners]
            nodes = []
            for weights in tet_order:
                on = [i for i in range(4) if weights[i]]
                local = tuple(sum(corners[i][x] * weights[i] for i in range(4)) / 2 for x in range(3))
                key = tuple(sorted(keys[i] for i in on))
                nodes.append(node(key, cell_params(a, b, c, local)))
            tets.append(nodes)
            # Boundary faces: the three corners share a boundary parameter value.
            for skip in range(4):
                face = [i for i in range(4) if i != skip]
                for axis, cell, count, refs in ((0, a, N_RHO, (1, 2)), (2, c, N_THETA, (3, 4))):
                    for side, ref in ((0, refs[0]), (1, refs[1])):
                        if all(corners[i][axis] == side for i in face) and cell == side * (count - 1):
                            # Outward: the normal points away from the opposite corner.
                            tri = face if volume([pts[i] for i in face + [skip]]) < 0 else [face[0], face[2], face[1]]
                            tri_nodes = []
                            for weights in tri_order:
                                on = [tri[i] for i in range(3) if weights[i]]
                                key = tuple(sorted(keys[i] for i in on))
                                tri_nodes.append(index[key])
                            faces[tuple(sorted(tri_nodes[:3]))] = (tri_nodes, ref)

    with open(stem + '.mesh', 'w') as out:
        out.write('MeshVersionFormatted 2\n\nDimension 3\n\nVertices\n%d\n' % len(points))
        for p in points:
            out.write('%.15g %.15g %.15g 0\n' % p)
        out.write('\nTetrahedraP2\n%d\n' % len(tets))
        for t in tets:
            out.write(' '.join(map(str, t)) + ' 0\n')
        out.write('\nTrianglesP2\n%d\n' % len(faces))
        for key in sorted(faces):
            nodes, ref = faces[key]
            out.write(' '.join(map(str, nodes)) + ' %d\n' % ref)
        out.write('\nEnd\n')

    with open(stem + '.sol', 'w') as out:
        out.write('MeshVersionFormatted 2\n\nDimension 3\n\nSolAtVertices\n%d\n2 1 2\n' % len(points))
        for (rho, phi, theta) in params:
            temperature = 300 + 40 * rho * math.cos(phi) + 25 * theta
            speed = 1 - ((rho - RHO0) / (RHO1 - RHO0) - 0.5) ** 2 * 4
            out.write('%.10g %.10g %.10g 0\n' % (temperature, -speed * math.sin(theta), speed * math.cos(theta)))
        out.write('\nEnd\n')


if __name__ == '__main__':
    main(os.path.join(sys.argv[1], 'pipe_elbow'))
