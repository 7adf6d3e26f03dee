#!/usr/bin/env python3
"""Writes app/calculators/tolerances/AnsiB41Limits.inc, the limits of the
ANSI B4.1-1967 (R2009) standard fits.

The standard builds its fits on a basic hole: the hole of each class is a
standard tolerance grade over the basic size (Table 1, below), the shaft is a
grade of the same table placed by the class's allowance (running and
clearance fits), by its lower deviation (transition and locational
interference fits), and the force fits are given by their limits of
interference. Those designations and allowances are held here as the
standard's tables publish them; the limits follow from them.

Where the published table and that derivation disagree, the published value
holds (PUBLISHED below): in the smallest size range the ABC tables round the
grade-4 and grade-5 tolerances up (0.12 and 0.15 become 0.15 and 0.2
thousandths), the js shafts take a rounded half tolerance (+-0.12 for
+-0.125), and a few shafts in RC9 and LN1 carry tolerances of their own.

A class the standard leaves empty at a size range (LT3 and LT4 up to 0.24 in,
FN3 up to 0.95 in) is written as absent, so the calculator says so.

All values are thousandths of an inch; the file holds them as whole
hundredths of a thousandth (1 = 0.00001 in), so sums stay exact.

Run from the repository root: python3 tools/calculators/make_ansi_b41_tables.py
With --check it writes nothing and fails when the file differs (a test runs it so).
"""

import os
import sys

# Upper bounds of the size ranges, inches; each range is over the previous
# bound up to and including this one.
MAIN = ["0.12", "0.24", "0.40", "0.71", "1.19", "1.97", "3.15", "4.73", "7.09",
        "9.85", "12.41", "15.75", "19.69"]
# The force fits split the main ranges further.
FINE = ["0.12", "0.24", "0.40", "0.56", "0.71", "0.95", "1.19", "1.58", "1.97",
        "2.56", "3.15", "3.94", "4.73", "5.52", "6.30", "7.09", "7.88", "8.86",
        "9.85", "11.03", "12.41", "13.98", "15.75", "17.72", "19.69"]

# Table 1, standard tolerances, grades 4 to 13, per main range.
GRADES = [4, 5, 6, 7, 8, 9, 10, 11, 12, 13]
TOLERANCE = {
    "0.12":  [0.12, 0.15, 0.25, 0.4, 0.6, 1.0, 1.6, 2.5, 4, 6],
    "0.24":  [0.15, 0.20, 0.3, 0.5, 0.7, 1.2, 1.8, 3.0, 5, 7],
    "0.40":  [0.15, 0.25, 0.4, 0.6, 0.9, 1.4, 2.2, 3.5, 6, 9],
    "0.71":  [0.2, 0.3, 0.4, 0.7, 1.0, 1.6, 2.8, 4.0, 7, 10],
    "1.19":  [0.25, 0.4, 0.5, 0.8, 1.2, 2.0, 3.5, 5.0, 8, 12],
    "1.97":  [0.3, 0.4, 0.6, 1.0, 1.6, 2.5, 4.0, 6, 10, 16],
    "3.15":  [0.3, 0.5, 0.7, 1.2, 1.8, 3.0, 4.5, 7, 12, 18],
    "4.73":  [0.4, 0.6, 0.9, 1.4, 2.2, 3.5, 5, 9, 14, 22],
    "7.09":  [0.5, 0.7, 1.0, 1.6, 2.5, 4.0, 6, 10, 16, 25],
    "9.85":  [0.6, 0.8, 1.2, 1.8, 2.8, 4.5, 7, 12, 18, 28],
    "12.41": [0.6, 0.9, 1.2, 2.0, 3.0, 5.0, 8, 12, 20, 30],
    "15.75": [0.7, 1.0, 1.4, 2.2, 3.5, 6, 9, 14, 22, 35],
    "19.69": [0.8, 1.0, 1.6, 2.5, 4, 6, 10, 16, 25, 40],
}


def main_of(bound):
    """The main range a force-fit range lies in."""
    return next(m for m in MAIN if float(bound) <= float(m))


