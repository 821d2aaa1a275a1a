#!/usr/bin/env python3
"""Counts and checksums of the 22 Jacobian term table sets, computed from their rule in exact arithmetic.

The library builds the same tables in C++ at first use (lum_PrintJacTableSummary prints the same lines);
the test JacTablesMatchOracle compares the two outputs. One line per set:

    <shape> <d>: nodes N D J S q terms T pairs P diffs F samples M coefs C
        diffsum .. pairsum .. termsum .. weightsum .. mapsum .. samplesum ..

Each checksum is the polynomial hash h = (h * 1000003 + v) mod (2^61 - 1) over the table's entries in
order: difference bytes + 128, pair and term ints, the bit patterns of the weights (the doubles nearest to
the exact rationals), JacNodeMap then JacPyr2HexMap, the sample lattice coordinates. A pyramid set shows
the terms of the hexahedron set of its degree.

Usage: jac_tables_oracle.py
"""

import os
import struct
import sys
from fractions import Fraction
from math import comb, factorial

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import lattice  # noqa: E402

P61 = (1 << 61) - 1


class Hash:
    def __init__(self):
        self.h = 0

    def add(self, v):
        self.h = (self.h * 1000003 + v % P61) % P61

    def extend(self, values):
        h = self.h
        for v in values:
            h = (h * 1000003 + v % P61) % P61
        self.h = h


def multinomial(a):
    r = factorial(sum(a))
    for x in a:
        r //= factorial(x)
    return r


def simplex(n, s):
    """Multi-indices of n components summing to s, lexicographic ascending."""
    if n == 1:
        return [(s,)]
    return [(v,) + rest for v in range(s + 1) for rest in simplex(n - 1, s - v)]


def unit(n, i):
    return tuple(int(c == i) for c in range(n))


def add(*ps):
    return tuple(map(sum, zip(*ps)))


def bits(x):
    return struct.unpack('<Q', struct.pack('<d', x))[0]


def simplex_diffs(n, d, hi, layers=None):
    """(upper, lower, index, layer) of the barycentric differences e_hi - e_1, prism layers inner."""
    out = []
    for a in simplex(n, d - 1):
        for l in (range(layers) if layers else [None]):
            up, lo = add(a, unit(n, hi)), add(a, unit(n, 0))
            if layers:
                up, lo = up + (l,), lo + (l,)
            out.append((up, lo, a, l))
    return out


def tensor_diffs(dim, d, axis):
    out = []
    ranges = [range(d if c == axis else d + 1) for c in range(dim)]
    pts = [()]
    for r in ranges:
        pts = [p + (v,) for p in pts for v in r]
    for p in pts:
        up = tuple(v + (c == axis) for c, v in enumerate(p))
        out.append((up, p, p, None))
    return out


