#!/usr/bin/env python3
"""Writes the benchmark's large drawing to a file, for timing `cad-dxf read`
as a whole process: make_large_dxf.py OUT.dxf [ENTITIES]."""
import sys


def main():
    out, count = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 140000
    parts = ["0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"]
    for i in range(count):
        x = f"{i % 1000}.123456"
        y = f"{i // 1000}.654321"
        common = (f"5\n{1000 + i}\n330\n1F\n100\nAcDbEntity\n8\nPROFILO\n6\nBYLAYER\n62\n7\n370\n-1\n48\n1.0\n"
                  "420\n16777215\n67\n0\n410\nModel\n39\n0.0\n440\n33554687\n")
        kind = i % 4
        if kind == 0:
            parts.append(f"0\nLINE\n{common}100\nAcDbLine\n10\n{x}\n20\n{y}\n30\n0.0\n11\n{y}\n21\n{x}\n31\n0.0\n")
        elif kind == 1:
            parts.append(f"0\nARC\n{common}100\nAcDbCircle\n10\n{x}\n20\n{y}\n30\n0.0\n40\n2.5\n50\n30.0\n51\n300.0\n")
        elif kind == 2:
            parts.append(f"0\nCIRCLE\n{common}100\nAcDbCircle\n10\n{x}\n20\n{y}\n30\n0.0\n40\n1.25\n")
        else:
            parts.append(f"0\nLWPOLYLINE\n{common}100\nAcDbPolyline\n90\n3\n70\n1\n10\n{x}\n20\n{y}\n42\n0.5\n"
                         f"10\n{y}\n20\n{x}\n10\n1.5\n20\n2.5\n")
    parts.append("0\nENDSEC\n0\nEOF\n")
    with open(out, "w", encoding="ascii", newline="\n") as f:
        f.write("".join(parts))


if __name__ == "__main__":
    main()
