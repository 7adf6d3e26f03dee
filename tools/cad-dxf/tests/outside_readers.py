#!/usr/bin/env python3
"""cad-dxf against Debian's ezdxf and LibreCAD.

Files ezdxf writes are read by `cad-dxf read` within 0.01 mm of ezdxf's own
geometry; files `cad-dxf write` writes pass ezdxf's read and audit without
error and print with `librecad dxf2pdf`.

usage: outside_readers.py PATH/TO/cad-dxf
"""
import json
import math
import os
import subprocess
import sys
import tempfile

import ezdxf

TOLERANCE = 0.01
# ezdxf's own flattening and ours each add their chord error.
SLACK = 0.001

# Millimetres per unit of the $INSUNITS codes the fixtures use.
UNITS = {1: 25.4, 4: 1.0, 5: 10.0, 6: 1000.0}


def fixture_basic(msp):
    msp.add_line((0, 0), (30, 10))
    msp.add_circle((40, 5), 8)
    msp.add_arc((0, 30), 12, 350, 10)
    msp.add_arc((30, 30), 6, 45, 300)


def fixture_bulges(msp):
    msp.add_lwpolyline([(0, 0, 1), (2, 0, -1), (4, 0, 0.5), (6, 0, 0), (6, 3, 0)], format="xyb", close=True)
    msp.add_lwpolyline([(10, 0), (12, 2), (14, 0)])


def fixture_curves(msp):
    msp.add_ellipse((0, 0), major_axis=(20, 5), ratio=0.4, start_param=0.3, end_param=4.0)
    msp.add_ellipse((50, 0), major_axis=(0, 10), ratio=0.6)
    msp.add_spline_control_frame([(0, 30), (10, 45), (25, 25), (40, 50), (55, 30)], degree=3)
    sp = msp.add_open_spline([(0, 60), (15, 80), (30, 60), (45, 80)], degree=2)
    sp.dxf.flags = sp.dxf.flags  # open, as written
    msp.add_rational_spline([(60, 0), (60, 20), (80, 20)], weights=[1, math.sqrt(0.5), 1], degree=2)


def fixture_inserts(doc, msp):
    block = doc.blocks.new("PART", base_point=(1, 1))
    block.add_line((1, 1), (6, 1))
    block.add_arc((4, 3), 2, 0, 180)
    inner = doc.blocks.new("TWICE")
    inner.add_blockref("PART", (0, 0))
    inner.add_blockref("PART", (20, 0), dxfattribs={"rotation": 30})
    msp.add_blockref("PART", (10, 5), dxfattribs={"xscale": 2, "yscale": 1.5, "rotation": 30})
    # Our arrays run along the drawing's axes whatever the rotation, where
    # ezdxf turns them with it: the array is compared unturned.
    ref = msp.add_blockref("PART", (0, 40), dxfattribs={"xscale": -1})
    ref.grid(size=(2, 3), spacing=(7, 9))
    msp.add_blockref("TWICE", (50, 50), dxfattribs={"xscale": 0.5, "yscale": 0.5})


def fixture_extrusion(msp):
    below = {"extrusion": (0, 0, -1)}
    msp.add_arc((10, 5), 4, 20, 120, dxfattribs=below)
    msp.add_circle((-20, 8), 3, dxfattribs=below)
    msp.add_lwpolyline([(0, 0, 0.5), (5, 0, 0), (5, 5, 0)], format="xyb", dxfattribs=below)
    msp.add_ellipse((30, 0), major_axis=(8, 0), ratio=0.5, start_param=0, end_param=2,
                    dxfattribs=below)


FIXTURES = [
    ("basic_mm.dxf", 4, lambda doc, msp: fixture_basic(msp)),
    ("basic_inch.dxf", 1, lambda doc, msp: fixture_basic(msp)),
    ("bulges_cm.dxf", 5, lambda doc, msp: fixture_bulges(msp)),
    ("curves_mm.dxf", 4, lambda doc, msp: fixture_curves(msp)),
    ("inserts_m.dxf", 6, fixture_inserts),
    ("extrusion_mm.dxf", 4, lambda doc, msp: fixture_extrusion(msp)),
]


