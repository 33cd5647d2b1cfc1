#!/usr/bin/env python3
"""Worked values of the colour compositor's blend modes, computed from the written rules.

Every layer blend mode (and the numbers without a rule) is applied to a row of 16 pixels
whose destination alphas run from transparent through translucent to opaque, at several
opacities, with and without update-alpha, without a mask, with a weighting mask and with a
mask cut at a threshold. The rules are written out here once more, in plain integer Python,
from their description: W, Mix, the effective alpha, source-over, the separable blend
functions and their composition, multiply, glow dodge and the special modes.

Output, one line each:
  case MODE OPACITY UPDATE MASK       (MASK: 0 none, 1 weighting, 2 cut at THRESHOLD)
  pixel sB sG sR a m dB dG dR A xB xG xR xA
where s, a, m, d, A are the inputs and x, xA the expected colour and alpha.

With the argument "gray", the same for the gray compositor, whose destinations are gray
and alpha (format 17) or one value (format 1, its value in A, D unused):
  case MODE OPACITY LOCK FORMAT
  pixel s c D A xD xA
"""

import math
import sys

THRESHOLD = 97
MODES = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 21, 27, 29, 30, 31, 32, 33, 34, 35, 36]
OPACITIES = [256, 200, 1]
WIDTH = 16

# Destination alphas of the row: both 8-pixel groups hold transparent, opaque and
# translucent pixels, and the second group only transparent and opaque ones.
DESTINATION_ALPHAS = [0, 255, 100, 1, 254, 128, 200, 0, 255, 0, 255, 255, 0, 0, 255, 0]
SOURCE_ALPHAS = [255, 128, 200, 255, 1, 0, 255, 77, 255, 128, 255, 200, 255, 1, 0, 255]
MASK_BYTES = [255, 200, 40, 97, 255, 255, 0, 96, 255, 150, 255, 20, 98, 255, 255, 255]
# Channel pairs (s, d) that sit on the rules' edges, then a fixed pseudo-random walk.
EDGE_PAIRS = [(128, 200), (0, 255), (0, 254), (255, 0), (255, 1), (128, 63), (128, 64), (200, 30), (127, 128)]


def tdiv(p, q):
    """Integer division truncating toward zero, as the rules divide."""
    quotient = abs(p) // abs(q)
    return quotient if (p >= 0) == (q >= 0) else -quotient


def W(x):
    return (x * 257 + 1) >> 1


def Mix(p, q, w):
    return (p * (32768 - w) + q * w + 16384) >> 15


def screen(s, d):
    return s + d - tdiv(s * d + 127, 255)


def soft_light(s, d):
    if s < 128:
        return d - tdiv((255 - 2 * s) * (255 - d) * d + 32512, 65025)
    if d >= 64:
        f = d * 0.0039215686
        return d + int((math.sqrt(f) - f) * (2 * s - 255) + 0.5)
    return d + tdiv((2 * s - 255) * ((16 * d - 3060) * d + 195075) * d + 8290687, 16581375)


def blend(mode, s, d):
    """B(s, d) of the separable modes."""
    if mode == 1:
        return min(s, d)
    if mode == 3:
        if s + d < 255:
            return 0
        if s == 0 or d == 255:
            return 255
        return 255 - tdiv((255 - d) * 255, s)
    if mode == 4:
        return 0 if s + d < 256 else s + d - 255
    if mode == 5:
        return d - s if s < d else 0
    if mode == 7:
        return max(s, d)
    if mode == 8:
        return screen(s, d)
    if mode == 9:
        if s + d >= 256:
            return 255
        if s == 255:
            return 0
        return tdiv(d * 255, 255 - s)
    if mode == 11:
        return min(s + d, 255)
    if mode == 12:
        return s + d
    if mode == 14:
        return 2 * screen(s, d) - 255 if d >= 128 else tdiv(2 * s * d + 127, 255)
    if mode == 15:
        return soft_light(s, d)
    if mode == 16:
        return 2 * screen(s, d) - 255 if s >= 128 else tdiv(2 * s * d + 127, 255)
    if mode == 21:
        return abs(s - d)
    raise ValueError(mode)


SEPARABLE = {1, 3, 4, 5, 7, 8, 9, 11, 12, 14, 15, 16, 21}
SUMMED_ALPHA = {8, 9, 15, 16}


def union(e, A):
    return tdiv((255 - e) * A + e * 255 + 127, 255)


def normal(s, d, A, e, update):
    if e >= 255:
        return list(s), (e if update else A)
    if A != 0:
        w = W(e)
        if update and A != 255:
            A = (w * 255 + (32768 - w) * A) >> 15
            # The source's share of the rounded alpha, at most the whole.
            w = min(tdiv(w * 255, A), 32768)
        return [Mix(dc, sc, w) for sc, dc in zip(s, d)], A
    if update:
        return list(s), e
    return d, A