def tol(grade, bound):
    return TOLERANCE[main_of(bound)][GRADES.index(grade)]


# Running and sliding (RC) and locational clearance (LC) fits: hole grade,
# shaft grade, allowance (the minimum clearance) per main range.
CLEARANCE = {
    "RC1": (5, 4, [0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.4, 0.5, 0.6, 0.6, 0.8, 1.0, 1.2]),
    "RC2": (6, 5, [0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.4, 0.5, 0.6, 0.6, 0.8, 1.0, 1.2]),
    "RC3": (7, 6, [0.3, 0.4, 0.5, 0.6, 0.8, 1.0, 1.2, 1.4, 1.6, 2.0, 2.5, 3.0, 4.0]),
    "RC4": (8, 7, [0.3, 0.4, 0.5, 0.6, 0.8, 1.0, 1.2, 1.4, 1.6, 2.0, 2.5, 3.0, 4.0]),
    "RC5": (8, 7, [0.6, 0.8, 1.0, 1.2, 1.6, 2.0, 2.5, 3.0, 3.5, 4.0, 5.0, 6.0, 8.0]),
    "RC6": (9, 8, [0.6, 0.8, 1.0, 1.2, 1.6, 2.0, 2.5, 3.0, 3.5, 4.0, 5.0, 6.0, 8.0]),
    "RC7": (9, 8, [1.0, 1.2, 1.6, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 10.0, 12.0]),
    "RC8": (10, 9, [2.5, 2.8, 3.0, 3.5, 4.5, 5.0, 6.0, 7.0, 8.0, 10.0, 12.0, 14.0, 16.0]),
    "RC9": (11, 10, [4.0, 4.5, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 12.0, 15.0, 18.0, 22.0, 25.0]),
    "LC1": (6, 5, [0] * 13),
    "LC2": (7, 6, [0] * 13),
    "LC3": (8, 7, [0] * 13),
    "LC4": (10, 9, [0] * 13),
    "LC5": (7, 6, [0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.4, 0.5, 0.6, 0.6, 0.7, 0.7, 0.8]),
    "LC6": (9, 8, [0.3, 0.4, 0.5, 0.6, 0.8, 1.0, 1.2, 1.4, 1.6, 2.0, 2.2, 2.5, 2.8]),
    "LC7": (10, 9, [0.6, 0.8, 1.0, 1.2, 1.6, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 5.0]),
    "LC8": (10, 9, [1.0, 1.2, 1.6, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 7.0, 7.0, 8.0, 9.0]),
    "LC9": (11, 10, [2.5, 2.8, 3.0, 3.5, 4.5, 5.0, 6.0, 7.0, 8.0, 10.0, 12.0, 14.0, 16.0]),
    "LC10": (12, 12, [4, 4.5, 5, 6, 7, 8, 10, 11, 12, 16, 20, 22, 25]),
    "LC11": (13, 13, [5, 6, 7, 8, 10, 12, 14, 16, 18, 22, 28, 30, 35]),
}

_ = None
# Transition (LT) and locational interference (LN) fits with a shaft above a
# lower deviation: hole grade, shaft grade, lower deviation per main range.
LOWER_PLACED = {
    "LT3": (7, 6, [_, _, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.2, 0.2, 0.2, 0.2]),
    "LT4": (8, 7, [_, _, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.2, 0.2, 0.2, 0.2]),
    "LT5": (7, 6, [0.25, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 1.0, 1.2, 1.4, 1.4, 1.6, 1.8]),
    "LT6": (7, 7, [0.25, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 1.0, 1.2, 1.4, 1.4, 1.6, 1.8]),
    "LN1": (6, 5, [0.25, 0.3, 0.4, 0.4, 0.5, 0.6, 0.8, 1.0, 1.2, 1.4, 1.4, 1.6, 1.8]),
    "LN2": (7, 6, [0.4, 0.5, 0.6, 0.7, 0.8, 1.0, 1.4, 1.6, 1.8, 2.0, 2.2, 2.5, 2.8]),
    "LN3": (7, 6, [0.5, 0.6, 0.8, 1.0, 1.2, 1.4, 1.6, 2.0, 2.5, 3.0, 3.5, 4.5, 5.0]),
}