def reference_polylines(msp, factor):
    """ezdxf's own world geometry, as fine polylines in millimetres.

    Curves are evaluated by their own entity classes: ezdxf's paths hold arcs
    as cubic Bezier pieces, a few micrometres off per unit of radius.
    """
    out = []
    fine = 0.0002 / factor

    def add(entity):
        kind = entity.dxftype()
        if kind == "INSERT":
            for cell in entity.multi_insert():
                for sub in cell.virtual_entities():
                    add(sub)
            return
        if kind in ("LWPOLYLINE", "POLYLINE"):
            for sub in entity.virtual_entities():
                add(sub)
            return
        if kind == "LINE":
            pts = [entity.dxf.start, entity.dxf.end]
        elif kind in ("ARC", "CIRCLE"):
            pts = list(entity.flattening(sagitta=fine))
        else:
            pts = list(entity.flattening(distance=fine))
        out.append([(v.x * factor, v.y * factor) for v in pts])

    for e in msp:
        add(e)
    return out


def our_polylines(report):
    out = []
    for e in report["entities"]:
        t = e["type"]
        if t == "line":
            out.append([tuple(e["start"]), tuple(e["end"])])
        elif t in ("arc", "circle"):
            cx, cy = e["center"]
            r = e["radius"]
            a0 = e.get("start_angle", 0.0)
            a1 = e.get("end_angle", 360.0)
            if t == "arc" and a1 <= a0:
                a1 += 360.0
            # Chords within 0.0002 mm of the true arc.
            n = max(8, math.ceil(math.radians(a1 - a0) / (2 * math.acos(max(-1.0, 1 - 0.0002 / r)))))
            out.append([(cx + r * math.cos(math.radians(a0 + (a1 - a0) * k / n)),
                         cy + r * math.sin(math.radians(a0 + (a1 - a0) * k / n))) for k in range(n + 1)])
        elif t == "polyline":
            pts = [tuple(p) for p in e["points"]]
            if e.get("closed"):
                pts.append(pts[0])
            out.append(pts)
    return out


def samples(polylines, step):
    for pts in polylines:
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            n = max(1, int(math.hypot(bx - ax, by - ay) / step))
            for k in range(n + 1):
                yield (ax + (bx - ax) * k / n, ay + (by - ay) * k / n)


class SegmentGrid:
    """Segments bucketed by cell, so a distance looks only near its point."""

    def __init__(self, polylines, cell):
        self.cell = cell
        self.cells = {}
        for pts in polylines:
            for a, b in zip(pts, pts[1:]):
                x0, x1 = sorted((a[0], b[0]))
                y0, y1 = sorted((a[1], b[1]))
                for i in range(int(math.floor(x0 / cell)), int(math.floor(x1 / cell)) + 1):
                    for j in range(int(math.floor(y0 / cell)), int(math.floor(y1 / cell)) + 1):
                        self.cells.setdefault((i, j), []).append((a, b))

    def distance(self, p, enough=-1.0):
        """The distance from p to the nearest segment, or the first one found
        within `enough` (a point that near cannot change a largest gap)."""
        px, py = p
        ci, cj = int(math.floor(px / self.cell)), int(math.floor(py / self.cell))
        best = math.inf
        for i in (ci - 1, ci, ci + 1):
            for j in (cj - 1, cj, cj + 1):
                for (ax, ay), (bx, by) in self.cells.get((i, j), ()):
                    dx, dy = bx - ax, by - ay
                    ll = dx * dx + dy * dy
                    t = 0.0 if ll == 0 else ((px - ax) * dx + (py - ay) * dy) / ll
                    t = 0.0 if t < 0.0 else 1.0 if t > 1.0 else t
                    d = math.hypot(px - ax - t * dx, py - ay - t * dy)
                    if d < best:
                        best = d
                        if best <= enough:
                            return best
        # Past the neighbouring cells the gap is at least one cell: far off.
        return best


def hausdorff(a, b, step):
    # The largest of the points' nearest distances: a point that finds a
    # segment within the largest so far stops looking, the result is the same.
    grid = SegmentGrid(b, cell=max(step, 0.5))
    worst = 0.0
    for p in samples(a, step):
        d = grid.distance(p, worst)
        if d > worst:
            worst = d
    return worst


def run(tool, *args):
    return subprocess.run([tool, *args], capture_output=True, text=True, timeout=60)