def separable(mode, s, d, A, e, update):
    limit = (lambda v: min(v, 255)) if mode == 12 else (lambda v: v)
    if A == 0:
        return (list(s), e) if update else (d, A)
    if A == 255 or not update:
        if e >= 255:
            return [limit(blend(mode, sc, dc)) for sc, dc in zip(s, d)], A
        return [limit(Mix(dc, blend(mode, sc, dc), W(e))) for sc, dc in zip(s, d)], A
    composed = union(e, A)
    p = tdiv(e * 32768, composed)
    q = tdiv(A * 32768, composed)
    colour = [Mix(sc, limit(Mix(dc, blend(mode, sc, dc), p)), q) for sc, dc in zip(s, d)]
    return colour, (min(A + e, 255) if mode in SUMMED_ALPHA else composed)


def multiply(s, d, A, e, update):
    if A == 0:
        return (list(s), e) if update else (d, A)
    c = A if update else 255
    if e >= 255:
        return [tdiv((65025 - (255 - dc) * c) * sc + 32512, 65025) for sc, dc in zip(s, d)], (255 if update else A)
    composed = c + tdiv((255 - c) * e + 127, 255)
    n = composed * 65025
    colour = [min(sc - tdiv(c * (sc * 65025 - (65025 - (255 - sc) * e) * dc) + tdiv(n, 2), n), 255)
              for sc, dc in zip(s, d)]
    return colour, (composed if update else A)


def glow_dodge(s, d, A, e, update):
    if A == 0:
        return (list(s), e) if update else (d, A)
    colour = []
    for sc, dc in zip(s, d):
        scaled = sc if e >= 255 else (sc * W(e) + 16384) >> 15
        if scaled + dc >= 256:
            g = 255
        elif scaled == 255:
            g = 0
        else:
            g = tdiv(dc * 255, 255 - scaled)
        colour.append(g)
    if A == 255 or not update:
        return colour, A
    q = tdiv(A * 32768, union(e, A))
    return [Mix(sc, g, q) for sc, g in zip(s, colour)], min(A + e, 255)


def behind(s, d, A, e, update):
    # An effective alpha of 0 leaves the pixel alone, as in every other mode.
    if A == 255 or e == 0:
        return d, A
    w = W(A)
    if update:
        if e < 255:
            new_alpha = (w * 255 + (32768 - w) * e) >> 15
            # The destination's share of the rounded alpha, at most the whole.
            w = min(tdiv(w * 255, new_alpha), 32768)
            A = new_alpha
        else:
            A = 255
    return [Mix(sc, dc, w) for sc, dc in zip(s, d)], A


def replace(s, d, A, k, target, update):
    if k >= 255:
        return list(s), (target if update else A)
    t = W(k)
    u = target * t
    if A == 0:
        return list(s), (((u + 16384) >> 15) if update else A)
    if update:
        new_alpha = (u + (32768 - t) * A + 16384) >> 15
        # Fully transparent: the colour no longer shows and is kept.
        if new_alpha == 0:
            return d, 0
        w = tdiv(u, new_alpha)
        A = new_alpha
    else:
        w = tdiv(u, 255)
    return [Mix(dc, sc, w) for sc, dc in zip(s, d)], A


def copy_pixel(s, a, m, d, A, opacity, mask):
    b = opacity * 128
    if mask:
        if m == 0:
            return d, A
        b = (0 if m < THRESHOLD else b) if mask == 2 else tdiv(m * b, 255)
    if b > 32767:
        return list(s), a
    return [Mix(dc, sc, b) for sc, dc in zip(s, d)], Mix(A, a, b)


def compose(mode, opacity, update, mask, s, a, m, d, A):
    """The destination pixel after the mode's rule."""
    if mode == 30:
        return copy_pixel(s, a, m, d, A, opacity, mask)
    if a == 0 or (mask and m == 0):
        return d, A
    if mode == 31:
        return replace(s, d, A, tdiv(m * a, 255) if mask else a, tdiv(opacity * 255, 256), update)
    e = tdiv(opacity * a, 256)
    if mask == 1:
        e = tdiv(m * e, 255)
    elif mask == 2 and m < THRESHOLD:
        e = 0
    if mode == 0:
        return normal(s, d, A, e, update)
    if mode in SEPARABLE:
        return separable(mode, s, d, A, e, update)
    if mode == 2:
        return multiply(s, d, A, e, update)
    if mode == 10:
        return glow_dodge(s, d, A, e, update)
    if mode == 27:
        return d, tdiv((255 - e) * A + 127, 255)
    if mode == 35:
        return d, min(A, 255 - e)
    if mode in (32, 33):
        if A == 0:
            return d, A
        h = (e * e) >> 10
        if mode == 32:
            return [dc - h if h < dc else 0 for dc in d], A
        return [min(dc + h, 255) for dc in d], A
    if mode == 34:
        return (list(s), (e if update else A)) if e >= A else (d, A)
    if mode == 29:
        return behind(s, d, A, e, update)
    return d, A


