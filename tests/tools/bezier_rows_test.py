"""Exact rows of the Lagrange-to-Bézier kernels: counts, worked rows, term order, node lattices, literals."""

import os
import sys
import unittest
from fractions import Fraction as F

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))

import lattice  # noqa: E402
from bezier_rows import Element, basis_value  # noqa: E402
from gen_bezier_kernels import KINDS, kernel_source, literal  # noqa: E402

_CACHE = {}


def element(shape, d):
    if (shape, d) not in _CACHE:
        _CACHE[(shape, d)] = Element(shape, d)
    return _CACHE[(shape, d)]


def row(shape, d, node):
    """[(coefficient, node, reads_output)] of one node, in summation order."""
    return dict(element(shape, d).ordered_rows())[node]


def coefs(shape, d, node):
    """{('B' or 'L', node): coefficient} of one row."""
    return {('B' if out else 'L', m): c for c, m, out in row(shape, d, node)}


def node_of(shape, d, point):
    return element(shape, d).index[tuple(point)]


def codes(text):
    return [tuple(int(ch) for ch in word) for word in text.split()]


class TermCountsMatchTheTables(unittest.TestCase):
    COUNTS = {
        'edge': {7: 48, 8: 63, 9: 80, 10: 99},
        'triangle': {7: 684, 8: 1134, 9: 1780, 10: 2673},
        'tetrahedron': {1: 0, 2: 18, 3: 88, 4: 305, 5: 872, 6: 2170},
        'quadrilateral': {7: 1776, 8: 3045, 9: 4928, 10: 7605},
        'prism': {2: 54, 3: 298, 4: 1107, 5: 3324, 6: 8650},
        'pyramid': {2: 33, 3: 182, 4: 728, 5: 2346, 6: 6425},
        'hexahedron': {1: 0, 2: 117, 3: 656, 4: 2529, 5: 8352, 6: 24245},
    }

    def test_every_kernel(self):
        for shape, table in self.COUNTS.items():
            for d, terms in table.items():
                with self.subTest(shape=shape, degree=d):
                    self.assertEqual(sum(len(t) for _, t in element(shape, d).ordered_rows()), terms)

    def test_terms_per_row_kind(self):
        # (shape, d, node, terms): an edge, a face and an interior row of each family.
        cases = [('triangle', 10, 3, 11), ('triangle', 10, 30, 66), ('tetrahedron', 6, 4, 7),
                 ('tetrahedron', 6, 34, 28), ('tetrahedron', 6, 83, 84), ('quadrilateral', 7, 28, 44),
                 ('quadrilateral', 10, 120, 89), ('prism', 6, 6, 7), ('prism', 6, 51, 28), ('prism', 6, 71, 33),
                 ('prism', 6, 195, 106), ('prism', 5, 102, 71), ('hexahedron', 5, 56, 24),
                 ('hexahedron', 6, 342, 151)]
        for shape, d, node, terms in cases:
            with self.subTest(shape=shape, degree=d, node=node):
                self.assertEqual(len(row(shape, d, node)), terms)

    def test_zero_coefficients_of_pyramid_interiors(self):
        # Degree 4: the five interior rows read all 5 + 50 values. Degree 5: the rows of (2,1,1) and its
        # quarter turns have exact zeros on two lateral-face nodes each, which are left out.
        for n in range(50, 55):
            self.assertEqual(len(row('pyramid', 4, n)), 55)
        for point, zeros in (((2, 1, 1), ((4, 3, 1), (0, 3, 1))), ((3, 2, 1), ((1, 0, 1), (1, 4, 1))),
                             ((2, 3, 1), ((4, 1, 1), (0, 1, 1))), ((1, 2, 1), ((3, 0, 1), (3, 4, 1)))):
            terms = row('pyramid', 5, node_of('pyramid', 5, point))
            self.assertEqual(len(terms), 89)
            read = {m for _, m, _ in terms}
            for z in zeros:
                self.assertNotIn(node_of('pyramid', 5, z), read)