def write_with_tool(tool, folder, name, drawing):
    """Writes `drawing` (our JSON) to NAME.dxf with cad-dxf and reads it back in
    ezdxf: the document (None where there is none), the file and the failures,
    ezdxf's audit among them."""
    source = os.path.join(folder, name + ".json")
    with open(source, "w", encoding="utf-8") as f:
        json.dump(drawing, f)
    out = os.path.join(folder, name + ".dxf")
    result = run(tool, "write", source, out)
    if result.returncode != 0:
        return None, out, [f"cad-dxf write of {name}.json failed: {result.stderr.strip()}"]
    try:
        doc = ezdxf.readfile(out)
    except ezdxf.DXFError as error:
        return None, out, [f"ezdxf refuses {name}.dxf: {error}"]
    return doc, out, [f"ezdxf audit of {name}.dxf: {error.message}" for error in doc.audit().errors]


def check_reading(tool, folder):
    failures = []
    for name, units, build in FIXTURES:
        doc = ezdxf.new("R2000")
        doc.header["$INSUNITS"] = units
        msp = doc.modelspace()
        build(doc, msp)
        file = os.path.join(folder, name)
        doc.saveas(file)
        result = run(tool, "read", file)
        if result.returncode != 0:
            failures.append(f"{name}: cad-dxf read failed: {result.stderr.strip()}")
            continue
        ours = our_polylines(json.loads(result.stdout))
        theirs = reference_polylines(msp, UNITS[units])
        step = 0.25 * UNITS[units]
        gap = max(hausdorff(ours, theirs, step), hausdorff(theirs, ours, step))
        # The allowance is in millimetres whatever the file's unit.
        if gap > TOLERANCE + SLACK:
            failures.append(f"{name}: {gap:.4f} mm from ezdxf's geometry")
        else:
            print(f"read {name}: within {gap:.5f} mm of ezdxf")
    return failures


# Texts ezdxf writes in older files' code pages; cad-dxf gives them in UTF-8.
# (ezdxf names no DOS page in a header; the reader's tests cover those.)
CODE_PAGES = [
    ("cp1251.dxf", "ANSI_1251", "cp1251", "\u0414\u043b\u0438\u043d\u0430 \u00b1"),
    ("cp1250.dxf", "ANSI_1250", "cp1250", "\u0158ez \u0160 \u0105"),
    ("cp1253.dxf", "ANSI_1253", "cp1253", "\u0394\u03c0"),
    ("cp1254.dxf", "ANSI_1254", "cp1254", "\u00c7ap \u015e\u0131"),
]


def check_code_pages(tool, folder):
    failures = []
    for name, page, codec, text in CODE_PAGES:
        doc = ezdxf.new("R12")
        # ezdxf names the page in the header from the encoding it writes.
        doc.encoding = codec
        doc.modelspace().add_text(text, dxfattribs={"insert": (1, 2), "layer": "0"})
        file = os.path.join(folder, name)
        doc.saveas(file)
        with open(file, "rb") as f:
            raw = f.read()
        if f"\n{page}\n".encode() not in raw.replace(b"\r\n", b"\n"):
            failures.append(f"{name}: ezdxf did not name {page} in the header")
        try:
            raw.decode("utf-8")
            failures.append(f"{name}: ezdxf wrote UTF-8, not {page}")
        except UnicodeDecodeError:
            pass
        result = run(tool, "read", file)
        if result.returncode != 0:
            failures.append(f"{name}: cad-dxf read failed: {result.stderr.strip()}")
            continue
        texts = [t.get("text") for t in json.loads(result.stdout)["texts"]]
        if texts != [text]:
            failures.append(f"{name}: cad-dxf reads {texts!r}, ezdxf wrote {text!r}")
        else:
            print(f"read {name}: {page} text as ezdxf wrote it")
    return failures


WRITTEN = {"entities": [
    {"type": "line", "layer": "PROFILO", "start": [0, 10], "end": [30, 10]},
    {"type": "line", "layer": "INTERNO", "start": [0, 4], "end": [30, 4]},
    {"type": "arc", "layer": "PROFILO", "center": [30, 15], "radius": 5, "start_angle": 270, "end_angle": 90},
    {"type": "circle", "layer": "PROFILO", "center": [50, 0], "radius": 2.5},
    {"type": "polyline", "layer": "PROFILO", "points": [[0, 0], [0, 10], [-5, 10]], "closed": True},
    {"type": "dimension", "kind": "linear", "points": [[0, 10], [30, 10], [15, 20]], "label": "\u00d830"},
    {"type": "dimension", "kind": "diameter", "points": [[5, 12.5], [5, 20]]},
    {"type": "dimension", "kind": "radius", "points": [[30, 15], [35, 15], [40, 15]]},
    {"type": "dimension", "kind": "angle", "points": [[0, 0], [10, 0], [0, 10], [5, 5]]},
]}


