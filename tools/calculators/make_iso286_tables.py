#!/usr/bin/env python3
"""Writes assets/data/iso_286_holes.json and iso_286_shafts.json.

The limit deviations of ISO 286-2 follow from two tables of ISO 286-1: the
standard tolerance grades IT (Table 1) and the fundamental deviations of
shafts (Table 2) and holes (Table 3, with its delta column). This script holds
those published values as they stand and applies the standard's rules,
including its rounding of js/JS 7 to 11 and the special case of M6 over 250 up
to 315 mm. A combination the standard leaves blank (t below 24 mm, v below
14 mm, y below 18 mm, cd/ef/fg above 10 mm, j/J outside its grades, K above
IT8 beyond 3 mm) is left out of the tables, so the calculator says so instead
of inventing a value.

Run from the repository root: python3 tools/calculators/make_iso286_tables.py
With --check it writes nothing and fails when the tables in assets/data differ
from what these values give (a test runs it so).
"""

import json
import os
import sys

# Upper bounds of the size ranges, mm; each range is over the previous bound
# up to and including this one. The keys of the tables are these bounds.
BOUNDS = [3, 6, 10, 14, 18, 24, 30, 40, 50, 65, 80, 100, 120, 140, 160, 180,
          200, 225, 250, 280, 315, 355, 400, 450, 500]

# The 13 main ranges of Table 1, by upper bound.
MAIN = [3, 6, 10, 18, 30, 50, 80, 120, 180, 250, 315, 400, 500]


def main_of(bound):
    """The main range a (sub-)range belongs to."""
    for m in MAIN:
        if bound <= m:
            return m
    raise ValueError(bound)


# ISO 286-1 Table 1, micrometres: IT1 to IT18 per main range.
IT = {
    3:   [0.8, 1.2, 2, 3, 4, 6, 10, 14, 25, 40, 60, 100, 140, 250, 400, 600, 1000, 1400],
    6:   [1, 1.5, 2.5, 4, 5, 8, 12, 18, 30, 48, 75, 120, 180, 300, 480, 750, 1200, 1800],
    10:  [1, 1.5, 2.5, 4, 6, 9, 15, 22, 36, 58, 90, 150, 220, 360, 580, 900, 1500, 2200],
    18:  [1.2, 2, 3, 5, 8, 11, 18, 27, 43, 70, 110, 180, 270, 430, 700, 1100, 1800, 2700],
    30:  [1.5, 2.5, 4, 6, 9, 13, 21, 33, 52, 84, 130, 210, 330, 520, 840, 1300, 2100, 3300],
    50:  [1.5, 2.5, 4, 7, 11, 16, 25, 39, 62, 100, 160, 250, 390, 620, 1000, 1600, 2500, 3900],
    80:  [2, 3, 5, 8, 13, 19, 30, 46, 74, 120, 190, 300, 460, 740, 1200, 1900, 3000, 4600],
    120: [2.5, 4, 6, 10, 15, 22, 35, 54, 87, 140, 220, 350, 540, 870, 1400, 2200, 3500, 5400],
    180: [3.5, 5, 8, 12, 18, 25, 40, 63, 100, 160, 250, 400, 630, 1000, 1600, 2500, 4000, 6300],
    250: [4.5, 7, 10, 14, 20, 29, 46, 72, 115, 185, 290, 460, 720, 1150, 1850, 2900, 4600, 7200],
    315: [6, 8, 12, 16, 23, 32, 52, 81, 130, 210, 320, 520, 810, 1300, 2100, 3200, 5200, 8100],
    400: [7, 9, 13, 18, 25, 36, 57, 89, 140, 230, 360, 570, 890, 1400, 2300, 3600, 5700, 8900],
    500: [8, 10, 15, 20, 27, 40, 63, 97, 155, 250, 400, 630, 970, 1550, 2500, 4000, 6300, 9700],
}