class WorkedRowsOfEdgesTrianglesTetrahedra(unittest.TestCase):
    def test_edge_rows(self):
        cases = [
            (7, 2, [F(-223, 140), F(1, 7), 7, F(-21, 2), F(35, 3), F(-35, 4), F(21, 5), F(-7, 6)]),
            (7, 3, [F(7159, 3780), F(-223, 420), F(-721, 60), F(1211, 40), F(-4123, 108), F(91, 3), F(-301, 20),
                    F(4613, 1080)]),
            (8, 5, [F(13651, 7350), F(13651, 7350), F(-174592, 11025), F(1472, 25), F(-65024, 525),
                    F(50056, 315), F(-65024, 525), F(1472, 25), F(-174592, 11025)]),
            (9, 2, [F(-4609, 2520), F(1, 9), 9, -18, 28, F(-63, 2), F(126, 5), -14, F(36, 7), F(-9, 8)]),
            (10, 6, [F(-148271, 47628), F(-148271, 47628), F(1548125, 47628), F(-4836875, 31752), F(20625, 49),
                     F(-3430625, 4536), F(1040635, 1134), F(-3430625, 4536), F(20625, 49),
                     F(-4836875, 31752), F(1548125, 47628)]),
        ]
        for d, node, expected in cases:
            with self.subTest(degree=d, node=node):
                terms = row('edge', d, node)
                self.assertEqual([c for c, _, _ in terms], expected)
                self.assertEqual([(m, out) for _, m, out in terms],
                                 [(0, True), (1, True)] + [(j, False) for j in range(2, d + 1)])

    def test_triangle_face_rows(self):
        r = coefs('triangle', 7, 21)
        self.assertEqual(r[('B', 0)], F(-74461, 46305))
        self.assertEqual((r[('B', 1)], r[('B', 2)]), (F(-9763, 123480),) * 2)
        self.assertEqual((r[('L', 21)], r[('L', 22)], r[('L', 23)]), (F(49, 2), F(49, 30), F(49, 30)))
        r = coefs('triangle', 8, 24)
        self.assertEqual((r[('B', 3)], r[('B', 12)], r[('L', 38)]), (F('-1.7064422607421875'),
                                                                     F('0.0761260986328125'), -32))
        self.assertEqual(coefs('triangle', 9, 54)[('L', 54)], F(221535, 448))
        self.assertEqual(coefs('triangle', 10, 63)[('L', 63)], F(640900, 567))
        for d in range(7, 11):
            first = coefs('triangle', d, 3 * d)
            self.assertEqual(first[('L', 3 * d)], F(d * d, 2))
            self.assertEqual(first[('L', 3 * d + 1)], [F(49, 30), F(-32, 21), F(81, 56), F(-25, 18)][d - 7])
            # Boundary first (vertices, then edges in node order), then every interior input; sum 1.
            terms = row('triangle', d, 3 * d)
            self.assertEqual([m for _, m, _ in terms], list(range((d + 1) * (d + 2) // 2)))
            self.assertEqual(sum(c for c, _, _ in terms), 1)

    def test_triangle_edges_use_the_edge_rows(self):
        for d in range(7, 11):
            for k in range(1, d):
                self.assertEqual([c for c, _, _ in row('triangle', d, 2 * d + k)],
                                 [c for c, _, _ in row('edge', d, 1 + k)])

    def test_tetrahedron_face_term_order(self):
        expected = {16: [0, 1, 2, 4, 5, 6, 7, 8, 9, 16], 17: [0, 1, 3, 4, 5, 12, 13, 11, 10, 17],
                    18: [1, 2, 3, 6, 7, 14, 15, 13, 12, 18], 19: [2, 0, 3, 8, 9, 10, 11, 15, 14, 19]}
        for node, order in expected.items():
            self.assertEqual([m for _, m, _ in row('tetrahedron', 3, node)], order)
            self.assertEqual(coefs('tetrahedron', 3, node)[('L', node)], F(9, 2))
        self.assertEqual([m for _, m, _ in row('tetrahedron', 4, 25)],
                         [0, 1, 3, 4, 5, 6, 16, 17, 18, 15, 14, 13, 25, 26, 27])

    def test_tetrahedron_rows(self):
        self.assertEqual([c for c, _, _ in row('tetrahedron', 2, 4)], [F(-1, 2), F(-1, 2), 2])
        self.assertEqual([c for c, _, _ in row('tetrahedron', 3, 4)], [F(-5, 6), F(1, 3), 3, F(-3, 2)])
        self.assertEqual([c for c, _, _ in row('tetrahedron', 4, 22)],
                         [F(-23, 48), F(7, 48), F(7, 48), F(-7, 8), F(-7, 16), F(1, 8), F(7, 24), F(5, 16),
                          F(7, 24), F(1, 8), F(-7, 16), F(-7, 8), 8, F(-8, 3), F(-8, 3)])
        interior = [c for c, _, _ in row('tetrahedron', 4, 34)]
        self.assertEqual(interior[:4], [F(-1, 24)] * 4)
        self.assertEqual(interior[4:7], [F(-1, 6), F(-1, 4), F(-1, 6)])
        self.assertEqual(interior[22:], [F(-1, 2)] * 12 + [F(32, 3)])
        r = [c for c, _, _ in row('tetrahedron', 5, 52)]
        self.assertEqual(r[:4] + r[-4:], [F(-5, 24), F(1, 20), F(1, 20), F(1, 20), F(125, 6), F(-125, 24),
                                          F(-125, 24), F(-125, 24)])
        own = {(4, 1, 1, 0): 18, (3, 2, 1, 0): F(171, 5), (2, 2, 2, 0): F(207, 5), (3, 1, 1, 1): 36,
               (1, 1, 2, 2): F(234, 5)}
        for point, value in own.items():
            n = node_of('tetrahedron', 6, point)
            self.assertEqual(coefs('tetrahedron', 6, n)[('L', n)], value)

    def test_tetrahedron_faces_share_the_face_rule(self):
        first = [[c for c, _, _ in row('tetrahedron', 6, 34 + 10 * f + k)] for f in range(4) for k in range(10)]
        for f in range(1, 4):
            self.assertEqual(first[10 * f:10 * f + 10], first[:10])


class WorkedRowsOfQuadrilaterals(unittest.TestCase):
    def test_degree_7_interior_boundary(self):
        r = coefs('quadrilateral', 7, 28)
        idx = element('quadrilateral', 7).index
        self.assertEqual(r[('L', 28)], 49)
        expected = {(1, 0): F(-223, 140), (0, 1): F(-223, 140), (7, 1): F(1, 7), (1, 7): F(1, 7),
                    (0, 0): -F(223, 140) ** 2, (7, 0): F(223, 980), (0, 7): F(223, 980), (7, 7): F(-1, 49)}
        for point, value in expected.items():
            self.assertEqual(r[('B', idx[point])], value)
        self.assertEqual([m for _, m, out in row('quadrilateral', 7, 28) if out], [0, 1, 2, 3, 4, 10, 21, 27])

    def test_degree_10(self):
        r = coefs('quadrilateral', 10, 40)
        self.assertEqual((r[('L', 40)], r[('B', 0)], r[('B', 2)], r[('B', 4)], r[('B', 39)]),
                         (100, -F(4861, 2520) ** 2, F(-1, 100), F(-4861, 2520), F(-4861, 2520)))
        self.assertEqual(coefs('quadrilateral', 10, 120)[('L', 120)], F(1040635, 1134) ** 2)
        # The interior rows read the eight boundary values in increasing node order, then all 81 inputs.
        self.assertEqual([m for _, m, _ in row('quadrilateral', 10, 120)],
                         [0, 1, 2, 3, 8, 17, 26, 35] + list(range(40, 121)))


class WorkedRowsOfPrisms(unittest.TestCase):
    def test_degree_2(self):
        self.assertEqual(coefs('prism', 2, 15),
                         {('B', 0): F(-1, 4), ('B', 1): F(-1, 4), ('B', 3): F(-1, 4), ('B', 4): F(-1, 4),
                          ('B', 6): F(-1, 2), ('B', 9): F(-1, 2), ('B', 12): F(-1, 2), ('B', 13): F(-1, 2),
                          ('L', 15): 4})

    def test_degree_3(self):
        self.assertEqual(coefs('prism', 3, 26),
                         {('L', 26): 9, ('L', 27): F(-9, 2), ('L', 28): F(9, 4), ('L', 29): F(-9, 2),
                          ('B', 0): F(-25, 36), ('B', 1): F(5, 18), ('B', 3): F(5, 18), ('B', 4): F(-1, 9),
                          ('B', 6): F(-5, 6), ('B', 12): F(1, 3), ('B', 18): F(-5, 6), ('B', 20): F(1, 3)})
        r = coefs('prism', 3, 38)
        expected = {('L', 38): F(27, 2), ('L', 39): F(-27, 4), ('B', 24): F(-5, 6), ('B', 25): F(1, 3)}
        expected.update({('B', m): F(-5, 36) for m in (0, 1, 2)})
        expected.update({('B', m): F(1, 18) for m in (3, 4, 5)})
        expected.update({('B', m): F(-5, 12) for m in range(6, 12)})
        expected.update({('B', m): F(1, 6) for m in range(12, 18)})
        expected.update({('B', m): F(-1, 6) for m in (18, 20, 22)})
        expected.update({('B', m): F(-1, 2) for m in (26, 27, 30, 31, 34, 35)})
        self.assertEqual(r, expected)

    def test_degree_4_triangle_face(self):
        r = coefs('prism', 4, 33)
        at = lambda *p: r[('B', node_of('prism', 4, p + (0,)))]  # noqa: E731
        self.assertEqual((r[('L', 33)], r[('L', 34)], r[('L', 35)]), (8, F(-8, 3), F(-8, 3)))
        self.assertEqual([at(4, 0, 0), at(0, 4, 0), at(3, 1, 0), at(2, 0, 2), at(1, 3, 0), at(0, 3, 1),
                          at(0, 2, 2)],
                         [F(-23, 48), F(7, 48), F(-7, 8), F(-7, 16), F(1, 8), F(7, 24), F(5, 16)])

    def test_degree_6(self):
        self.assertEqual([c for c, _, _ in row('prism', 6, 6)],
                         [F(-29, 20), F(-1, 6), 6, F(-15, 2), F(20, 3), F(-15, 4), F(6, 5)])
        r = coefs('prism', 6, 60)
        self.assertEqual((r[('L', 60)], r[('L', 51)], r[('L', 54)], r[('B', 0)], r[('B', 6)], r[('B', 7)],
                          r[('B', 8)]),
                         (F(207, 5), F(48, 5), -12, F(-2389, 4860), F(-91, 324), F(347, 648), F(445, 486)))
        r = coefs('prism', 6, 95)
        self.assertEqual((r[('L', 95)], r[('B', 8)], r[('B', 23)], r[('B', 38)], r[('B', 43)], r[('B', 0)]),
                         (900, F(-227, 200), F(-227, 200), F(-227, 200), F(-227, 200), F(-51529, 40000)))
        self.assertEqual(coefs('prism', 6, 71),
                         {**{k: v for k, v in coefs('prism', 6, 71).items() if k[0] == 'L'},
                          ('B', 6): F(-29, 20), ('B', 36): F(-29, 20), ('B', 21): F(-1, 6), ('B', 41): F(-1, 6),
                          ('B', 0): F(-841, 400), ('B', 1): F(-29, 120), ('B', 3): F(-29, 120),
                          ('B', 4): F(-1, 36)})
        r = coefs('prism', 6, 195)
        at = lambda *p: node_of('prism', 6, p)  # noqa: E731
        self.assertEqual((r[('L', 195)], r[('L', at(2, 2, 2, 2))], r[('L', at(2, 2, 2, 1))],
                          r[('L', at(4, 1, 1, 1))], r[('B', at(2, 2, 2, 0))], r[('B', at(6, 0, 0, 3))]),
                         (1242, F(-866295, 1000), F(312984, 1000), F(9072, 125), F(-227, 200), F(-2389, 4860)))
        self.assertEqual(literal(-r[('B', 0)], True), '0.557924897119')


class WorkedRowsOfPyramids(unittest.TestCase):
    def test_degree_2(self):
        for n, (a, b) in zip(range(5, 13), ((0, 1), (1, 2), (2, 3), (3, 0), (0, 4), (1, 4), (2, 4), (3, 4))):
            self.assertEqual(row('pyramid', 2, n), [(F(-1, 2), a, True), (F(-1, 2), b, True), (2, n, False)])
        self.assertEqual(coefs('pyramid', 2, 13), {('B', 0): F(-1, 4), ('B', 1): F(-1, 4), ('B', 2): F(-1, 4),
                                                   ('B', 3): F(-1, 4), ('B', 5): F(-1, 2), ('B', 6): F(-1, 2),
                                                   ('B', 7): F(-1, 2), ('B', 8): F(-1, 2), ('L', 13): 4})

    def test_degree_3(self):
        self.assertEqual(coefs('pyramid', 3, 21),
                         {('L', 21): 9, ('L', 22): F(-9, 2), ('L', 23): F(9, 4), ('L', 24): F(-9, 2),
                          ('B', 0): F(-25, 36), ('B', 1): F(5, 18), ('B', 2): F(-1, 9), ('B', 3): F(5, 18),
                          ('B', 5): F(-5, 6), ('B', 7): F(1, 3), ('B', 10): F(1, 3), ('B', 12): F(-5, 6)})
        self.assertEqual(coefs('pyramid', 3, 25),
                         {('L', 25): F(9, 2), **{('B', m): F(-1, 6) for m in (0, 1, 4)},
                          **{('B', m): F(-1, 2) for m in (5, 6, 13, 14, 15, 16)}})
        r = coefs('pyramid', 3, 29)
        expected = {('L', 29): 9, ('B', 4): F(-1, 3)}
        expected.update({('B', m): F(-1, 24) for m in range(4)})
        expected.update({('B', m): F(-1, 8) for m in range(5, 13)})
        expected.update({('B', m): F(-1, 4) for m in (13, 15, 17, 19)})
        expected.update({('B', m): F(-1, 2) for m in (14, 16, 18, 20)})
        expected.update({('B', m): F(-3, 8) for m in range(21, 25)})
        expected.update({('B', m): F(-1, 2) for m in range(25, 29)})
        self.assertEqual(r, expected)

    def test_degree_4_own_coefficients(self):
        self.assertEqual([coefs('pyramid', 4, 38)[('L', m)] for m in (38, 39, 40)], [8, F(-8, 3), F(-8, 3)])
        self.assertEqual([coefs('pyramid', 4, 50)[('L', m)] for m in range(50, 55)],
                         [22, -10, 6, -10, F(-32, 9)])
        self.assertEqual([coefs('pyramid', 4, 54)[('L', m)] for m in range(50, 55)], [-3, -3, -3, -3, 16])

    def test_largest_own_coefficient_by_block(self):
        table = {2: (2, 4, None, None), 3: (3, 9, F(9, 2), 9), 4: (F(20, 3), F(400, 9), 8, 22),
                 5: (F(295, 24), F(87025, 576), F(425, 24), F(2950, 27)),
                 6: (30, 900, F(207, 5), F(585163, 1536))}
        for d, expected in table.items():
            e = element('pyramid', d)
            largest = {}
            for entity in e.entities[5:]:
                kind = 'base' if entity.kind == 'face' and len(entity.corners) == 4 else entity.kind
                for n in entity.own:
                    largest[kind] = max(largest.get(kind, 0), e.rows[n][n])
            self.assertEqual(tuple(largest.get(k) for k in ('edge', 'base', 'face', 'interior')), expected)


class WorkedRowsOfHexahedra(unittest.TestCase):
    def test_degree_2(self):
        self.assertEqual(row('hexahedron', 2, 8), [(F(-1, 2), 0, True), (F(-1, 2), 1, True), (2, 8, False)])
        self.assertEqual([m for _, m, _ in row('hexahedron', 2, 22)], [0, 1, 5, 4, 8, 17, 12, 16, 22])
        self.assertEqual([c for c, _, _ in row('hexahedron', 2, 26)],
                         [F(-1, 8)] * 8 + [F(-1, 4)] * 12 + [F(-1, 2)] * 6 + [8])

    def test_degree_3_rows_and_literals(self):
        terms = row('hexahedron', 3, 32)
        self.assertEqual([m for _, m, _ in terms], [0, 1, 2, 3, 8, 10, 13, 15, 32, 33, 34, 35])
        self.assertEqual([literal(c, True) for c, _, _ in terms],
                         ['-0.694444444444', '0.277777777778', '-0.111111111111', '0.277777777778',
                          '-0.833333333333', '0.333333333333', '0.333333333333', '-0.833333333333', '9.0',
                          '-4.5', '2.25', '-4.5'])
        terms = row('hexahedron', 3, 56)
        self.assertEqual([m for _, m, _ in terms],
                         [0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 13, 15, 16, 18, 21, 23, 24, 26, 28, 30, 32, 36, 40, 44,
                          49, 53] + list(range(56, 64)))
        self.assertEqual([literal(c, True) for c, _, _ in terms[:8]],
                         ['-0.578703703704', '0.231481481481', '-0.0925925925926', '0.231481481481',
                          '0.231481481481', '-0.0925925925926', '0.037037037037', '-0.0925925925926'])

    def test_degree_5(self):
        self.assertEqual([c for c, _, _ in row('hexahedron', 5, 9)],
                         [F(269, 240), F(-77, 120), F(-145, 24), F(295, 24), F(-115, 12), F(185, 48)])
        self.assertEqual([m for _, m, _ in row('hexahedron', 5, 136)],
                         [3, 0, 4, 7, 20, 40, 36, 52] + list(range(136, 152)))
        self.assertEqual(literal(max(c for c, _, _ in row('hexahedron', 5, 208)), True), '1857.08731192')

    def test_degree_6(self):
        self.assertEqual([c for c, _, _ in row('hexahedron', 6, 8)],
                         [F(-29, 20), F(-1, 6), 6, F(-15, 2), F(20, 3), F(-15, 4), F(6, 5)])
        self.assertEqual([(c, m) for c, m, out in row('hexahedron', 6, 68) if out],
                         [(F(-841, 400), 0), (F(-29, 120), 1), (F(-1, 36), 2), (F(-29, 120), 3),
                          (F(-29, 20), 8), (F(-1, 6), 13), (F(-1, 6), 22), (F(-29, 20), 27)])
        r = coefs('hexahedron', 6, 342)
        self.assertEqual((r[('L', 342)], r[('L', 341)], r[('L', 316)], r[('L', 218)]),
                         (27000, F('-18832.5'), F('-9162.128953125'), F('432.081216')))
        self.assertEqual([c for c, _, out in row('hexahedron', 6, 342) if out],
                         [-F(227, 200) ** 3] * 8 + [-F(227, 200) ** 2] * 12 + [F(-227, 200)] * 6)
        r = coefs('hexahedron', 6, 218)
        self.assertEqual((r[('B', 68)], r[('B', 8)], r[('B', 0)], r[('B', 6)]),
                         (F(-29, 20), F(-841, 400), -F(29, 20) ** 3, F(-1, 216)))


class BothConstructionsAgree(unittest.TestCase):
    def test_product_rows_equal_block_rows(self):
        for shape, d in (('quadrilateral', 4), ('hexahedron', 3), ('prism', 4)):
            with self.subTest(shape=shape):
                self.assertEqual(Element(shape, d, use_product=True).rows,
                                 Element(shape, d, use_product=False).rows)

    def test_expanded_rows_invert_the_collocation_matrix(self):
        for shape, d in (('edge', 7), ('triangle', 7), ('tetrahedron', 4), ('quadrilateral', 5), ('prism', 3),
                         ('pyramid', 4), ('hexahedron', 3)):
            with self.subTest(shape=shape):
                e = element(shape, d)
                n_nodes = len(e.nodes)
                full = []
                for n in range(n_nodes):
                    acc = [F(0)] * n_nodes
                    if n < e.nv:
                        acc[n] = F(1)
                    else:
                        own = set(e.entity_of[n].own)
                        for m, c in e.rows[n].items():
                            if m in own:
                                acc[m] += c
                            else:
                                acc = [a + c * b for a, b in zip(acc, full[m])]
                    full.append(acc)
                colloc = [[basis_value(shape, d, e.nodes[m], e.nodes[k]) for m in range(n_nodes)]
                          for k in range(n_nodes)]
                for i in range(n_nodes):
                    for j in range(n_nodes):
                        self.assertEqual(sum(full[i][k] * colloc[k][j] for k in range(n_nodes)), int(i == j))


class LiteralsFollowTheirFamily(unittest.TestCase):
    def test_twelve_digits(self):
        cases = [(F(5, 6), '0.833333333333'), (F(1, 27), '0.037037037037'), (F(125, 216), '0.578703703704'),
                 (F(13, 12), '1.08333333333'), (F(20, 3) ** 3, '296.296296296'), (F(1, 5), '0.2'),
                 (F(125), '125.0'), (F(1024, 81), '12.6419753086')]
        for value, text in cases:
            self.assertEqual(literal(value, True), text)

    def test_largest_prism_coefficient(self):
        largest = max(c for _, terms in element('prism', 5).ordered_rows() for c, _, _ in terms)
        self.assertEqual(literal(largest, True), '217.664930556')

    def test_each_family_writes_its_own_literals(self):
        # Prisms of degree 2 to 5 and hexahedra of degree 1 to 5 carry 12 digits; the others nearest doubles.
        kinds = {k[0]: k for k in KINDS}
        cases = (('hexahedron', 3, '-0.833333333333 * b[0]'), ('prism', 3, '-0.833333333333 * b[0]'),
                 ('prism', 6, '-1.45 * b[0]'), ('tetrahedron', 3, '-%r * b[0]' % (5 / 6)),
                 ('hexahedron', 6, '- %r * b[0]' % (841 / 400)))
        for shape, d, fragment in cases:
            with self.subTest(shape=shape, degree=d):
                self.assertIn(fragment, kernel_source(kinds[shape], d, element(shape, d))[0])

    def test_nearest_double(self):
        self.assertEqual(literal(F(1, 7), False), repr(1 / 7))
        self.assertEqual(float(literal(F(-223, 140), False)), -223 / 140)
        self.assertEqual(literal(F(7), False), '7.0')


class NodeLatticesOfTheKernels(unittest.TestCase):
    """The node orders the kernels are built on, against the tables they were specified with."""

    def test_quadrilateral(self):
        self.assertEqual(lattice.node_order('quadrilateral', 7), codes(
            '00 70 77 07 10 20 30 40 50 60 71 72 73 74 75 76 67 57 47 37 27 17 06 05 04 03 02 01 11 61 66 16 21'
            ' 31 41 51 62 63 64 65 56 46 36 26 15 14 13 12 22 52 55 25 32 42 53 54 45 35 24 23 33 43 44 34'))
        q8, q9, q10 = (lattice.node_order('quadrilateral', d) for d in (8, 9, 10))
        self.assertEqual(q8[72:81], [(3, 3), (5, 3), (5, 5), (3, 5), (4, 3), (5, 4), (4, 5), (3, 4), (4, 4)])
        self.assertEqual(q9[84:88] + q9[96:100], [(3, 3), (6, 3), (6, 6), (3, 6), (4, 4), (5, 4), (5, 5), (4, 5)])
        self.assertEqual(q10[40:46] + q10[120:], [(1, 1), (9, 1), (9, 9), (1, 9), (2, 1), (3, 1), (5, 5)])
        self.assertEqual([q10[n] for n in (58, 64, 65, 71, 116, 119)], [(8, 9), (2, 9), (1, 8), (1, 2), (5, 4),
                                                                         (4, 5)])

    def test_prism(self):
        self.assertEqual(lattice.node_order('prism', 2), codes(
            '2000 0200 0020 2002 0202 0022 1100 0110 1010 1102 0112 1012 2001 0201 0021 1101 0111 1011'))
        self.assertEqual(lattice.node_order('prism', 3), codes(
            '3000 0300 0030 3003 0303 0033 2100 1200 0210 0120 1020 2010 2103 1203 0213 0123 1023 2013 3001 3002'
            ' 0301 0302 0031 0032 1110 1113 2101 1201 1202 2102 0211 0121 0122 0212 1021 2011 2012 1022 1111 1112'))
        p4 = lattice.node_order('prism', 4)
        self.assertEqual(p4[12:15] + [p4[21]], codes('1030 2020 3010 1034'))
        self.assertEqual(p4[33:48] + p4[57:61], codes(
            '2110 1210 1120 2114 1214 1124 3101 1301 1303 3103 2201 1302 2203 3102 2202 1031 3011 3013 1033'))
        self.assertEqual(p4[66:], codes('2111 1211 1121 2113 1213 1123 2112 1212 1122'))
        p5 = lattice.node_order('prism', 5)
        self.assertEqual(p5[42:48] + p5[54:70], codes(
            '3110 1310 1130 2210 1220 2120 4101 1401 1404 4104 3201 2301 1402 1403 2304 3204 4103 4102 3202 2302'
            ' 2303 3203'))
        self.assertEqual(p5[86:92] + [p5[101]], codes('1041 4011 4014 1044 2031 3021 2033'))
        self.assertEqual([p5[n] for n in (102, 107, 108, 113, 114, 119, 120, 125)],
                         codes('3111 2121 3114 2124 3112 2122 3113 2123'))
        self.assertEqual(lattice.node_order('prism', 6), codes(PRISM_P6))

    def test_pyramid(self):
        for d, text in PYRAMID.items():
            with self.subTest(degree=d):
                self.assertEqual(lattice.node_order('pyramid', d), codes(text))

    def test_hexahedron(self):
        self.assertEqual(lattice.node_order('hexahedron', 2), codes(
            '000 200 220 020 002 202 222 022 100 210 120 010 102 212 122 012 001 201 221 021 110 112 101 211 121'
            ' 011 111'))
        self.assertEqual(lattice.node_order('hexahedron', 3), codes(
            '000 300 330 030 003 303 333 033 100 200 310 320 230 130 020 010 103 203 313 323 233 133 023 013 001'
            ' 002 301 302 331 332 031 032 110 210 220 120 113 213 223 123 101 201 202 102 311 321 322 312 231 131'
            ' 132 232 021 011 012 022 111 211 221 121 112 212 222 122'))
        h4 = lattice.node_order('hexahedron', 4)
        self.assertEqual(h4[89:98], codes('031 011 013 033 021 012 023 032 022'))
        self.assertEqual(h4[98:], codes(
            '111 311 331 131 113 313 333 133 211 321 231 121 213 323 233 123 112 312 332 132 221 223 212 322 232'
            ' 122 222'))
        h5 = lattice.node_order('hexahedron', 5)
        self.assertEqual(h5[56:72], codes('110 410 440 140 210 310 420 430 340 240 130 120 220 320 330 230'))
        self.assertEqual(h5[208:], codes('222 322 332 232 223 323 333 233'))
        h6 = lattice.node_order('hexahedron', 6)
        telling = {0: '000', 4: '006', 8: '100', 18: '560', 22: '160', 23: '050', 27: '010', 43: '056',
                   48: '001', 67: '065', 68: '110', 69: '510', 72: '210', 83: '120', 84: '220', 92: '330',
                   93: '116', 118: '101', 142: '303', 143: '611', 168: '561', 193: '051', 217: '033', 218: '111',
                   219: '511', 262: '221', 270: '331', 298: '452', 307: '142', 316: '222', 324: '322',
                   336: '332', 341: '233', 342: '333'}
        for n, text in telling.items():
            self.assertEqual(h6[n], codes(text)[0], n)
        index = lattice.lattice_node_index('hexahedron', 6)
        self.assertEqual(index[:7], [0, 48, 49, 50, 51, 52, 4])
        self.assertEqual([index[49 * i] for i in range(7)], [0, 8, 9, 10, 11, 12, 1])
        self.assertEqual([index[7 * j] for j in range(7)], [0, 27, 26, 25, 24, 23, 3])

    def test_tetrahedron(self):
        t6 = lattice.node_order('tetrahedron', 6)
        self.assertEqual(t6[34:44], codes('4110 1410 1140 3210 2310 1320 1230 2130 3120 2220'))
        self.assertEqual(t6[74:], codes('3111 1311 1131 1113 2211 1221 2121 2112 1212 1122'))
        self.assertEqual(lattice.node_order('tetrahedron', 5)[46:56],
                         codes('1031 3011 1013 2021 2012 1022 2111 1211 1121 1112'))


PRISM_P6 = (
    '6000 0600 0060 6006 0606 0066 5100 4200 3300 2400 1500 0510 0420 0330 0240 0150 1050 2040 3030 4020 5010'
    ' 5106 4206 3306 2406 1506 0516 0426 0336 0246 0156 1056 2046 3036 4026 5016 6001 6002 6003 6004 6005 0601'
    ' 0602 0603 0604 0605 0061 0062 0063 0064 0065 4110 1410 1140 3210 2310 1320 1230 2130 3120 2220 4116 1416'
    ' 1146 3216 2316 1326 1236 2136 3126 2226 5101 1501 1505 5105 4201 3301 2401 1502 1503 1504 2405 3305 4205'
    ' 5104 5103 5102 4202 2402 2404 4204 3302 2403 3304 4203 3303 0511 0151 0155 0515 0421 0331 0241 0152 0153'
    ' 0154 0245 0335 0425 0514 0513 0512 0422 0242 0244 0424 0332 0243 0334 0423 0333 1051 5011 5015 1055 2041'
    ' 3031 4021 5012 5013 5014 4025 3035 2045 1054 1053 1052 2042 4022 4024 2044 3032 4023 3034 2043 3033 4111'
    ' 1411 1141 3211 2311 1321 1231 2131 3121 2221 4115 1415 1145 3215 2315 1325 1235 2135 3125 2225 4112 1412'
    ' 1142 3212 2312 1322 1232 2132 3122 2222 4114 1414 1144 3214 2314 1324 1234 2134 3124 2224 4113 1413 1143'
    ' 3213 2313 1323 1233 2133 3123 2223')

PYRAMID = {
    2: '000 200 220 020 002 100 210 120 010 001 101 111 011 110',
    3: '000 300 330 030 003 100 200 310 320 230 130 020 010 001 002 201 102 221 112 021 012 110 210 220 120 101'
       ' 211 121 011 111',
    4: '000 400 440 040 004 100 200 300 410 420 430 340 240 140 030 020 010 001 002 003 301 202 103 331 222 113'
       ' 031 022 013 110 310 330 130 210 320 230 120 220 101 201 102 311 321 212 231 131 122 021 011 012 111 211'
       ' 221 121 112',
    5: '000 500 550 050 005 100 200 300 400 510 520 530 540 450 350 250 150 040 030 020 010 001 002 003 004 401'
       ' 302 203 104 441 332 223 114 041 032 023 014 110 410 440 140 210 310 420 430 340 240 130 120 220 320 330'
       ' 230 101 301 103 201 202 102 411 431 213 421 322 312 341 141 123 241 132 232 031 011 013 021 012 022 111'
       ' 311 331 131 113 211 321 231 121 112 212 222 122 221',
    6: '000 600 660 060 006 100 200 300 400 500 610 620 630 640 650 560 460 360 260 160 050 040 030 020 010 001'
       ' 002 003 004 005 501 402 303 204 105 551 442 333 224 115 051 042 033 024 015 110 510 550 150 210 310 410'
       ' 520 530 540 450 350 250 140 130 120 220 420 440 240 320 430 340 230 330 101 401 104 201 301 302 203 103'
       ' 102 202 511 541 214 521 531 432 323 313 412 422 451 151 124 351 251 142 133 233 342 242 041 011 014 031'
       ' 021 012 013 023 032 022 111 411 441 141 114 211 311 421 431 341 241 131 121 112 113 312 213 332 223 132'
       ' 123 221 321 331 231 212 322 232 122 222',
}

if __name__ == '__main__':
    unittest.main()