def check_writing(tool, folder):
    doc, out, failures = write_with_tool(tool, folder, "written", WRITTEN)
    if doc is None:
        return failures
    audited = len(failures)
    texts = [e.dxf.text for e in doc.modelspace().query("DIMENSION")]
    if "\u00d830" not in texts:
        failures.append(f"the label reads {texts!r} in ezdxf, not \u00d830")
    for dim in doc.modelspace().query("DIMENSION"):
        if dim.dxf.geometry not in doc.blocks:
            failures.append(f"a DIMENSION names the missing block {dim.dxf.geometry}")
    print(f"write: ezdxf reads {len(doc.modelspace())} entities, audit {audited} errors")

    return failures + librecad_prints(folder, out)


def librecad_prints(folder, dxf):
    pdf = os.path.splitext(dxf)[0] + ".pdf"
    name = os.path.basename(dxf)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=folder, HOME=folder)
    try:
        printed = subprocess.run(["librecad", "dxf2pdf", "-o", pdf, dxf], capture_output=True, text=True,
                                 timeout=90, env=env, cwd=folder)
        if printed.returncode != 0 or not os.path.exists(pdf) or os.path.getsize(pdf) == 0:
            return [f"librecad dxf2pdf did not print {name}: {printed.stderr.strip()[-400:]}"]
        print(f"write: librecad printed {name} as {os.path.getsize(pdf)} bytes of PDF")
    except subprocess.TimeoutExpired:
        return [f"librecad dxf2pdf did not finish {name} in 90 s"]
    return []


def pt(x, z):
    return {"x": x, "z": z}


# Every feature and symbol the writer draws, as CAD-CAM records; cad-dxf
# write hands a list of records to the writer as it is.
FEATURES = [
    {"type": "line", "pts": [pt(0, 20), pt(60, 20)]},
    {"type": "dim_diam", "pts": [pt(5, 20), pt(5, 32)]},
    {"type": "hole", "pts": [pt(0, 0)], "hole": {"d": 10, "depth": 20}},
    {"type": "hole", "pts": [pt(70, 0)], "hole": {"d": 10, "depth": 20, "through": True, "dir": -1}},
    {"type": "hole", "pts": [pt(40, 30)],
     "hole": {"plate": True, "drillD": 6.8, "designation": "M8", "nominal": 8, "depth": 12}},
    {"type": "rhole", "pts": [pt(30, 20), pt(35, 28)], "rhole": {"d": 6, "depth": 4, "count": 4, "angles": [0, 180]}},
    {"type": "rslot", "pts": [pt(45, 20), pt(55, 20), pt(50, 28)], "rslot": {"w": 6, "depth": 3}},
    {"type": "thread", "pts": [pt(0, 20), pt(15, 20)], "thread": {"pitch": 2.5, "cls": "6g"}},
    {"type": "text", "pts": [pt(0, 35)], "text": "NOTE \u00b1\nSECOND"},
    {"type": "balloon", "pts": [pt(20, 20), pt(25, 30)], "n": 1, "kind": "critical"},
    {"type": "balloon", "pts": [pt(22, 20), pt(28, 30)], "n": 2, "kind": "note"},
    {"type": "balloon", "pts": [pt(24, 20), pt(31, 30)], "n": 3},
    {"type": "gdt", "pts": [pt(60, 20), pt(62, 30)], "sym": "position", "dia": True, "val": 0.05, "datum": "A, B"},
    {"type": "rough", "pts": [pt(10, 20), pt(10, 24)], "kind": "removal", "ra": 1.6},
    {"type": "rough", "pts": [pt(50, 20), pt(50, 24)], "kind": "noremoval", "ra": 3.2},
    {"type": "datum", "pts": [pt(60, 10), pt(66, 10)], "letter": "B"},
    {"type": "section", "pts": [pt(30, -25), pt(30, 25), pt(35, 0)], "letter": "C"},
]

