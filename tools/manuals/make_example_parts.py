#!/usr/bin/env python3
"""Writes the nine example parts under assets/examples/ (run from the repository root).

Lathe parts are revolved profiles written as faceted STEP solids, printer parts
binary STL meshes, milling parts CAD-CAM drawings. The output is deterministic,
so running it again changes nothing unless this script changed.
"""
import json
import math
import os
import struct
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else "assets/examples"


def revolve(profile, segments):
    """Triangles of a closed solid of revolution about Z; profile: (r, z) from axis to axis."""
    rings = []
    for r, z in profile:
        if r == 0:
            rings.append([(0.0, 0.0, z)])
        else:
            rings.append([(r * math.cos(2 * math.pi * k / segments), r * math.sin(2 * math.pi * k / segments), z)
                          for k in range(segments)])
    tris = []
    for a, b in zip(rings, rings[1:]):
        for k in range(segments):
            k1 = (k + 1) % segments
            if len(a) == 1 and len(b) == 1:
                continue
            if len(a) == 1:
                tris.append((a[0], b[k1], b[k]))
            elif len(b) == 1:
                tris.append((a[k], a[k1], b[0]))
            else:
                tris.append((a[k], a[k1], b[k1]))
                tris.append((a[k], b[k1], b[k]))
    return tris


def revolve_tube(outer, inner, segments):
    """A hollow part: outer profile from left to right, inner (bore) from right to left, closed."""
    loop = outer + inner + [outer[0]]
    tris = []
    for (r0, z0), (r1, z1) in zip(loop, loop[1:]):
        for k in range(segments):
            a0, a1 = 2 * math.pi * k / segments, 2 * math.pi * (k + 1) / segments
            p = lambda r, z, a: (r * math.cos(a), r * math.sin(a), z)
            tris.append((p(r0, z0, a0), p(r0, z0, a1), p(r1, z1, a1)))
            tris.append((p(r0, z0, a0), p(r1, z1, a1), p(r1, z1, a0)))
    return [t for t in tris if len({t[0], t[1], t[2]}) == 3]


def extrude(outline, height):
    """A prism over a convex-or-star outline (counter-clockwise, around the origin)."""
    n = len(outline)
    bottom = [(x, y, 0.0) for x, y in outline]
    top = [(x, y, height) for x, y in outline]
    tris = []
    cb, ct = (0.0, 0.0, 0.0), (0.0, 0.0, height)
    for i in range(n):
        j = (i + 1) % n
        tris.append((cb, bottom[j], bottom[i]))
        tris.append((ct, top[i], top[j]))
        tris.append((bottom[i], bottom[j], top[j]))
        tris.append((bottom[i], top[j], top[i]))
    return tris


def box(x0, y0, z0, x1, y1, z1):
    v = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0), (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]
    faces = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
    tris = []
    for a, b, c, d in faces:
        tris.append((v[a], v[b], v[c]))
        tris.append((v[a], v[c], v[d]))
    return tris


def normal(t):
    (ax, ay, az), (bx, by, bz), (cx, cy, cz) = t
    ux, uy, uz, vx, vy, vz = bx - ax, by - ay, bz - az, cx - ax, cy - ay, cz - az
    n = (uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx)
    length = math.sqrt(sum(c * c for c in n)) or 1.0
    return tuple(c / length for c in n)


def write_stl(path, name, tris):
    with open(path, "wb") as f:
        f.write(name.encode().ljust(80, b" ")[:80])
        f.write(struct.pack("<I", len(tris)))
        for t in tris:
            f.write(struct.pack("<3f", *normal(t)))
            for p in t:
                f.write(struct.pack("<3f", *p))
            f.write(b"\0\0")


def fmt(v):
    text = "%.4f" % v
    text = text.rstrip("0")
    return text + ("0" if text.endswith(".") else "")