# Transition fits with a js shaft, symmetric about the basic size.
SYMMETRIC = {"LT1": (7, 6), "LT2": (8, 7)}

# Force and shrink fits (FN), per force-fit range: hole grade and the limits
# of interference (minimum, maximum). The shaft spans from the hole's upper
# limit plus the minimum interference up to the maximum interference.
FORCE = {
    "FN1": (6, [(0.05, 0.5), (0.1, 0.6), (0.1, 0.75), (0.1, 0.8), (0.2, 0.9), (0.2, 1.1),
                (0.3, 1.2), (0.3, 1.3), (0.4, 1.4), (0.6, 1.8), (0.7, 1.9), (0.9, 2.4),
                (1.1, 2.6), (1.2, 2.9), (1.5, 3.2), (1.8, 3.5), (1.8, 3.8), (2.3, 4.3),
                (2.3, 4.3), (2.8, 4.9), (2.8, 4.9), (3.1, 5.5), (3.6, 6.1), (4.4, 7.0),
                (4.4, 7.0)]),
    "FN2": (7, [(0.2, 0.85), (0.2, 1.0), (0.4, 1.4), (0.5, 1.6), (0.5, 1.6), (0.6, 1.9),
                (0.6, 1.9), (0.8, 2.4), (0.8, 2.4), (0.8, 2.7), (1.0, 2.9), (1.4, 3.7),
                (1.6, 3.9), (1.9, 4.5), (2.4, 5.0), (2.9, 5.5), (3.2, 6.2), (3.2, 6.2),
                (4.2, 7.2), (4.0, 7.2), (5.0, 8.2), (5.8, 9.4), (5.8, 9.4), (6.5, 10.6),
                (7.5, 11.6)]),
    "FN3": (7, [_, _, _, _, _, _,
                (0.8, 2.1), (1.0, 2.6), (1.2, 2.8), (1.3, 3.2), (1.8, 3.7), (2.1, 4.4),
                (2.6, 4.9), (3.4, 6.0), (3.4, 6.0), (4.4, 7.0), (5.2, 8.2), (5.2, 8.2),
                (6.2, 9.2), (7.0, 10.2), (7.0, 10.2), (7.8, 11.4), (9.8, 13.4), (9.5, 13.6),
                (11.5, 15.6)]),
    "FN4": (7, [(0.3, 0.95), (0.4, 1.2), (0.6, 1.6), (0.7, 1.8), (0.7, 1.8), (0.8, 2.1),
                (1.0, 2.3), (1.5, 3.1), (1.8, 3.4), (2.3, 4.2), (2.8, 4.7), (3.6, 5.9),
                (4.6, 6.9), (5.4, 8.0), (5.4, 8.0), (6.4, 9.0), (7.2, 10.2), (8.2, 11.2),
                (10.2, 13.2), (10.0, 13.2), (12.0, 15.2), (13.8, 17.4), (15.8, 19.4),
                (17.5, 21.6), (19.5, 23.6)]),
    "FN5": (8, [(0.3, 1.3), (0.5, 1.7), (0.5, 2.0), (0.6, 2.3), (0.8, 2.5), (1.0, 3.0),
                (1.3, 3.3), (1.4, 4.0), (2.4, 5.0), (3.2, 6.2), (4.2, 7.2), (4.8, 8.4),
                (5.8, 9.4), (7.5, 11.6), (9.5, 13.6), (9.5, 13.6), (11.2, 15.8), (13.2, 17.8),
                (13.2, 17.8), (15.0, 20.0), (17.0, 22.0), (18.5, 24.2), (21.5, 27.2),
                (24.0, 30.5), (26.0, 32.5)]),
}

