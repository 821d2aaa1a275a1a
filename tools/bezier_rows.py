"""Exact rows of the Lagrange-to-Bézier conversion kernels.

A kernel turns the values of a field at the equispaced lattice nodes of one element (Lagrange values) into
the coefficients of the same field in the element's Bézier basis. With A[n][m] = phi_m(x_n) (basis function
of node m at the position of node n) the kernel computes A^-1 applied to the node values, entity by entity
in node order:

- an entity is a vertex, an edge, a face or the element's interior; its own nodes are the nodes that lie on
  exactly the facets that hold the entity, its closure the nodes that lie on every one of those facets, and
  its boundary the closure without the own nodes;
- every basis function vanishes on the facets that do not hold its node, so A is block lower triangular in
  node order, and the entity's coefficients are b_E = A_EE^-1 (l_E - A_E,bd b_bd): one row per own node,
  coefficients R = A_EE^-1 on the own Lagrange values and S = -R A_E,bd on the boundary coefficients that
  earlier rows already computed;
- exact zeros are dropped; the terms come in this order: for an edge inside a face or a volume its first
  vertex, its second vertex; for a face inside a volume its corners in the face's corner order, then the
  nodes of its edges c0-c1, c1-c2, ... each walked from the face's corner; for the element's own interior
  (the whole edge, face or volume element) the boundary nodes in node order; then the own Lagrange values
  in node order.

Every element kind supplies only its node order (tools/lattice.py), its basis, its entities and its face
corner order (both from lattice.py). Tensor-product kinds (quadrilateral, hexahedron, prism) may compute
their coefficients from the rows of their factors (edge, triangle): the entity block of a product is the
Kronecker product of the factors' blocks, so R is the product of the factors' R and the coefficient on a
boundary node is minus the product of, per factor, 1 (same own node), 0 (another own node) or -S.
Both ways give the same rationals; tests compare them.
"""

from fractions import Fraction
from math import comb, factorial

import lattice

DIMENSION = {'edge': 1, 'triangle': 2, 'quadrilateral': 2, 'tetrahedron': 3, 'hexahedron': 3,
             'pyramid': 3, 'prism': 3}

# Tensor-product kinds: (factor shape, slice of the lattice coordinates) per factor.
PRODUCT_FACTORS = {
    'quadrilateral': (('edge', slice(0, 1)), ('edge', slice(1, 2))),
    'hexahedron': (('edge', slice(0, 1)), ('edge', slice(1, 2)), ('edge', slice(2, 3))),
    'prism': (('triangle', slice(0, 3)), ('edge', slice(3, 4))),
}


def _bernstein(n, i, t):
    return comb(n, i) * t ** i * (1 - t) ** (n - i)


def _simplex_bernstein(d, q, lam):
    value = Fraction(factorial(d))
    for qi, li in zip(q, lam):
        value = value / factorial(qi) * li ** qi
    return value


def basis_value(shape, d, q, p):
    """phi_q at the position of lattice point p (both lattice points of the shape at degree d)."""
    x = [Fraction(c, d) for c in p]
    if shape in ('edge', 'quadrilateral', 'hexahedron'):
        value = Fraction(1)
        for qi, xi in zip(q, x):
            value *= _bernstein(d, qi, xi)
        return value
    if shape in ('triangle', 'tetrahedron'):
        return _simplex_bernstein(d, q, x)
    if shape == 'prism':
        return _simplex_bernstein(d, q[:3], x[:3]) * _bernstein(d, q[3], x[3])
    # Pyramid: B^(d-k)_i(u/(1-w)) B^(d-k)_j(v/(1-w)) B^d_k(w), and 1 for the apex alone at w = 1.
    u, v, w = x
    if w == 1:
        return Fraction(1 if q == (0, 0, d) else 0)
    e = d - q[2]
    return _bernstein(e, q[0], u / (1 - w)) * _bernstein(e, q[1], v / (1 - w)) * _bernstein(d, q[2], w)