def build(shape, d):
    """(diffs, pairs, terms, weights) with diffs as byte tuples and terms as int tuples."""
    diffs, pairs, terms, weights = [], [], [], []

    def add_diff(f):
        diffs.append(f[0] + f[1])
        return len(diffs) - 1

    if shape in ('triangle', 'tetrahedron', 'prism'):
        prism = shape == 'prism'
        n = 3 if shape != 'tetrahedron' else 4
        u = simplex_diffs(n, d, 1, d + 1 if prism else None)
        v = simplex_diffs(n, d, 2, d + 1 if prism else None)
        if prism:
            w = [(g + (l + 1,), g + (l,), g, l) for g in simplex(3, d) for l in range(d)]
        elif shape == 'tetrahedron':
            w = simplex_diffs(4, d, 3)
        else:
            w = None
        for a in u:
            ia = add_diff(a)
            for b in v:
                pairs.append((ia, add_diff(b)))
                p = len(pairs) - 1
                if w is None:
                    t = add(a[2], b[2])
                    terms.append((p,) + t)
                    weights.append(Fraction(d * d * multinomial(a[2]) * multinomial(b[2]), multinomial(t)))
                    continue
                for g in w:
                    third = add_diff(g)
                    t = add(a[2], b[2], g[2])
                    wt = Fraction(d ** 3 * multinomial(a[2]) * multinomial(b[2]) * multinomial(g[2]), multinomial(t))
                    if prism:
                        L = a[3] + b[3] + g[3]
                        t = t + (L,)
                        wt *= Fraction(comb(d, a[3]) * comb(d, b[3]) * comb(d - 1, g[3]), comb(3 * d - 1, L))
                    terms.append((p, third) + t)
                    weights.append(wt)
    else:
        dim = 2 if shape == 'quadrilateral' else 3
        dirs = [tensor_diffs(dim, d, a) for a in range(dim)]
        first = []
        for a in range(dim):
            first.append(len(diffs))
            for f in dirs[a]:
                add_diff(f)
        D = dim * d - 1
        # Per-axis weight factor of one axis, cached by the lower coordinates on it.
        cache = {}

        def axis_factor(c, coords):
            key = (c, coords)
            if key not in cache:
                num = d
                for a, x in enumerate(coords):
                    num *= comb(d - 1 if a == c else d, x)
                cache[key] = Fraction(num, comb(D, sum(coords)))
            return cache[key]

        for x, fu in enumerate(dirs[0]):
            for y, fv in enumerate(dirs[1]):
                pairs.append((first[0] + x, first[1] + y))
                p = len(pairs) - 1
                for z, fw in enumerate(dirs[2] if dim == 3 else [None]):
                    fs = [fu, fv] + ([fw] if dim == 3 else [])
                    t = tuple(sum(f[2][c] for f in fs) for c in range(dim))
                    wt = Fraction(1)
                    for c in range(dim):
                        wt *= axis_factor(c, tuple(f[2][c] for f in fs))
                    terms.append((p, first[2] + z) + t if dim == 3 else (p,) + t)
                    weights.append(wt)
    return diffs, pairs, terms, weights


def jac_degree(shape, d):
    return {'triangle': 2 * d - 2, 'quadrilateral': 2 * d - 1, 'tetrahedron': 3 * d - 3}.get(shape, 3 * d - 1)


def coef_count(shape, d):
    D = jac_degree(shape, d)
    if shape == 'prism':
        return (3 * d - 1) * (3 * d) // 2 * (3 * d)
    if shape in ('hexahedron', 'pyramid'):
        return (D + 1) ** 3
    return lattice.node_count(shape, D)


def main():
    order = ('triangle', 'quadrilateral', 'tetrahedron', 'prism', 'pyramid', 'hexahedron')
    built = {}
    for shape in order:
        for d in range(1, 5):
            if shape in ('triangle', 'tetrahedron') and d < 2:
                continue
            term_shape = 'hexahedron' if shape == 'pyramid' else shape
            if (term_shape, d) not in built:
                built[(term_shape, d)] = build(term_shape, d)
            diffs, pairs, terms, weights = built[(term_shape, d)]
            D = jac_degree(shape, d)
            S = min(D, 10)
            hd, hp, ht, hw, hm, hs = Hash(), Hash(), Hash(), Hash(), Hash(), Hash()
            for f in diffs:
                hd.extend(v + 128 for v in f)
            for p in pairs:
                hp.extend(p)
            for t in terms:
                ht.extend(t)
            hw.extend(bits(float(w)) for w in weights)
            hm.extend(lattice.lattice_node_index(term_shape, d))
            if shape == 'pyramid':
                hm.extend(lattice.lattice_node_index('pyramid', d))
            samples = lattice.node_order(shape, S)
            for p in samples:
                hs.extend(p)
            print('%s %d: nodes %d D %d S %d terms %d pairs %d diffs %d samples %d coefs %d '
                  'diffsum %d pairsum %d termsum %d weightsum %d mapsum %d samplesum %d'
                  % (shape, d, lattice.node_count(shape, d), D, S, len(terms), len(pairs), len(diffs),
                     len(samples), coef_count(shape, d), hd.h, hp.h, ht.h, hw.h, hm.h, hs.h))
    return 0


if __name__ == '__main__':
    sys.exit(main())
