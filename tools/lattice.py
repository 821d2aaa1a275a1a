"""Lattice points and the default node order of high-order elements.

This module is the single source of the node-order rule; the generators in tools/ import it.

Shapes are named 'edge', 'triangle', 'quadrilateral', 'tetrahedron', 'hexahedron', 'pyramid', 'prism'
(SHAPES lists them in the order of the element code offsets). A node of an element of degree d is a tuple of
integer lattice coordinates:

    edge           (k,)           0..d from vertex 1 to vertex 2
    triangle       (i, j, k)      i + j + k = d, the weights of vertices 1, 2, 3
    quadrilateral  (i, j)         each 0..d
    tetrahedron    (i, j, k, l)   sum d, the weights of vertices 1 to 4
    hexahedron     (i, j, k)      each 0..d
    pyramid        (i, j, k)      k the level above the base, i and j in 0..d-k; the apex is (0, 0, d)
    prism          (i, j, k, l)   i + j + k = d the triangle weights, l = 0..d the layer

node_order(shape, d) gives the nodes in the default order: vertices, edge nodes, face nodes (3-D shapes),
interior nodes, each group built by the same rule at a lower degree. lattice_points(shape, d) lists the
same points in the shape's lattice enumeration, lattice_position(shape, d, point) is the place of a point in
that enumeration, and lattice_node_index(shape, d) is the inverse permutation: entry p is the index in
node_order of the point whose position is p.

Every function is pure and returns new lists; degrees run from 0 (one point, all coordinates 0) to 10.
"""

SHAPES = ('edge', 'triangle', 'quadrilateral', 'tetrahedron', 'hexahedron', 'pyramid', 'prism')

MAX_DEGREE = 10

# Integers per node.
LATTICE_DIM = {
    'edge': 1,
    'triangle': 3,
    'quadrilateral': 2,
    'tetrahedron': 4,
    'hexahedron': 3,
    'pyramid': 3,
    'prism': 4,
}

# Local edges and faces as 0-based vertex numbers, in the order their nodes come in node_order.
EDGES = {
    'edge': ((0, 1),),
    'triangle': ((0, 1), (1, 2), (2, 0)),
    'quadrilateral': ((0, 1), (1, 2), (2, 3), (3, 0)),
    'tetrahedron': ((0, 1), (1, 2), (2, 0), (0, 3), (1, 3), (2, 3)),
    'hexahedron': ((0, 1), (1, 2), (2, 3), (3, 0), (4, 5), (5, 6), (6, 7), (7, 4), (0, 4), (1, 5), (2, 6),
                   (3, 7)),
    'pyramid': ((0, 1), (1, 2), (2, 3), (3, 0), (0, 4), (1, 4), (2, 4), (3, 4)),
    'prism': ((0, 1), (1, 2), (2, 0), (3, 4), (4, 5), (5, 3), (0, 3), (1, 4), (2, 5)),
}

# Faces whose nodes are numbered on the face (3-D shapes), in node_order's face order.
FACES = {
    'tetrahedron': ((0, 1, 2), (0, 1, 3), (1, 2, 3), (2, 0, 3)),
    'hexahedron': ((0, 1, 2, 3), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)),
    'pyramid': ((0, 1, 2, 3), (0, 1, 4), (1, 2, 4), (2, 3, 4), (3, 0, 4)),
    'prism': ((0, 1, 2), (3, 4, 5), (0, 1, 4, 3), (1, 2, 5, 4), (2, 0, 3, 5)),
}


def _check(shape, d):
    if shape not in LATTICE_DIM:
        raise ValueError('unknown shape %r' % (shape,))
    if not isinstance(d, int) or d < 0 or d > MAX_DEGREE:
        raise ValueError('degree %r outside 0..%d' % (d, MAX_DEGREE))


def node_count(shape, d):
    """Number of nodes of an element of the shape at degree d (0 for d < 0)."""
    if d < 0:
        return 0
    return {
        'edge': d + 1,
        'triangle': (d + 1) * (d + 2) // 2,
        'quadrilateral': (d + 1) ** 2,
        'tetrahedron': (d + 1) * (d + 2) * (d + 3) // 6,
        'hexahedron': (d + 1) ** 3,
        'pyramid': (d + 1) * (d + 2) * (2 * d + 3) // 6,
        'prism': (d + 1) ** 2 * (d + 2) // 2,
    }[shape]