# ISO 286-1 Table 3, delta for IT3 to IT8, micrometres, per main range.
DELTA = {
    3:   [0, 0, 0, 0, 0, 0],
    6:   [1, 1.5, 1, 3, 4, 6],
    10:  [1, 1.5, 2, 3, 6, 7],
    18:  [1, 2, 3, 3, 7, 9],
    30:  [1.5, 2, 3, 4, 8, 12],
    50:  [1.5, 3, 4, 5, 9, 14],
    80:  [2, 3, 5, 6, 11, 16],
    120: [2, 4, 5, 7, 13, 19],
    180: [3, 4, 6, 7, 15, 23],
    250: [3, 4, 6, 9, 17, 26],
    315: [4, 4, 7, 9, 20, 29],
    400: [4, 5, 7, 11, 21, 32],
    500: [5, 5, 7, 13, 23, 34],
}


def by_bound(values):
    """A list over the 25 ranges of BOUNDS (None where the standard is blank)."""
    assert len(values) == len(BOUNDS), values
    return dict(zip(BOUNDS, values))


def by_main(values):
    assert len(values) == len(MAIN), values
    table = dict(zip(MAIN, values))
    return {b: table[main_of(b)] for b in BOUNDS}


def by_coarse(values):
    """Lists of 23 ranges: the main ranges split from 30 mm up (a, b, c, r, s)."""
    coarse = [3, 6, 10, 18, 30, 40, 50, 65, 80, 100, 120, 140, 160, 180, 200,
              225, 250, 280, 315, 355, 400, 450, 500]
    assert len(values) == len(coarse), values
    table = dict(zip(coarse, values))
    out = {}
    for b in BOUNDS:
        key = next(c for c in coarse if b <= c)
        out[b] = table[key]
    return out


# ISO 286-1, the grades IT01 and IT0, micrometres, per main range.
IT_FINE = {
    "01": by_main([0.3, 0.4, 0.4, 0.5, 0.6, 0.6, 0.8, 1, 1.2, 2, 2.5, 3, 4]),
    "0": by_main([0.5, 0.6, 0.6, 0.8, 1, 1, 1.2, 1.5, 2, 3, 4, 5, 6]),
}

_ = None
# ISO 286-1 Table 2: upper deviations es of shafts a to h, micrometres.
UPPER = {
    "a": by_coarse([-270, -270, -280, -290, -300, -310, -320, -340, -360, -380, -410, -460,
                    -520, -580, -660, -740, -820, -920, -1050, -1200, -1350, -1500, -1650]),
    "b": by_coarse([-140, -140, -150, -150, -160, -170, -180, -190, -200, -220, -240, -260,
                    -280, -310, -340, -380, -420, -480, -540, -600, -680, -760, -840]),
    "c": by_coarse([-60, -70, -80, -95, -110, -120, -130, -140, -150, -170, -180, -200,
                    -210, -230, -240, -260, -280, -300, -330, -360, -400, -440, -480]),
    "cd": by_main([-34, -46, -56, _, _, _, _, _, _, _, _, _, _]),
    "d": by_main([-20, -30, -40, -50, -65, -80, -100, -120, -145, -170, -190, -210, -230]),
    "e": by_main([-14, -20, -25, -32, -40, -50, -60, -72, -85, -100, -110, -125, -135]),
    "ef": by_main([-10, -14, -18, _, _, _, _, _, _, _, _, _, _]),
    "f": by_main([-6, -10, -13, -16, -20, -25, -30, -36, -43, -50, -56, -62, -68]),
    "fg": by_main([-4, -6, -8, _, _, _, _, _, _, _, _, _, _]),
    "g": by_main([-2, -4, -5, -6, -7, -9, -10, -12, -14, -15, -17, -18, -20]),
    "h": by_main([0] * 13),
}

