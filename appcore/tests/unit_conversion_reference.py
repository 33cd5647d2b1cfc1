#!/usr/bin/env python3
"""Converts sample lengths between every pair of units, written from the unit table and the
order of the conversion cases, and prints each case as hexadecimal doubles:
source-unit target-unit resolution value converted factor."""

PER_INCH = [1.0, 2.54, 25.4, 1.0, 6.0, 72.0, 101.6, 72.28114285714285, 67.57116254322958]
MM_PER_UNIT = [25.4, 10.0, 1.0, 25.4, 4.233333333333333, 0.35277777777777775, 0.25,
               0.3514056224899598, 0.3759]

PIXEL, CM, MM, INCH = 0, 1, 2, 3


def convert(v, s, t, r):
    if t == PIXEL:
        return v if s == PIXEL else r * v / PER_INCH[s]
    if s == PIXEL:
        return PER_INCH[t] * v / r
    if t == MM:
        return MM_PER_UNIT[s] * v
    if t == CM:
        return MM_PER_UNIT[s] * v * 0.1
    if s == INCH:
        return PER_INCH[t] * v
    if s == MM:
        return v / MM_PER_UNIT[t]
    if s == CM:
        return v * 10 / MM_PER_UNIT[t]
    if t == INCH:
        return v / PER_INCH[s]
    return PER_INCH[t] * v / PER_INCH[s]


def factor(s, t, r):
    if t == PIXEL:
        return 1.0 if s == PIXEL else r / PER_INCH[s]
    if s == PIXEL:
        return PER_INCH[t] / r
    if t == MM:
        return MM_PER_UNIT[s]
    if t == CM:
        return MM_PER_UNIT[s] * 0.1
    if s == INCH:
        return PER_INCH[t]
    if s == MM:
        return 1 / MM_PER_UNIT[t]
    if s == CM:
        return 10 / MM_PER_UNIT[t]
    if t == INCH:
        return 1 / PER_INCH[s]
    return PER_INCH[t] / PER_INCH[s]


RESOLUTIONS = [72.0, 96.0, 254.0, 300.0, 350.0, 1200.5, 0.001]
VALUES = [1.0, 0.1, 7.3, -12.25, 1234.5678, 1e-9, 0.0]

for s in range(9):
    for t in range(9):
        for r in RESOLUTIONS:
            f = factor(s, t, r)
            for v in VALUES:
                print(s, t, r.hex(), v.hex(), convert(v, s, t, r).hex(), f.hex())