def channel_pairs():
    """An endless supply of (s, d) pairs: the edge pairs, then a fixed walk over bytes."""
    state = 12345
    while True:
        yield from EDGE_PAIRS
        for _ in range(23):
            state = (state * 1103515245 + 12345) % 2**31
            yield (state >> 8) & 255, (state >> 16) & 255


def check_published_examples():
    """The examples the rules are published with, to catch a slip in the transcription."""
    assert multiply([128] * 3, [200] * 3, 255, 255, True)[0] == [100] * 3
    assert separable(8, [128] * 3, [200] * 3, 255, 255, True)[0] == [228] * 3
    assert separable(8, [9] * 3, [9] * 3, 100, 200, True)[1] == 255
    assert separable(7, [9] * 3, [9] * 3, 100, 200, True)[1] == 222
    assert [blend(3, 0, 255), blend(3, 0, 254), blend(3, 128, 200)] == [255, 0, 146]
    assert [blend(9, 255, 0), blend(9, 255, 1)] == [0, 255]
    assert normal([255] * 3, [0] * 3, 128, 128, True) == ([171] * 3, 191)
    assert normal([255] * 3, [0] * 3, 255, 127, True) == ([127] * 3, 255)
    assert compose(27, 256, False, 0, [0] * 3, 255, 255, [0] * 3, 200)[1] == 0
    assert compose(35, 256, True, 0, [0] * 3, 100, 255, [0] * 3, 200)[1] == 155


def main():
    check_published_examples()
    pairs = channel_pairs()
    lines = []
    for mode in MODES:
        for opacity in OPACITIES:
            for update in (1, 0):
                for mask in (0, 1, 2):
                    lines.append(f"case {mode} {opacity} {update} {mask}")
                    for x in range(WIDTH):
                        channels = [next(pairs) for _ in range(3)]
                        s = [sc for sc, _ in channels]
                        d = [dc for _, dc in channels]
                        a, m, A = SOURCE_ALPHAS[x], MASK_BYTES[x], DESTINATION_ALPHAS[x]
                        colour, alpha = compose(mode, opacity, update, mask, s, a, m, d, A)
                        values = colour + [alpha]
                        if any(v < 0 or v > 255 for v in values):
                            sys.exit(f"mode {mode}: value out of byte range {values}")
                        lines.append("pixel " + " ".join(str(v) for v in s + [a, m] + d + [A] + values))
    print("\n".join(lines))


# ---- The gray compositor ----

GRAY_ALPHAS = [0, 255, 77, 1, 254, 128, 200, 1, 255, 0, 255, 255, 30, 0, 255, 2]
GRAY_COVERAGES = [255, 128, 200, 1, 1, 0, 255, 77, 255, 128, 3, 200, 255, 1, 0, 254]


def gray_union_sum(mode, s, D, A, e, update, v):
    """ComposeStd, or ComposeSum for the summed-alpha modes, of a blended value v."""
    if A < 255 and update:
        composed = union(e, A)
        wA = tdiv(A * 32768, composed)
        wE = tdiv(e * 32768, composed)
        return Mix(s, Mix(D, v, wE), wA), (min(e + A, 255) if mode in (8, 9, 15, 16) else composed)
    return (v if e == 255 else Mix(D, v, W(e))), A


def gray_overlay(s, D):
    return 2 * (D + s - tdiv(s * D + 127, 255)) - 255 if D >= 128 else tdiv(2 * s * D + 127, 255)


def gray_value(mode, s, D):
    if mode == 3:
        if s + D < 255:
            return 0
        return 255 if s == 0 or D == 255 else 255 - tdiv((255 - D) * 255, s)
    if mode == 4:
        return max(s + D - 255, 0)
    if mode == 5:
        return max(D - s, 0)
    if mode == 8:
        return D + s - tdiv(s * D + 127, 255)
    if mode == 9:
        if s + D >= 256:
            return 255
        return 0 if s == 255 else tdiv(D * 255, 255 - s)
    if mode == 11:
        return min(s + D, 255)
    if mode in (14, 16):
        return gray_overlay(s, D)
    if mode == 15:
        return soft_light(s, D)
    return abs(D - s)