def _rank(vectors):
    rows = [list(map(Fraction, v)) for v in vectors]
    rank, col, ncol = 0, 0, len(rows[0]) if rows else 0
    while rank < len(rows) and col < ncol:
        pivot = next((r for r in range(rank, len(rows)) if rows[r][col] != 0), None)
        if pivot is None:
            col += 1
            continue
        rows[rank], rows[pivot] = rows[pivot], rows[rank]
        for r in range(rank + 1, len(rows)):
            f = rows[r][col] / rows[rank][col]
            if f:
                rows[r] = [a - f * b for a, b in zip(rows[r], rows[rank])]
        rank += 1
        col += 1
    return rank


def _on_affine_hull(p, corners):
    base = corners[0]
    spans = [[c - b for c, b in zip(corner, base)] for corner in corners[1:]]
    diff = [c - b for c, b in zip(p, base)]
    if not any(diff):
        return True
    return _rank(spans + [diff]) == _rank(spans)


def invert(matrix):
    """Exact inverse of a square matrix of Fractions (Gauss-Jordan with row pivoting)."""
    n = len(matrix)
    rows = [list(row) + [Fraction(int(i == j)) for j in range(n)] for i, row in enumerate(matrix)]
    for col in range(n):
        pivot = next(r for r in range(col, n) if rows[r][col] != 0)
        rows[col], rows[pivot] = rows[pivot], rows[col]
        inv = 1 / rows[col][col]
        rows[col] = [a * inv for a in rows[col]]
        for r in range(n):
            f = rows[r][col]
            if r != col and f:
                pr = rows[col]
                rows[r] = [a - f * b for a, b in zip(rows[r], pr)]
    return [row[n:] for row in rows]


class Entity:
    """A vertex, edge, face or the interior of an element, with its nodes."""

    def __init__(self, kind, corners, facets):
        self.kind = kind          # 'vertex', 'edge', 'face' or 'interior'
        self.corners = corners    # vertex numbers; a face's in its corner order
        self.facets = facets      # frozenset of the facets that hold it
        self.own = []             # node numbers, in node order
        self.closure = []