# What ezdxf finds on each layer, counted by hand from the drawing rules.
FEATURE_COUNTS = {
    # Profile line, thread root and its two ends.
    ("LINE", "PROFILO"): 4,
    ("CIRCLE", "PROFILO"): 1,
    # Blind hole 2, through hole 1, radial hole 2 sides x 4, slot 3.
    ("LINE", "INTERNO"): 14,
    # Axis and cutting line.
    ("LINE", "ASSE"): 2,
    # Diameter 1; balloons 1+4, 1+3, 1; frame 1+5+2; datum 4+4; section 2.
    ("LINE", "QUOTE"): 29,
    ("CIRCLE", "QUOTE"): 1,
    ("ARC", "QUOTE"): 1,
    # Diameter, plate hole, radial hole, slot, thread, 2 lines, 3 balloons,
    # 4 cells, datum, 2 section letters.
    ("TEXT", "QUOTE"): 17,
    ("DIMENSION", "QUOTE"): 1,
    # Removal: leader, two legs and the bar, the closing stroke; no removal:
    # leader, two legs and the bar (and a circle).
    ("LINE", "RUGOSITA"): 9,
    ("CIRCLE", "RUGOSITA"): 1,
    ("TEXT", "RUGOSITA"): 2,
}


def check_features(tool, folder):
    doc, out, failures = write_with_tool(tool, folder, "features", FEATURES)
    if doc is None:
        return failures
    audited = len(failures)
    counts = {}
    for e in doc.modelspace():
        key = (e.dxftype(), e.dxf.layer)
        counts[key] = counts.get(key, 0) + 1
    if counts != FEATURE_COUNTS:
        failures.append(f"ezdxf finds {sorted(counts.items())} in features.dxf")
    texts = [e.dxf.text for e in doc.modelspace().query("TEXT")]
    for want in ["M8 DEPTH 12", "%%c6 DEPTH 4 x4", "SLOT 6x10 DEPTH 3", "M40-6g", "NOTE \u00b1", "POS",
                 "%%c0.05", "1.6", "C"]:
        if want not in texts:
            failures.append(f"ezdxf reads no text {want!r} in features.dxf: {texts!r}")
    print(f"features: ezdxf reads {len(doc.modelspace())} entities, audit {audited} errors")
    return failures + librecad_prints(folder, out)


def near(a, b, tol=1e-6):
    a, b = list(a)[0:2], list(b)[0:2]
    return all(abs(x - y) <= tol for x, y in zip(a, b)) and len(a) == len(b)


# Dimensions exploded into lines and texts on an annotation layer, with the
# dimensions `cad-dxf read` rebuilds from them (worked by hand).
EXPLODED_DIMENSIONS = [
    {"kind": "diameter", "points": [[0, -20], [0, 0]]},
    {"kind": "radius", "points": [[50, 0], [54, 0], [64, 0]]},
    {"kind": "linear", "points": [[100, 0], [130, 0], [115, 10]], "label": "30 h7"},
]


def exploded_fixture(msp):
    msp.add_arc((50, 0), 4, -90, 90)
    quote = {"layer": "QUOTE"}
    msp.add_line((0, 0), (0, -20), dxfattribs=quote)
    msp.add_text("%%c20", dxfattribs={**quote, "insert": (0.5, 1)})
    msp.add_line((64, 0), (54, 0), dxfattribs=quote)
    msp.add_text("R4", dxfattribs={**quote, "insert": (65, 0.5)})
    msp.add_line((100, 10), (130, 10), dxfattribs=quote)
    msp.add_line((100, 10), (100, 0), dxfattribs=quote)
    msp.add_line((130, 10), (130, 0), dxfattribs=quote)
    msp.add_text("30 h7", dxfattribs={**quote, "insert": (115, 11)})


def our_dimensions(report):
    return [e for e in report["entities"] if e["type"] == "dimension"]


