"""Exact references for the linear solver and the four-point projective transform.

Solves random systems in rational arithmetic (fractions) and prints, one case a line:
  system <n> <n*(n+1) matrix entries> <n solution values>
  quad <8 domain coordinates> <8 image coordinates> <8 rounded coefficients>
Floats are printed with repr, so they read back exactly.
"""
import math
import random
from fractions import Fraction


def solve(rows):
    """Gauss-Jordan elimination on exact fractions; None when singular."""
    n = len(rows)
    m = [[Fraction(v) for v in row] for row in rows]
    for i in range(n):
        pivot = next((r for r in range(i, n) if m[r][i] != 0), None)
        if pivot is None:
            return None
        m[i], m[pivot] = m[pivot], m[i]
        for r in range(n):
            if r != i and m[r][i] != 0:
                f = m[r][i] / m[i][i]
                m[r] = [a - f * b for a, b in zip(m[r], m[i])]
    return [m[i][n] / m[i][i] for i in range(n)]


def rounded(value, steps):
    return float(Fraction(math.floor(value * steps + Fraction(1, 2)), steps))


def main():
    rng = random.Random(20261218)
    for _ in range(200):
        n = 8
        rows = [[rng.uniform(-100, 100) for _ in range(n + 1)] for _ in range(n)]
        x = solve(rows)
        print("system", n, " ".join(repr(v) for row in rows for v in row), " ".join(repr(float(v)) for v in x))
    for _ in range(200):
        # A convex domain: the corners of a rectangle, each moved a little. The grid of the
        # coefficients keeps the corners within 1e-5 at this size; far larger quads drift.
        w, h = rng.uniform(10, 100), rng.uniform(10, 100)
        x0, y0 = rng.uniform(-50, 50), rng.uniform(-50, 50)
        base = [(x0, y0), (x0 + w, y0), (x0 + w, y0 + h), (x0, y0 + h)]
        domain = [(px + rng.uniform(-0.2, 0.2) * w, py + rng.uniform(-0.2, 0.2) * h) for px, py in base]
        image = [(px + rng.uniform(-0.3, 0.3) * w, py + rng.uniform(-0.3, 0.3) * h) for px, py in base]
        rows = []
        for (sx, sy), (u, v) in zip(domain, image):
            rows.append([sx, sy, 1, 0, 0, 0, -sx * u, -sy * u, u])
            rows.append([0, 0, 0, sx, sy, 1, -sx * v, -sy * v, v])
        m = solve(rows)
        coefficients = [rounded(c, 10**6 if i in (2, 5) else 10**10) for i, c in enumerate(m)]
        print("quad", " ".join(repr(c) for p in domain + image for c in p), " ".join(repr(c) for c in coefficients))


main()