def write_step(path, name, tris):
    lines = []
    ids = [0]

    def add(text):
        ids[0] += 1
        lines.append("#%d=%s;" % (ids[0], text))
        return ids[0]

    ctx = add("APPLICATION_CONTEXT('automotive design')")
    add("APPLICATION_PROTOCOL_DEFINITION('international standard','automotive_design',2000,#%d)" % ctx)
    pctx = add("PRODUCT_CONTEXT('',#%d,'mechanical')" % ctx)
    prod = add("PRODUCT('%s','%s','',(#%d))" % (name, name, pctx))
    form = add("PRODUCT_DEFINITION_FORMATION('','',#%d)" % prod)
    dctx = add("PRODUCT_DEFINITION_CONTEXT('part definition',#%d,'design')" % ctx)
    pdef = add("PRODUCT_DEFINITION('design','',#%d,#%d)" % (form, dctx))
    shape = add("PRODUCT_DEFINITION_SHAPE('','',#%d)" % pdef)
    mm = add("(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.))")
    rad = add("(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.))")
    sr = add("(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT())")
    unc = add("UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-05),#%d,'distance_accuracy_value','')" % mm)
    geo = add("(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#%d))"
              "GLOBAL_UNIT_ASSIGNED_CONTEXT((#%d,#%d,#%d))REPRESENTATION_CONTEXT('',''))" % (unc, mm, rad, sr))
    origin = add("CARTESIAN_POINT('',(0.,0.,0.))")
    axes = add("AXIS2_PLACEMENT_3D('',#%d,$,$)" % origin)
    points = {}

    def point(p):
        key = tuple(round(c, 4) for c in p)
        if key not in points:
            points[key] = add("CARTESIAN_POINT('',(%s))" % ",".join(fmt(c) for c in key))
        return points[key]

    faces = []
    for t in tris:
        loop = add("POLY_LOOP('',(%s))" % ",".join("#%d" % point(p) for p in t))
        bound = add("FACE_OUTER_BOUND('',#%d,.T.)" % loop)
        faces.append(add("FACE('',(#%d))" % bound))
    shell = add("CLOSED_SHELL('',(%s))" % ",".join("#%d" % f for f in faces))
    brep = add("FACETED_BREP('%s',#%d)" % (name, shell))
    rep = add("FACETED_BREP_SHAPE_REPRESENTATION('%s',(#%d,#%d),#%d)" % (name, brep, axes, geo))
    add("SHAPE_DEFINITION_REPRESENTATION(#%d,#%d)" % (shape, rep))
    with open(path, "w", newline="\n") as f:
        f.write("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('Dorvilex example part'),'2;1');\n")
        f.write("FILE_NAME('%s.step','2026-01-01T00:00:00',('Dorvilex'),('Dorvilex'),'','','');\n" % name)
        f.write("FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\nENDSEC;\nDATA;\n")
        f.write("\n".join(lines))
        f.write("\nENDSEC;\nEND-ISO-10303-21;\n")


def drawing(entities):
    return {"format": "dorvilex_cadcam_lathe", "version": 1, "entities": entities}


def line(x0, z0, x1, z1):
    return {"type": "line", "pts": [{"x": x0, "z": z0}, {"x": x1, "z": z1}]}


def circle(cx, cz, r):
    return {"type": "circle", "pts": [{"x": cx, "z": cz}, {"x": cx + r, "z": cz}]}


def rectangle(x0, z0, x1, z1, layer=None):
    out = [line(x0, z0, x1, z0), line(x1, z0, x1, z1), line(x1, z1, x0, z1), line(x0, z1, x0, z0)]
    if layer:
        for e in out:
            e["layer"] = layer
    return out


def main():
    for sub in ("step", "stl", "cnccad"):
        os.makedirs(os.path.join(ROOT, sub), exist_ok=True)
    seg = 48
    # The lathe's STEP examples are B-rep solids made with OpenCASCADE by
    # tools/step_examples. This faceted shaft (plain FACE entities, no solid)
    # stays as the file the STEP analysis answers "no solid" for.
    shaft = [(0, 0), (9, 0), (10, 1), (10, 30), (12.5, 30), (12.5, 75), (14, 75), (15, 76), (15, 119), (14, 120), (0, 120)]
    write_step(os.path.join(ROOT, "step", "albero_sfaccettato.step"), "albero_sede_cuscinetto", revolve(shaft, seg))

    # Milling drawings, in millimetres on the XZ plane of the page.
    plate = rectangle(0, 0, 100, 60) + [circle(15, 15, 4), circle(85, 15, 4), circle(15, 45, 4), circle(85, 45, 4),
                                        circle(50, 30, 10)]
    pocket = rectangle(0, 0, 120, 80) + rectangle(20, 15, 100, 65, "int") + [circle(60, 40, 12)]
    step = rectangle(0, 0, 80, 50) + [line(0, 25, 80, 25)]
    for name, ents in (("piastra_forata", plate), ("tasca_con_isola", pocket), ("scalino_spianatura", step)):
        with open(os.path.join(ROOT, "cnccad", name + ".cnccad.json"), "w", newline="\n") as f:
            f.write(json.dumps(drawing(ents), indent=2) + "\n")

    # Printer models.
    write_stl(os.path.join(ROOT, "stl", "staffa_a_l.stl"), "staffa_a_l",
              box(0, 0, 0, 40, 20, 4) + box(0, 0, 4, 4, 20, 30))
    vase = [(0, 0), (25, 0), (30, 20), (32, 45), (26, 70), (20, 85), (22, 95), (0, 95)]
    write_stl(os.path.join(ROOT, "stl", "vaso.stl"), "vaso", revolve(vase, 64))
    teeth, outline = 20, []
    for k in range(teeth * 4):
        a = 2 * math.pi * k / (teeth * 4)
        r = 22 if k % 4 in (1, 2) else 19
        outline.append((r * math.cos(a), r * math.sin(a)))
    write_stl(os.path.join(ROOT, "stl", "ingranaggio.stl"), "ingranaggio", extrude(outline, 8))


if __name__ == "__main__":
    main()