# The published limits where they differ from the derivation above:
# (class, range) -> (hole upper, hole lower, shaft upper, shaft lower).
PUBLISHED = {
    ("RC1", "0.12"): (0.2, 0, -0.1, -0.25),
    ("RC2", "0.12"): (0.25, 0, -0.1, -0.3),
    ("RC9", "0.24"): (3.0, 0, -4.5, -6.0),
    ("LC1", "0.12"): (0.25, 0, 0, -0.2),
    ("LT1", "0.12"): (0.4, 0, 0.12, -0.12),
    ("LT1", "3.15"): (1.2, 0, 0.3, -0.3),
    ("LT1", "4.73"): (1.4, 0, 0.4, -0.4),
    ("LT2", "15.75"): (3.5, 0, 1.0, -1.0),
    ("LT2", "19.69"): (4.0, 0, 1.2, -1.2),
    ("LN1", "0.12"): (0.25, 0, 0.45, 0.25),
    ("LN1", "0.71"): (0.4, 0, 0.8, 0.4),
    ("LN1", "1.19"): (0.5, 0, 1.0, 0.5),
    ("LN1", "1.97"): (0.6, 0, 1.1, 0.6),
}

ORDER = ([f"RC{n}" for n in range(1, 10)] + [f"LC{n}" for n in range(1, 12)]
         + [f"LT{n}" for n in range(1, 7)] + [f"LN{n}" for n in range(1, 4)]
         + [f"FN{n}" for n in range(1, 6)])


def derived(cls, bound, i):
    """(hole upper, hole lower, shaft upper, shaft lower) or None."""
    if cls in CLEARANCE:
        h, s, allowance = CLEARANCE[cls]
        a = allowance[i]
        return (tol(h, bound), 0, -a, -a - tol(s, bound))
    if cls in LOWER_PLACED:
        h, s, lower = LOWER_PLACED[cls]
        if lower[i] is None:
            return None
        return (tol(h, bound), 0, lower[i] + tol(s, bound), lower[i])
    if cls in SYMMETRIC:
        h, s = SYMMETRIC[cls]
        half = tol(s, bound) / 2
        return (tol(h, bound), 0, half, -half)
    h, limits = FORCE[cls]
    if limits[i] is None:
        return None
    least, most = limits[i]
    return (tol(h, bound), 0, most, tol(h, bound) + least)


def check_published():
    """Every published exception must differ from the derivation, or it is noise."""
    for (cls, bound), values in PUBLISHED.items():
        bounds = FINE if cls in FORCE else MAIN
        mine = derived(cls, bound, bounds.index(bound))
        assert mine is not None and any(abs(a - b) > 1e-9 for a, b in zip(mine, values)), (cls, bound)


def limits(cls):
    bounds = FINE if cls in FORCE else MAIN
    rows = []
    for i, bound in enumerate(bounds):
        values = PUBLISHED.get((cls, bound)) or derived(cls, bound, i)
        rows.append((bound, values))
    return rows


def units(v):
    """Thousandths to whole hundredths of a thousandth."""
    n = round(v * 100)
    assert abs(n - v * 100) < 1e-6, v
    return n


def render():
    out = ["// Written by tools/calculators/make_ansi_b41_tables.py; do not edit.",
           "// Class, upper bound of the size range (hundredths of an inch), whether the",
           "// standard gives the class there, hole upper and lower, shaft upper and lower",
           "// (hundredths of a thousandth of an inch)."]
    for cls in ORDER:
        for bound, values in limits(cls):
            top = units(float(bound) * 1000) // 1000
            if values is None:
                out.append(f'{{"{cls}", {top}, false, 0, 0, 0, 0}},')
            else:
                hu, hl, su, sl = (units(v) for v in values)
                out.append(f'{{"{cls}", {top}, true, {hu}, {hl}, {su}, {sl}}},')
    return "\n".join(out) + "\n"


def main():
    args = [a for a in sys.argv[1:] if a != "--check"]
    check = "--check" in sys.argv[1:]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    path = os.path.join(root, "app", "calculators", "tolerances", "AnsiB41Limits.inc")
    check_published()
    text = render()
    if check:
        with open(path, encoding="utf-8") as f:
            if f.read() != text:
                sys.exit("out of date, run tools/calculators/make_ansi_b41_tables.py: AnsiB41Limits.inc")
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