# Lower deviations ei of shafts j (per grade), k and m to zc, micrometres.
J_LOWER = {
    5: by_main([-2, -2, -2, -3, -4, -5, -7, -9, -11, -13, -16, -18, -20]),
    6: by_main([-2, -2, -2, -3, -4, -5, -7, -9, -11, -13, -16, -18, -20]),
    7: by_main([-4, -4, -5, -6, -8, -10, -12, -15, -18, -21, -26, -28, -32]),
    8: by_main([-6, _, _, _, _, _, _, _, _, _, _, _, _]),
}
K_LOWER_4_TO_7 = by_main([0, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 5])
LOWER = {
    "m": by_main([2, 4, 6, 7, 8, 9, 11, 13, 15, 17, 20, 21, 23]),
    "n": by_main([4, 8, 10, 12, 15, 17, 20, 23, 27, 31, 34, 37, 40]),
    "p": by_main([6, 12, 15, 18, 22, 26, 32, 37, 43, 50, 56, 62, 68]),
    "r": by_coarse([10, 15, 19, 23, 28, 34, 34, 41, 43, 51, 54, 63, 65, 68, 77, 80, 84,
                    94, 98, 108, 114, 126, 132]),
    "s": by_coarse([14, 19, 23, 28, 35, 43, 43, 53, 59, 71, 79, 92, 100, 108, 122, 130, 140,
                    158, 170, 190, 208, 232, 252]),
    "t": by_bound([_, _, _, _, _, _, 41, 48, 54, 66, 75, 91, 104, 122, 134, 146, 166, 180,
                   196, 218, 240, 268, 294, 330, 360]),
    "u": by_bound([18, 23, 28, 33, 33, 41, 48, 60, 70, 87, 102, 124, 144, 170, 190, 210, 236,
                   258, 284, 315, 350, 390, 435, 490, 540]),
    "v": by_bound([_, _, _, _, 39, 47, 55, 68, 81, 102, 120, 146, 172, 202, 228, 252, 284,
                   310, 340, 385, 425, 475, 530, 595, 660]),
    "x": by_bound([20, 28, 34, 40, 45, 54, 64, 80, 97, 122, 146, 178, 210, 248, 280, 310, 350,
                   385, 425, 475, 525, 590, 660, 740, 820]),
    "y": by_bound([_, _, _, _, _, 63, 75, 94, 114, 144, 174, 214, 254, 300, 340, 380, 425,
                   470, 520, 580, 650, 730, 820, 920, 1000]),
    "z": by_bound([26, 35, 42, 50, 60, 73, 88, 112, 136, 172, 210, 258, 310, 365, 415, 465,
                   520, 575, 640, 710, 790, 900, 1000, 1100, 1250]),
    "za": by_bound([32, 42, 52, 64, 77, 98, 118, 148, 180, 226, 274, 335, 400, 470, 535, 600,
                    670, 740, 820, 920, 1000, 1150, 1300, 1450, 1600]),
    "zb": by_bound([40, 50, 67, 90, 108, 136, 160, 200, 242, 300, 360, 445, 525, 620, 700, 780,
                    880, 960, 1050, 1200, 1300, 1500, 1650, 1850, 2100]),
    "zc": by_bound([60, 80, 97, 130, 150, 188, 218, 274, 325, 405, 480, 585, 690, 800, 900,
                    1000, 1150, 1250, 1350, 1550, 1700, 1900, 2100, 2400, 2600]),
}
# Upper deviations ES of holes J, micrometres (ISO 286-1 Table 3).
J_HOLE_UPPER = {
    6: by_main([2, 5, 5, 6, 8, 10, 13, 16, 18, 22, 25, 29, 33]),
    7: by_main([4, 6, 8, 10, 12, 14, 18, 22, 26, 30, 36, 39, 43]),
    8: by_main([6, 10, 12, 15, 20, 24, 28, 34, 41, 47, 55, 60, 66]),
}

LETTERS = ["a", "b", "c", "cd", "d", "e", "ef", "f", "fg", "g", "h", "j", "js", "k", "m",
           "n", "p", "r", "s", "t", "u", "v", "x", "y", "z", "za", "zb", "zc"]
GRADES = list(range(1, 19))


def it(bound, grade):
    return IT[main_of(bound)][grade - 1]


def delta(bound, grade):
    if grade < 3 or grade > 8:
        return 0
    return DELTA[main_of(bound)][grade - 3]


def half_it(bound, grade):
    t = it(bound, grade)
    # js7 to js11: an odd ITn in whole micrometres is rounded down to the even
    # number below, so that +/- ITn/2 stays in whole micrometres.
    if 7 <= grade <= 11 and float(t).is_integer() and int(t) % 2 == 1:
        t -= 1
    return t / 2