def vertices(shape, d):
    """The vertices of the shape at degree d, in local vertex order."""
    return {
        'edge': [(0,), (d,)],
        'triangle': [(d, 0, 0), (0, d, 0), (0, 0, d)],
        'quadrilateral': [(0, 0), (d, 0), (d, d), (0, d)],
        'tetrahedron': [(d, 0, 0, 0), (0, d, 0, 0), (0, 0, d, 0), (0, 0, 0, d)],
        'hexahedron': [(0, 0, 0), (d, 0, 0), (d, d, 0), (0, d, 0), (0, 0, d), (d, 0, d), (d, d, d), (0, d, d)],
        'pyramid': [(0, 0, 0), (d, 0, 0), (d, d, 0), (0, d, 0), (0, 0, d)],
        'prism': [(d, 0, 0, 0), (0, d, 0, 0), (0, 0, d, 0), (d, 0, 0, d), (0, d, 0, d), (0, 0, d, d)],
    }[shape]


def _affine(origin, terms, d):
    """origin + sum of w * (target - origin) / d over the (w, target) terms; exact on the lattice."""
    point = []
    for c in range(len(origin)):
        num = origin[c] * d + sum(w * (t[c] - origin[c]) for w, t in terms)
        assert num % d == 0
        point.append(num // d)
    return tuple(point)


def _edge_nodes(a, b, d):
    """The d-1 nodes strictly inside the edge from lattice point a to b, starting next to a."""
    return [_affine(a, [(k, b)], d) for k in range(1, d)]


def _face_nodes(corners, d):
    """The nodes strictly inside a face given by its 3 or 4 corner lattice points."""
    if len(corners) == 3:
        a, b, c = corners
        # Weights p+1, q+1, r+1 on a, b, c for every node (p, q, r) of the triangle of degree d-3: since
        # the weights sum to d this is a + (q+1)(b-a)/d + (r+1)(c-a)/d.
        return [_affine(a, [(q + 1, b), (r + 1, c)], d) for _, q, r in node_order('triangle', d - 3)]
    a, b, _, e = corners
    return [_affine(a, [(u + 1, b), (v + 1, e)], d) for u, v in node_order('quadrilateral', d - 2)]


def _shift(points, by=1):
    return [tuple(c + by for c in p) for p in points]


def _prism_layers(d):
    """Interior layers of the prism: 1, d-1, 2, d-2, ... ending at the middle."""
    inner = list(range(1, d))
    layers = []
    while inner:
        layers.append(inner.pop(0))
        if inner:
            layers.append(inner.pop())
    return layers


def node_order(shape, d):
    """The default node order of the shape at degree d: a list of node_count(shape, d) tuples.

    A negative degree gives no node; degree 0 gives the single point with all coordinates 0.
    """
    if d < 0:
        return []
    _check(shape, d)
    if d == 0:
        return [(0,) * LATTICE_DIM[shape]]
    verts = vertices(shape, d)
    nodes = list(verts)
    for a, b in EDGES[shape]:
        nodes += _edge_nodes(verts[a], verts[b], d)
    for face in FACES.get(shape, ()):
        nodes += _face_nodes([verts[v] for v in face], d)
    if shape == 'triangle':
        nodes += _shift(node_order('triangle', d - 3))
    elif shape == 'quadrilateral':
        nodes += _shift(node_order('quadrilateral', d - 2))
    elif shape == 'tetrahedron':
        nodes += _shift(node_order('tetrahedron', d - 4))
    elif shape == 'hexahedron':
        nodes += _shift(node_order('hexahedron', d - 2))
    elif shape == 'pyramid':
        nodes += _shift(node_order('pyramid', d - 3))
    elif shape == 'prism':
        layer = _shift(node_order('triangle', d - 3))
        for l in _prism_layers(d):
            nodes += [p + (l,) for p in layer]
    assert len(nodes) == node_count(shape, d) and len(set(nodes)) == len(nodes)
    return nodes


def lattice_points(shape, d):
    """The lattice points of the shape at degree d in the order of their positions."""
    _check(shape, d)
    if shape == 'edge':
        return [(k,) for k in range(d + 1)]
    if shape == 'triangle':
        return [(i, d - i - k, k) for i in range(d + 1) for k in range(d - i + 1)]
    if shape == 'quadrilateral':
        return [(i, j) for i in range(d + 1) for j in range(d + 1)]
    if shape == 'tetrahedron':
        return [(i, j, k, d - i - j - k) for i in range(d + 1) for j in range(d - i, -1, -1)
                for k in range(d - i - j + 1)]
    if shape == 'hexahedron':
        return [(i, j, k) for i in range(d + 1) for j in range(d + 1) for k in range(d + 1)]
    if shape == 'pyramid':
        return [(i, j, k) for k in range(d + 1) for i in range(d - k, -1, -1) for j in range(d - k, -1, -1)]
    return [p + (l,) for l in range(d + 1) for p in lattice_points('triangle', d)]


def in_lattice(shape, d, p):
    """True when p is a lattice point of the shape at degree d."""
    _check(shape, d)
    if len(p) != LATTICE_DIM[shape] or any(c < 0 or c > d for c in p):
        return False
    if shape in ('triangle', 'tetrahedron'):
        return sum(p) == d
    if shape == 'prism':
        return sum(p[:3]) == d
    if shape == 'pyramid':
        return p[0] <= d - p[2] and p[1] <= d - p[2]
    return True


def lattice_position(shape, d, p):
    """The position of lattice point p in the shape's enumeration at degree d (closed formulas)."""
    _check(shape, d)
    if not in_lattice(shape, d, p):
        raise ValueError('%r is no lattice point of the %s of degree %d' % (p, shape, d))
    if shape == 'edge':
        return p[0]
    if shape == 'triangle':
        i, _, k = p
        return i * (d + 1) - i * (i - 1) // 2 + k
    if shape == 'quadrilateral':
        return p[0] * (d + 1) + p[1]
    if shape == 'tetrahedron':
        i, j, k, _ = p
        r = d - i - j
        below = sum((d - m + 1) * (d - m + 2) // 2 for m in range(i))
        return below + r * (r + 1) // 2 + k
    if shape == 'hexahedron':
        return (p[0] * (d + 1) + p[1]) * (d + 1) + p[2]
    if shape == 'pyramid':
        i, j, k = p
        e = d - k
        return sum((d - m + 1) ** 2 for m in range(k)) + (e - i) * (e + 1) + (e - j)
    i, j, k, l = p
    return l * (d + 1) * (d + 2) // 2 + lattice_position('triangle', d, (i, j, k))


def lattice_node_index(shape, d):
    """Entry p is the index in node_order(shape, d) of the lattice point at position p."""
    order = node_order(shape, d)
    index = [None] * len(order)
    for m, p in enumerate(order):
        index[lattice_position(shape, d, p)] = m
    assert None not in index
    return index


# Faces and edges of elements as the topology code sees them: 0-based local vertices, every face turning
# counter-clockwise seen from outside a positively oriented element (tetrahedron face f is opposite vertex
# f), every edge running from its first vertex to its second. These differ from FACES and EDGES above, which
# only fix the order in which node_order numbers the face and edge nodes.
ELEMENT_FACES = {
    'tetrahedron': ((1, 2, 3), (3, 2, 0), (3, 0, 1), (1, 0, 2)),
    'pyramid': ((0, 1, 4), (1, 2, 4), (2, 3, 4), (0, 4, 3), (0, 3, 2, 1)),
    'prism': ((0, 2, 1), (3, 4, 5), (0, 1, 4, 3), (1, 2, 5, 4), (0, 3, 5, 2)),
    'hexahedron': ((0, 3, 2, 1), (0, 1, 5, 4), (0, 4, 7, 3), (6, 2, 3, 7), (6, 5, 1, 2), (6, 7, 4, 5)),
}

ELEMENT_EDGES = {
    'triangle': ((0, 1), (1, 2), (2, 0)),
    'quadrilateral': ((0, 1), (1, 2), (2, 3), (3, 0)),
    'tetrahedron': ((0, 1), (1, 2), (2, 0), (0, 3), (1, 3), (2, 3)),
    'pyramid': ((0, 1), (1, 2), (2, 3), (3, 0), (4, 0), (4, 1), (4, 2), (4, 3)),
    'prism': ((0, 1), (1, 2), (2, 0), (3, 4), (4, 5), (5, 3), (0, 3), (1, 4), (2, 5)),
    'hexahedron': ((0, 1), (1, 2), (2, 3), (3, 0), (4, 5), (5, 6), (6, 7), (7, 4), (0, 4), (1, 5), (2, 6),
                   (3, 7)),
}


def _local_nodes(shape, d, points):
    row = {p: m for m, p in enumerate(node_order(shape, d))}
    return [row[p] for p in points]


def element_face(shape, d, f):
    """Local node numbers of face f of a volume element of degree d >= 1.

    The list is itself a triangle or quadrilateral of degree d in the default node order: a triangular face
    (a, b, c) maps its node (p, q, r) to the element point (pA + qB + rC)/d, a quadrilateral face
    (a, b, c, e) its node (u, v) to A + u(B-A)/d + v(E-A)/d.
    """
    _check(shape, d)
    corners = [vertices(shape, d)[v] for v in ELEMENT_FACES[shape][f]]
    a = corners[0]
    if len(corners) == 3:
        points = [_affine(a, [(q, corners[1]), (r, corners[2])], d) for _, q, r in node_order('triangle', d)]
    else:
        points = [_affine(a, [(u, corners[1]), (v, corners[3])], d) for u, v in node_order('quadrilateral', d)]
    return _local_nodes(shape, d, points)


def element_edge(shape, d, e):
    """Local node numbers of edge e of an element of degree d >= 1: its two vertices, then its inner nodes
    from the first vertex towards the second."""
    _check(shape, d)
    a, b = (vertices(shape, d)[v] for v in ELEMENT_EDGES[shape][e])
    return _local_nodes(shape, d, [_affine(a, [(k, b)], d) for (k,) in node_order('edge', d)])