def check_dimensions(tool, folder):
    failures = []
    # Exploded: ezdxf sees the lines and texts, and no DIMENSION, in the file.
    doc = ezdxf.new("R2000")
    doc.header["$INSUNITS"] = 4
    exploded_fixture(doc.modelspace())
    file = os.path.join(folder, "exploded_dims.dxf")
    doc.saveas(file)
    held = ezdxf.readfile(file).modelspace()
    if (len(held.query("LINE[layer=='QUOTE']")), len(held.query("TEXT[layer=='QUOTE']")),
            len(held.query("DIMENSION"))) != (5, 3, 0):
        failures.append("exploded_dims.dxf does not hold 5 lines and 3 texts on QUOTE and no DIMENSION")
    result = run(tool, "read", file)
    if result.returncode != 0:
        return failures + [f"exploded_dims.dxf: cad-dxf read failed: {result.stderr.strip()}"]
    report = json.loads(result.stdout)
    rebuilt = our_dimensions(report)
    if len(rebuilt) != len(EXPLODED_DIMENSIONS):
        failures.append(f"exploded_dims.dxf: rebuilt {rebuilt!r}")
    for got, want in zip(rebuilt, EXPLODED_DIMENSIONS):
        if got["kind"] != want["kind"] or got.get("label") != want.get("label") or not all(
                near(p, q) for p, q in zip(got["points"], want["points"])) or len(got["points"]) != len(
                want["points"]):
            failures.append(f"exploded_dims.dxf: {got!r}, expected {want!r}")
    print(f"read exploded_dims.dxf: {len(rebuilt)} dimensions rebuilt")

    # Written back, ezdxf finds them as DIMENSION entities at the same points.
    written, _, written_failures = write_with_tool(tool, folder, "rebuilt", report)
    failures += written_failures
    if written is None:
        return failures
    dims = list(written.modelspace().query("DIMENSION"))
    linear = [d for d in dims if d.dimtype & 7 in (0, 1)]
    if len(dims) != 3 or len(linear) != 1:
        failures.append(f"rebuilt.dxf holds {len(dims)} DIMENSION entities, {len(linear)} linear")
    else:
        d = linear[0]
        if not (near(d.dxf.defpoint2, (100, 0)) and near(d.dxf.defpoint3, (130, 0))
                and d.dxf.text == "30 h7"):
            failures.append(f"rebuilt.dxf: ezdxf reads the linear as {d.dxf.defpoint2}, {d.dxf.defpoint3}, "
                            f"{d.dxf.text!r}")

    # Real DIMENSION entities ezdxf writes read at ezdxf's own definition points.
    doc = ezdxf.new("R2000")
    doc.header["$INSUNITS"] = 4
    msp = doc.modelspace()
    msp.add_linear_dim(base=(15, 20), p1=(0, 0), p2=(30, 0), text="<> H7").render()
    msp.add_diameter_dim(center=(60, 0), radius=10, angle=45).render()
    msp.add_radius_dim(center=(90, 0), radius=5, angle=30).render()
    file = os.path.join(folder, "ezdxf_dims.dxf")
    doc.saveas(file)
    result = run(tool, "read", file)
    if result.returncode != 0:
        return failures + [f"ezdxf_dims.dxf: cad-dxf read failed: {result.stderr.strip()}"]
    ours = our_dimensions(json.loads(result.stdout))
    theirs = list(ezdxf.readfile(file).modelspace().query("DIMENSION"))
    kinds = [d["kind"] for d in ours]
    if kinds != ["linear", "diameter", "radius"]:
        failures.append(f"ezdxf_dims.dxf: dimensions {kinds!r}, expected linear, diameter, radius")
    else:
        lin, dia, rad = ours
        if not (near(lin["points"][0], theirs[0].dxf.defpoint2) and near(lin["points"][1], theirs[0].dxf.defpoint3)):
            failures.append(f"ezdxf_dims.dxf: linear at {lin['points']!r}")
        if lin.get("tol") != {"cls": "H7"}:
            failures.append(f"ezdxf_dims.dxf: linear tolerance {lin.get('tol')!r}")
        if not near(dia["points"][0], theirs[1].dxf.defpoint4):
            failures.append(f"ezdxf_dims.dxf: diameter at {dia['points']!r}")
        if not (near(rad["points"][0], theirs[2].dxf.defpoint) and near(rad["points"][1], theirs[2].dxf.defpoint4)):
            failures.append(f"ezdxf_dims.dxf: radius at {rad['points']!r}")
    print(f"read ezdxf_dims.dxf: {len(ours)} dimensions at ezdxf's definition points")
    return failures


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        failures = (check_reading(tool, folder) + check_code_pages(tool, folder) + check_writing(tool, folder)
                    + check_features(tool, folder)
                    + check_dimensions(tool, folder))
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