def shaft(letter, grade, bound):
    """(es, ei) in micrometres, or None where the standard gives nothing."""
    t = it(bound, grade)
    if letter == "js":
        return (half_it(bound, grade), -half_it(bound, grade))
    if letter in UPPER:
        es = UPPER[letter][bound]
        return None if es is None else (es, es - t)
    if letter == "j":
        ei = J_LOWER.get(grade, {}).get(bound)
        return None if ei is None else (ei + t, ei)
    if letter == "k":
        ei = K_LOWER_4_TO_7[bound] if 4 <= grade <= 7 else 0
        return (ei + t, ei)
    ei = LOWER[letter][bound]
    return None if ei is None else (ei + t, ei)


def hole(letter, grade, bound):
    """(ES, EI) in micrometres, or None where the standard gives nothing."""
    low = letter.lower()
    t = it(bound, grade)
    if low == "js":
        return (half_it(bound, grade), -half_it(bound, grade))
    if low in UPPER:
        es = UPPER[low][bound]
        return None if es is None else (-es + t, -es)
    if low == "j":
        es = J_HOLE_UPPER.get(grade, {}).get(bound)
        return None if es is None else (es, es - t)
    small = bound <= 3
    if grade < 3:
        return None  # delta is given only from IT3 up
    if low == "k":
        if grade > 8:
            if not small:
                return None
            es = 0
        else:
            es = -K_LOWER_4_TO_7[bound] + delta(bound, grade)
        return (es, es - t)
    if low == "m":
        if small:
            es = -2
        elif bound in (280, 315) and grade == 6:
            es = -9  # the standard's special case for M6 over 250 up to 315 mm
        else:
            es = -LOWER["m"][bound] + (delta(bound, grade) if grade <= 8 else 0)
        return (es, es - t)
    if low == "n":
        if small:
            es = -4
        elif grade > 8:
            es = 0
        else:
            es = -LOWER["n"][bound] + delta(bound, grade)
        return (es, es - t)
    ei = LOWER[low][bound]
    if ei is None:
        return None
    es = -ei + (delta(bound, grade) if grade <= 7 else 0)
    return (es, es - t)


def number(v):
    return int(v) if float(v).is_integer() else v


def table(kind):
    out = {}
    for letter in LETTERS:
        name = letter if kind == "shafts" else letter.upper()
        for grade in GRADES:
            row = {}
            for bound in BOUNDS:
                limits = shaft(letter, grade, bound) if kind == "shafts" else hole(name, grade, bound)
                if limits is None:
                    continue
                upper, lower = limits
                up_key, low_key = ("es", "ei") if kind == "shafts" else ("ES", "EI")
                row[str(bound)] = {up_key: number(upper), low_key: number(lower)}
            if row:
                out[name + str(grade)] = row
    # IT01 and IT0 are outside the system of fundamental deviations' grades;
    # they are given for the zero-line classes only.
    for letter in ("h", "js"):
        name = letter if kind == "shafts" else letter.upper()
        up_key, low_key = ("es", "ei") if kind == "shafts" else ("ES", "EI")
        for grade, values in IT_FINE.items():
            row = {}
            for bound in BOUNDS:
                t = values[bound]
                if letter == "js":
                    upper, lower = t / 2, -t / 2
                elif kind == "shafts":
                    upper, lower = 0, -t
                else:
                    upper, lower = t, 0
                row[str(bound)] = {up_key: number(upper), low_key: number(lower)}
            out[name + grade] = row
    return out


def render(data):
    # One row per line keeps the files readable and their diffs small.
    lines = ["{"]
    keys = list(data)
    for i, key in enumerate(keys):
        sep = "," if i + 1 < len(keys) else ""
        lines.append("  " + json.dumps(key) + ": " + json.dumps(data[key], separators=(",", ":")) + sep)
    lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    args = [a for a in sys.argv[1:] if a != "--check"]
    check = "--check" in sys.argv[1:]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    folder = os.path.join(root, "assets", "data")
    stale = []
    for name, kind in (("iso_286_holes.json", "holes"), ("iso_286_shafts.json", "shafts")):
        path = os.path.join(folder, name)
        text = render(table(kind))
        if check:
            with open(path, encoding="utf-8") as f:
                if f.read() != text:
                    stale.append(name)
            continue
        os.makedirs(folder, exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    if stale:
        sys.exit("out of date, run tools/calculators/make_iso286_tables.py: " + ", ".join(stale))


if __name__ == "__main__":
    main()