class Element:
    """Node order, entities and exact conversion rows of one element kind at one degree."""

    def __init__(self, shape, d, use_product=True):
        self.shape, self.d = shape, d
        self.nodes = lattice.node_order(shape, d)
        self.index = {p: n for n, p in enumerate(self.nodes)}
        self.nv = len(lattice.vertices(shape, d))
        self._build_entities()
        self.rows = self._product_rows() if use_product and shape in PRODUCT_FACTORS else self._block_rows()

    # --- entities -------------------------------------------------------------------------------------
    def _build_entities(self):
        dim = DIMENSION[self.shape]
        if dim == 3:
            facets = lattice.FACES[self.shape]
        elif dim == 2:
            facets = lattice.EDGES[self.shape]
        else:
            facets = ((0,), (1,))
        verts = self.nodes[:self.nv]
        on = [frozenset(f for f, corners in enumerate(facets)
                        if _on_affine_hull(p, [verts[v] for v in corners])) for p in self.nodes]
        self.node_facets = on

        def holding(corners):
            return frozenset.intersection(*[on[v] for v in corners])

        entities = [Entity('vertex', (v,), on[v]) for v in range(self.nv)]
        if dim >= 2:
            entities += [Entity('edge', e, holding(e)) for e in lattice.EDGES[self.shape]]
        if dim == 3:
            entities += [Entity('face', f, holding(f)) for f in lattice.FACES[self.shape]]
        entities.append(Entity('interior', tuple(range(self.nv)), frozenset()))
        by_facets = {}
        for e in entities:
            assert e.facets not in by_facets, (self.shape, e.corners)
            by_facets[e.facets] = e
        self.entity_of = [by_facets[f] for f in on]
        for n, e in enumerate(self.entity_of):
            e.own.append(n)
        for e in entities:
            e.closure = [m for m in range(len(self.nodes)) if on[m] >= e.facets]
        # Node order lists every entity after its boundary and each entity's nodes together.
        self.entities = sorted((e for e in entities if e.own), key=lambda e: e.own[0])
        for e in self.entities:
            assert e.own == list(range(e.own[0], e.own[-1] + 1)), (self.shape, self.d, e.corners)
            assert all(m < e.own[0] for m in e.closure if m not in e.own)

    def boundary_order(self, entity):
        """The boundary nodes of an entity in the order its rows read them."""
        own = set(entity.own)
        if entity.kind == 'vertex':
            return []
        if entity.kind == 'interior':
            return [m for m in entity.closure if m not in own]
        if entity.kind == 'edge':
            return list(entity.corners)
        corners = entity.corners
        order = list(corners)
        for a, b in zip(corners, corners[1:] + corners[:1]):
            edge = next(e for e in self.entities if e.kind == 'edge' and set(e.corners) == {a, b})
            pa, pb = self.nodes[a], self.nodes[b]
            axis = [y - x for x, y in zip(pa, pb)]
            norm = sum(c * c for c in axis)
            order += sorted(edge.own, key=lambda m: Fraction(
                sum((c - x) * s for c, x, s in zip(self.nodes[m], pa, axis)), norm))
        assert sorted(order) == sorted(m for m in entity.closure if m not in own)
        return order

    # --- coefficients ---------------------------------------------------------------------------------
    def _block_rows(self):
        """Rows of every node: {node: coefficient} over the closure of its entity, by the block rule."""
        rows = {}
        phi = {}

        def a(n, m):
            key = (n, m)
            if key not in phi:
                phi[key] = basis_value(self.shape, self.d, self.nodes[m], self.nodes[n])
            return phi[key]

        for e in self.entities:
            own = e.own
            bd = [m for m in e.closure if m not in set(own)]
            r = invert([[a(n, m) for m in own] for n in own])
            a_bd = [[a(n, m) for m in bd] for n in own]
            for i, n in enumerate(own):
                row = {m: r[i][j] for j, m in enumerate(own)}
                for k, m in enumerate(bd):
                    row[m] = -sum(r[i][j] * a_bd[j][k] for j in range(len(own)))
                rows[n] = row
        return rows

    def _product_rows(self):
        factors = [(Element(shape, self.d), sl) for shape, sl in PRODUCT_FACTORS[self.shape]]
        rows = {}
        for n, p in enumerate(self.nodes):
            e = self.entity_of[n]
            fn = [f.index[p[sl]] for f, sl in factors]
            fown = [set(f.entity_of[k].own) for (f, _), k in zip(factors, fn)]
            assert set(e.own) == {m for m in e.own} and all(
                factors[i][0].index[self.nodes[m][factors[i][1]]] in fown[i]
                for m in e.own for i in range(len(factors)))
            row = {}
            for m in e.closure:
                q = self.nodes[m]
                fm = [f.index[q[sl]] for f, sl in factors]
                if all(k in own for k, own in zip(fm, fown)):
                    value = Fraction(1)
                    for (f, _), kn, km in zip(factors, fn, fm):
                        value *= f.rows[kn][km]
                else:
                    value = Fraction(-1)
                    for (f, _), kn, km, own in zip(factors, fn, fm, fown):
                        value *= Fraction(int(kn == km)) if km in own else -f.rows[kn][km]
                row[m] = value
            rows[n] = row
        return rows

    def ordered_rows(self):
        """(node, [(coefficient, node, reads_output)]) for every non-vertex node in node order.

        reads_output is True for a boundary coefficient (read back from the output array) and False for an
        own Lagrange value; exact zeros are dropped.
        """
        result = []
        for e in self.entities:
            if e.kind == 'vertex':
                continue
            bd = self.boundary_order(e)
            for n in e.own:
                row = self.rows[n]
                terms = [(row[m], m, True) for m in bd if row[m] != 0]
                terms += [(row[m], m, False) for m in e.own if row[m] != 0]
                result.append((n, terms))
        return result