def gray_general(mode, s, e, D, A, update):
    """The general kernel on a gray-and-alpha pixel."""
    if mode in (32, 33):
        if A == 0:
            return D, A
        h = (e * e) >> 10
        return (max(D - h, 0) if mode == 32 else min(D + h, 255)), A
    if mode == 34:
        # With the alpha locked the alpha stays, as everywhere else.
        return (s, (e if update else A)) if e >= A else (D, A)
    if mode not in (1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 14, 15, 16, 21, 29):
        return D, A
    if A == 0:
        return (s, e) if update else (D, A)
    if mode in (1, 7):
        wins = s < D if mode == 1 else s > D
        if A < 255 and update:
            composed = union(e, A)
            wE = tdiv(e * 32768, composed)
            wA = tdiv(A * 32768, composed)
            return Mix(s, Mix(D, s, wE) if wins else D, wA), composed
        if e < 255:
            return (Mix(D, s, W(e)) if wins else D), A
        return (min(s, D) if mode == 1 else max(s, D)), A
    if mode == 2:
        if e == 255:
            return tdiv((65025 - (255 - D) * A) * s + 0x7F00, 65025), (255 if update else A)
        a = A if update else 255
        composed = a + tdiv((255 - a) * e + 127, 255)
        stored = composed if update else A
        n = composed * 65025
        return min(s - tdiv((s * 65025 - (65025 - (255 - s) * e) * D) * stored + tdiv(n, 2), n), 255), stored
    if mode == 10:
        t = s if e == 255 else (s * W(e) + 16384) >> 15
        f = 255 if t + D >= 256 else (0 if t == 255 else tdiv(D * 255, 255 - t))
        if A < 255 and update:
            return Mix(s, f, tdiv(A * 32768, union(e, A))), min(e + A, 255)
        return f, A
    if mode == 12:
        total = s + D
        if A < 255 and update:
            composed = union(e, A)
            g = tdiv(A * 32768, composed)
            h = tdiv(e * 32768, composed)
            return Mix(s, min(Mix(D, total, h), 255), g), composed
        return (min(total, 255) if e == 255 else min(Mix(D, total, W(e)), 255)), A
    if mode == 29:
        if A == 255 or e == 0:
            return D, A
        w = W(A)
        if update:
            composed = (w * 255 + (32768 - w) * e) >> 15
            return Mix(D, s, tdiv((32768 - w) * e, composed)), composed
        return Mix(D, s, W(e)), A
    return gray_union_sum(mode, s, D, A, e, update, gray_value(mode, s, D))


def gray_pixel(mode, opacity, update, s, c, D, A):
    """A gray-and-alpha destination pixel after the mode's kernel."""
    if c == 0:
        return D, A
    e = tdiv(opacity * c, 256)
    if mode == 27:
        return D, tdiv((255 - e) * A + 127, 255)
    if mode == 35:
        return D, min(A, 255 - e)
    if mode == 0:
        colour, alpha = normal([s], [D], A, e, update)
        return colour[0], alpha
    if mode == 31:
        colour, alpha = replace([s], [D], A, c, tdiv(opacity * 255, 256), update)
        return colour[0], alpha
    return gray_general(mode, s, e, D, A, update)


def value_pixel(mode, opacity, c, V):
    """A one-value destination after the mode's kernel."""
    if c == 0:
        return V
    e = tdiv(opacity * c, 256)
    o = tdiv(opacity * 255, 256)
    if mode == 27:
        return tdiv((255 - e) * V + 127, 255)
    if mode == 35:
        return min(V, 255 - e)
    if mode in (0, 29):
        return V + tdiv(e * (255 - V) + 127, 255)
    if mode == 31:
        return o if c == 255 else Mix(V, o, W(c))
    if mode == 34:
        return max(V, e)
    if V == 0:
        return V
    # Gray 255 - V at alpha V, held, under gray 255 - o at the plain coverage.
    gray, _ = gray_general(mode, 255 - o, c, 255 - V, V, False)
    return 255 - gray


def gray_main():
    pairs = channel_pairs()
    lines = []
    for mode in MODES:
        for opacity in OPACITIES:
            for lock in (0, 1):
                for fmt in (17, 1):
                    if fmt == 1 and lock:
                        continue
                    lines.append(f"case {mode} {opacity} {lock} {fmt}")
                    for x in range(WIDTH):
                        s, D = next(pairs)
                        c, A = GRAY_COVERAGES[x], GRAY_ALPHAS[x]
                        if fmt == 17:
                            xD, xA = gray_pixel(mode, opacity, not lock, s, c, D, A)
                        else:
                            D, xD, xA = 0, 0, value_pixel(mode, opacity, c, A)
                        if any(v < 0 or v > 255 for v in (xD, xA)):
                            sys.exit(f"gray mode {mode}: value out of byte range {(xD, xA)}")
                        lines.append(f"pixel {s} {c} {D} {A} {xD} {xA}")
    print("\n".join(lines))


if __name__ == "__main__":
    if sys.argv[1:] == ["gray"]:
        gray_main()
    else:
        main()
