// Plane geometry of the CAD-CAM sketch: the entity records' shapes, their
// intersections, snapping, the editing tools, closed outlines and the
// machining paths cut from them. Pure functions on plain records: no page,
// no drawing, so the browser tests drive it directly.
//
// Points are {x, z} in mm. Angles are radians from +x toward +z; a positive
// sweep turns counter-clockwise seen with +x to the right and +z up, which
// is the plane's view from +Y on a plate (X to the right, Y up), so G03 is
// a positive sweep and G02 a negative one.

export const EPS = 1e-6;  // two points closer than this are the same point
export const ARC_TOLERANCE = 0.005;  // chord error of arcs cut into lines, mm
export const UNITS_PER_MM = 10000;  // the polygon engine's whole-number grid

const TAU = Math.PI * 2;

export const pt = (x, z) => ({x, z});
export const dist = (a, b) => Math.hypot(a.x - b.x, a.z - b.z);
const sub = (a, b) => pt(a.x - b.x, a.z - b.z);
const add = (a, b) => pt(a.x + b.x, a.z + b.z);
const mul = (a, k) => pt(a.x * k, a.z * k);
const dot = (a, b) => a.x * b.x + a.z * b.z;
const cross = (a, b) => a.x * b.z - a.z * b.x;
const norm = (a) => { const l = Math.hypot(a.x, a.z); return l < EPS ? pt(0, 0) : pt(a.x / l, a.z / l); };
const polar = (c, r, a) => pt(c.x + r * Math.cos(a), c.z + r * Math.sin(a));
const angleOf = (c, p) => Math.atan2(p.z - c.z, p.x - c.x);
const wrap = (a) => { a %= TAU; return a < 0 ? a + TAU : a; };
const copyPt = (p) => pt(+p.x, +p.z);
const finitePt = (p) => p && Number.isFinite(+p.x) && Number.isFinite(+p.z);

// The circle through three points; null when they lie on one line.
export function circleThrough(a, b, c) {
  const d = 2 * (a.x * (b.z - c.z) + b.x * (c.z - a.z) + c.x * (a.z - b.z));
  if (Math.abs(d) < 1e-12) return null;
  const a2 = a.x * a.x + a.z * a.z, b2 = b.x * b.x + b.z * b.z, c2 = c.x * c.x + c.z * c.z;
  const centre = pt((a2 * (b.z - c.z) + b2 * (c.z - a.z) + c2 * (a.z - b.z)) / d,
                    (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d);
  return {c: centre, r: dist(centre, a)};
}

// An arc record's circle, start angle and signed sweep: it starts at pts[0],
// passes pts[1] and ends at pts[2].
export function arcOf(p0, pm, p2) {
  const circle = circleThrough(p0, pm, p2);
  if (!circle) return null;
  const a0 = angleOf(circle.c, p0), am = angleOf(circle.c, pm), a2 = angleOf(circle.c, p2);
  const ccw = cross(sub(pm, p0), sub(p2, pm)) > 0;
  const sweep = ccw ? wrap(a2 - a0) || TAU : -(wrap(a0 - a2) || TAU);
  void am;
  return {c: circle.c, r: circle.r, a0, sweep};
}

// The arc record of a circle, start angle and signed sweep.
export function arcRecord(c, r, a0, sweep, extra = {}) {
  return {...extra, type: 'arc', pts: [polar(c, r, a0), polar(c, r, a0 + sweep / 2), polar(c, r, a0 + sweep)]};
}

// The shapes a record is drawn with: segments, arcs and whole circles.
export function primitives(e) {
  const p = (e && Array.isArray(e.pts) ? e.pts : []).filter(finitePt).map(copyPt);
  switch (e && e.type) {
    case 'line': case 'obline':
      return p.length >= 2 && dist(p[0], p[1]) > EPS ? [{kind: 'seg', a: p[0], b: p[1]}] : [];
    case 'arc': {
      if (p.length < 3) return [];
      const a = arcOf(p[0], p[1], p[2]);
      return a ? [{kind: 'arc', ...a}] : [{kind: 'seg', a: p[0], b: p[2]}];
    }
    case 'circle':
      return p.length >= 2 && dist(p[0], p[1]) > EPS ? [{kind: 'circle', c: p[0], r: dist(p[0], p[1])}] : [];
    default:
      return [];
  }
}

// Where a primitive is at parameter t (0 start, 1 end; a circle from angle 0).
function at(q, t) {
  if (q.kind === 'seg') return add(q.a, mul(sub(q.b, q.a), t));
  if (q.kind === 'arc') return polar(q.c, q.r, q.a0 + q.sweep * t);
  return polar(q.c, q.r, TAU * t);
}

// The parameter of a point lying on (or near) a primitive.
function paramOf(q, p) {
  if (q.kind === 'seg') {
    const d = sub(q.b, q.a);
    return dot(sub(p, q.a), d) / dot(d, d);
  }
  const a = angleOf(q.c, p);
  if (q.kind === 'circle') return wrap(a) / TAU;
  const rel = q.sweep > 0 ? wrap(a - q.a0) : wrap(q.a0 - a);
  const span = Math.abs(q.sweep);
  // A point past the end and one before the start lie on the same gap:
  // give it the nearer end's side.
  if (rel > span + EPS) return rel - span < TAU - rel ? rel / span : -(TAU - rel) / span;
  return rel / span;
}

const onPrim = (q, t) => q.kind === 'circle' || (t >= -1e-9 && t <= 1 + 1e-9);

// Points shared by two full carriers (lines unbounded, arcs as circles).
function carrierHits(p, q) {
  const circle = (s) => s.kind !== 'seg';
  if (!circle(p) && !circle(q)) {
    const d1 = sub(p.b, p.a), d2 = sub(q.b, q.a), den = cross(d1, d2);
    if (Math.abs(den) < 1e-12) return [];
    const t = cross(sub(q.a, p.a), d2) / den;
    return [add(p.a, mul(d1, t))];
  }
  if (!circle(p)) return lineCircle(p, q);
  if (!circle(q)) return lineCircle(q, p);
  const d = dist(p.c, q.c);
  if (d < EPS || d > p.r + q.r + EPS || d < Math.abs(p.r - q.r) - EPS) return [];
  const a = (p.r * p.r - q.r * q.r + d * d) / (2 * d);
  const h = Math.sqrt(Math.max(0, p.r * p.r - a * a));
  const u = norm(sub(q.c, p.c)), m = add(p.c, mul(u, a)), n = pt(-u.z, u.x);
  return h < EPS ? [m] : [add(m, mul(n, h)), sub(m, mul(n, h))];
}

function lineCircle(s, c) {
  const d = norm(sub(s.b, s.a)), f = sub(s.a, c.c);
  const b = dot(f, d), disc = b * b - (dot(f, f) - c.r * c.r);
  if (disc < -EPS) return [];
  const h = Math.sqrt(Math.max(0, disc));
  return h < EPS ? [add(s.a, mul(d, -b))] : [add(s.a, mul(d, -b - h)), add(s.a, mul(d, -b + h))];
}

// The points where two primitives cross, each on both.
export function primitiveHits(p, q) {
  return carrierHits(p, q).filter((h) => onPrim(p, paramOf(p, h)) && onPrim(q, paramOf(q, h)));
}

// The points where two records cross.
export function intersections(e1, e2) {
  const out = [];
  for (const p of primitives(e1))
    for (const q of primitives(e2))
      for (const h of primitiveHits(p, q))
        if (!out.some((o) => dist(o, h) < EPS)) out.push(h);
  return out;
}

// The points a cursor snaps to, best first: ends, midpoints, centres,
// intersections, then the grid. `tol` is the capture distance in mm.
export function snapPoint(cursor, entities, {tol = 1, grid = 0, kinds = null} = {}) {
  const wanted = (k) => !kinds || kinds.includes(k);
  const candidates = [];
  const prims = [];
  for (const e of entities) {
    if (e.hidden) continue;
    for (const q of primitives(e)) {
      // Only shapes whose box reaches the cursor can give it a point.
      if (!nearBox(q, cursor, tol)) continue;
      prims.push(q);
      if (q.kind === 'seg') {
        candidates.push(['end', q.a], ['end', q.b], ['mid', at(q, 0.5)]);
      } else if (q.kind === 'arc') {
        candidates.push(['end', at(q, 0)], ['end', at(q, 1)], ['mid', at(q, 0.5)], ['centre', q.c]);
      } else {
        candidates.push(['centre', q.c]);
        for (let k = 0; k < 4; ++k) candidates.push(['quadrant', polar(q.c, q.r, k * Math.PI / 2)]);
      }
    }
  }
  const order = ['end', 'mid', 'centre', 'quadrant'];
  for (const kind of order) {
    if (!wanted(kind)) continue;
    let best = null;
    for (const [k, p] of candidates)
      if (k === kind && dist(p, cursor) <= tol && (!best || dist(p, cursor) < dist(best, cursor))) best = p;
    if (best) return {pt: best, kind};
  }
  if (wanted('intersection')) {
    let best = null;
    for (let i = 0; i < prims.length; ++i)
      for (let j = i + 1; j < prims.length; ++j)
        for (const h of primitiveHits(prims[i], prims[j]))
          if (dist(h, cursor) <= tol && (!best || dist(h, cursor) < dist(best, cursor))) best = h;
    if (best) return {pt: best, kind: 'intersection'};
  }
  if (grid > 0 && wanted('grid'))
    return {pt: pt(Math.round(cursor.x / grid) * grid, Math.round(cursor.z / grid) * grid), kind: 'grid'};
  return {pt: copyPt(cursor), kind: null};
}

// Whether a primitive's box (its whole circle for arcs, which holds the
// centre too) lies within tol of a point.
function nearBox(q, p, tol) {
  if (q.kind === 'seg')
    return p.x >= Math.min(q.a.x, q.b.x) - tol && p.x <= Math.max(q.a.x, q.b.x) + tol
           && p.z >= Math.min(q.a.z, q.b.z) - tol && p.z <= Math.max(q.a.z, q.b.z) + tol;
  return Math.abs(p.x - q.c.x) <= q.r + tol && Math.abs(p.z - q.c.z) <= q.r + tol;
}

// The distance from a point to a record's shape.
export function distanceTo(e, p) {
  let best = Infinity;
  for (const q of primitives(e)) {
    let t = paramOf(q, p);
    if (q.kind !== 'circle') t = Math.min(1, Math.max(0, t));
    if (q.kind === 'seg') best = Math.min(best, dist(at(q, t), p));
    else best = Math.min(best, q.kind === 'circle' || (t > 0 && t < 1) ? Math.abs(dist(q.c, p) - q.r)
                                                                        : dist(at(q, t), p));
  }
  return best;
}

const keep = (e) => {
  const {pts, id, sel, ...rest} = e;
  void pts; void id; void sel;
  return rest;
};

function pieceOf(e, q, t0, t1) {
  if (q.kind === 'seg') return {...keep(e), type: e.type, pts: [at(q, t0), at(q, t1)]};
  if (q.kind === 'arc') return arcRecord(q.c, q.r, q.a0 + q.sweep * t0, q.sweep * (t1 - t0), keep(e));
  return arcRecord(q.c, q.r, TAU * t0, TAU * (t1 - t0), keep(e));
}

// Trimming: the piece of `e` between the cuts around `click` goes; what is
// left comes back as new records (none when the whole record goes). The
// cuts are where the other records cross it.
export function trim(e, click, others) {
  const q = primitives(e)[0];
  if (!q) return null;
  const cuts = [];
  for (const o of others)
    for (const r of primitives(o))
      for (const h of primitiveHits(q, r)) {
        const t = paramOf(q, h);
        if ((q.kind === 'circle' || (t > EPS && t < 1 - EPS)) && !cuts.some((c) => Math.abs(c - t) < 1e-9))
          cuts.push(q.kind === 'circle' ? wrap(t * TAU) / TAU : t);
      }
  cuts.sort((a, b) => a - b);
  const tc = paramOf(q, click);
  if (q.kind === 'circle') {
    if (cuts.length < 2) return [];
    const n = cuts.length;
    let i = cuts.findIndex((c) => c > tc);
    if (i < 0) i = 0;
    const from = cuts[i], to = cuts[(i - 1 + n) % n];  // the gap holding the click goes
    const span = to > from ? to - from : to + 1 - from;
    return [pieceOf(e, q, from, from + span)];
  }
  // The piece between the cuts on either side of the click goes; what lies
  // beyond them stays whole.
  const t = Math.min(1, Math.max(0, tc));
  const lo = cuts.filter((c) => c < t).pop() ?? 0;
  const hi = cuts.find((c) => c >= t) ?? 1;
  const out = [];
  if (lo > EPS) out.push(pieceOf(e, q, 0, lo));
  if (hi < 1 - EPS) out.push(pieceOf(e, q, hi, 1));
  return out;
}

// Extending a line: the end nearer the click goes on along the line to the
// nearest record it meets; null when it meets none.
export function extend(e, click, others) {
  const q = primitives(e)[0];
  if (!q || q.kind !== 'seg') return null;
  const fromEnd = dist(click, q.b) <= dist(click, q.a);
  let best = null;
  for (const o of others)
    for (const r of primitives(o))
      for (const h of carrierHits(q, r)) {
        if (!onPrim(r, paramOf(r, h))) continue;
        const t = paramOf(q, h);
        const gain = fromEnd ? t - 1 : -t;
        if (gain > EPS && (best === null || gain < best.gain)) best = {gain, h};
      }
  if (!best) return null;
  const pts = fromEnd ? [q.a, best.h] : [best.h, q.b];
  return {...keep(e), type: e.type, pts};
}

// A copy of a record `d` mm away on the side of `side`.
export function offset(e, d, side) {
  const q = primitives(e)[0];
  if (!q || !(d > 0)) return null;
  if (q.kind === 'seg') {
    const u = norm(sub(q.b, q.a)), n = pt(-u.z, u.x);
    const k = dot(sub(side, q.a), n) >= 0 ? d : -d;
    return {...keep(e), type: e.type, pts: [add(q.a, mul(n, k)), add(q.b, mul(n, k))]};
  }
  const r = dist(side, q.c) >= q.r ? q.r + d : q.r - d;
  if (r < EPS) return null;
  if (q.kind === 'circle') return {...keep(e), type: 'circle', pts: [q.c, pt(q.c.x + r, q.c.z)]};
  return arcRecord(q.c, r, q.a0, q.sweep, keep(e));
}

// The corner of two lines: their meeting point and, from it, the unit
// directions toward each line's far end.
function corner(l1, l2) {
  const p = primitives(l1)[0], q = primitives(l2)[0];
  if (!p || !q || p.kind !== 'seg' || q.kind !== 'seg') return null;
  const v = carrierHits(p, q)[0];
  if (!v) return null;
  const far1 = dist(p.a, v) > dist(p.b, v) ? p.a : p.b;
  const far2 = dist(q.a, v) > dist(q.b, v) ? q.a : q.b;
  return {v, far1, far2, u1: norm(sub(far1, v)), u2: norm(sub(far2, v))};
}

// Rounding the corner of two lines with radius r: the two lines cut back to
// the tangent points and the arc between them; null when they are parallel
// or too short.
export function fillet(l1, l2, r) {
  const k = corner(l1, l2);
  if (!k || !(r > 0)) return null;
  const theta = Math.acos(Math.max(-1, Math.min(1, dot(k.u1, k.u2))));
  if (theta < 1e-9 || Math.PI - theta < 1e-9) return null;
  const t = r / Math.tan(theta / 2);
  if (t > dist(k.v, k.far1) + EPS || t > dist(k.v, k.far2) + EPS) return null;
  const t1 = add(k.v, mul(k.u1, t)), t2 = add(k.v, mul(k.u2, t));
  const c = add(k.v, mul(norm(add(k.u1, k.u2)), r / Math.sin(theta / 2)));
  const mid = add(c, mul(norm(sub(k.v, c)), r));
  return {
    first: {...keep(l1), type: l1.type, pts: [k.far1, t1]},
    second: {...keep(l2), type: l2.type, pts: [t2, k.far2]},
    arc: {...keep(l1), type: 'arc', pts: [t1, mid, t2]},
  };
}

// Bevelling the corner of two lines: d1 along the first, d2 along the second.
export function chamfer(l1, l2, d1, d2 = d1) {
  const k = corner(l1, l2);
  if (!k || !(d1 > 0) || !(d2 > 0) || d1 > dist(k.v, k.far1) + EPS || d2 > dist(k.v, k.far2) + EPS) return null;
  const t1 = add(k.v, mul(k.u1, d1)), t2 = add(k.v, mul(k.u2, d2));
  return {
    first: {...keep(l1), type: l1.type, pts: [k.far1, t1]},
    second: {...keep(l2), type: l2.type, pts: [t2, k.far2]},
    line: {...keep(l1), type: 'line', pts: [t1, t2]},
  };
}

// The records the drawing tools make.
export const shapes = {
  line: (a, b) => ({type: 'line', pts: [copyPt(a), copyPt(b)]}),
  circle: (c, r) => ({type: 'circle', pts: [copyPt(c), pt(c.x + r, c.z)]}),
  arc3: (a, m, b) => ({type: 'arc', pts: [copyPt(a), copyPt(m), copyPt(b)]}),
  rectangle(a, b) {
    const c = [pt(a.x, a.z), pt(b.x, a.z), pt(b.x, b.z), pt(a.x, b.z)];
    return c.map((p, i) => shapes.line(p, c[(i + 1) % 4]));
  },
  polyline(points, closed = false) {
    const out = [];
    for (let i = 0; i + 1 < points.length; ++i) out.push(shapes.line(points[i], points[i + 1]));
    if (closed && points.length > 2) out.push(shapes.line(points[points.length - 1], points[0]));
    return out;
  },
  // A slot from centre a to centre b, `width` wide: two sides and two half circles.
  slot(a, b, width) {
    const r = width / 2, u = norm(sub(b, a));
    if (!(r > 0) || dist(a, b) < EPS) return [];
    const n = pt(-u.z, u.x), ang = Math.atan2(u.z, u.x);
    return [
      shapes.line(add(a, mul(n, -r)), add(b, mul(n, -r))),
      arcRecord(b, r, ang - Math.PI / 2, Math.PI),
      shapes.line(add(b, mul(n, r)), add(a, mul(n, r))),
      arcRecord(a, r, ang + Math.PI / 2, Math.PI),
    ];
  },
};

// A primitive as points, arcs cut into chords within `tol` of the arc.
export function samplePrimitive(q, tol = ARC_TOLERANCE) {
  if (q.kind === 'seg') return [q.a, q.b];
  const span = q.kind === 'circle' ? TAU : Math.abs(q.sweep);
  const step = 2 * Math.acos(Math.max(-1, 1 - tol / q.r));
  const n = Math.max(q.kind === 'circle' ? 8 : 2, Math.ceil(span / (step || span)));
  const out = [];
  for (let i = 0; i <= n; ++i) out.push(at(q, i / n));
  return out;
}

// The closed outlines the records make: chains of lines and arcs whose ends
// meet, and whole circles. Each outline is its primitives in order, every
// one turned to run from the previous one's end. Open chains come back apart.
export function chains(entities, tol = 1e-3) {
  const prims = [];
  for (const e of entities) for (const q of primitives(e)) prims.push(q);
  const closed = [], open = [];
  const used = new Array(prims.length).fill(false);
  const start = (q) => at(q, 0), end = (q) => at(q, 1);
  const reversed = (q) => q.kind === 'seg' ? {kind: 'seg', a: q.b, b: q.a}
                                           : {...q, a0: q.a0 + q.sweep, sweep: -q.sweep};
  for (let i = 0; i < prims.length; ++i) {
    if (used[i]) continue;
    used[i] = true;
    if (prims[i].kind === 'circle') { closed.push([prims[i]]); continue; }
    const chain = [prims[i]];
    for (let grow = 0; grow < 2; ++grow) {
      for (let found = true; found;) {
        found = false;
        const tail = end(chain[chain.length - 1]);
        if (chain.length > 1 && dist(tail, start(chain[0])) < tol) break;
        for (let j = 0; j < prims.length; ++j) {
          if (used[j] || prims[j].kind === 'circle') continue;
          if (dist(start(prims[j]), tail) < tol) chain.push(prims[j]);
          else if (dist(end(prims[j]), tail) < tol) chain.push(reversed(prims[j]));
          else continue;
          used[j] = found = true;
          break;
        }
      }
      if (chain.length > 1 && dist(end(chain[chain.length - 1]), start(chain[0])) < tol) break;
      chain.splice(0, chain.length, ...chain.reverse().map(reversed));
      if (grow === 1) break;
    }
    const shut = dist(end(chain[chain.length - 1]), start(chain[0])) < tol
                 && (chain.length > 1 || chain[0].kind === 'arc');
    (shut ? closed : open).push(chain);
  }
  return {closed, open};
}

// A closed chain as one ring of points (the first not repeated at the end).
export function ringOf(chain, tol = ARC_TOLERANCE) {
  const out = [];
  for (const q of chain) {
    const s = samplePrimitive(q, tol);
    out.push(...s.slice(0, -1));
  }
  return out;
}

// The signed area of a ring: positive when it turns counter-clockwise.
export function ringArea(ring) {
  let a = 0;
  for (let i = 0; i < ring.length; ++i) a += cross(ring[i], ring[(i + 1) % ring.length]);
  return a / 2;
}

function clipper() {
  const lib = globalThis.ClipperLib;
  if (!lib) throw new Error('polygon engine missing');
  return lib;
}

const toPath = (ring) => ring.map((p) => ({X: Math.round(p.x * UNITS_PER_MM), Y: Math.round(p.z * UNITS_PER_MM)}));
const fromPath = (path) => path.map((p) => pt(p.X / UNITS_PER_MM, p.Y / UNITS_PER_MM));

// Even-odd normalised region: outlines counter-clockwise, islands clockwise.
function normalise(paths) {
  const L = clipper();
  const c = new L.Clipper();
  c.AddPaths(paths, L.PolyType.ptSubject, true);
  const out = new L.Paths();
  c.Execute(L.ClipType.ctUnion, out, L.PolyFillType.pftEvenOdd, L.PolyFillType.pftEvenOdd);
  return out;
}

function offsetPaths(paths, delta, tol) {
  const L = clipper();
  const o = new L.ClipperOffset(2.0, Math.max(tol * UNITS_PER_MM, 1.0));
  o.AddPaths(paths, L.JoinType.jtRound, L.EndType.etClosedPolygon);
  const out = new L.Paths();
  o.Execute(out, delta * UNITS_PER_MM);
  return out;
}

// A region (rings, islands inside outlines) grown by delta mm, or shrunk
// when delta is negative; corners rounded with chords within tol.
export function offsetRegion(rings, delta, tol = ARC_TOLERANCE) {
  return offsetPaths(normalise(rings.map(toPath)), delta, tol).map(fromPath);
}

// The rings a cutter of radius toolR follows to clear a region: the first
// toolR in from every edge, each next `stepover` further in, each one from
// the outline itself so the corners' chord error does not gather.
export function pocketRings(rings, toolR, stepover, tol = ARC_TOLERANCE, maxRings = 10000) {
  if (!(toolR > 0) || !(stepover > 0)) return null;
  const base = normalise(rings.map(toPath));
  const out = [];
  for (let k = 0; k < maxRings; ++k) {
    const ring = offsetPaths(base, -(toolR + k * stepover), tol);
    if (!ring.length) break;
    out.push(ring.map(fromPath));
  }
  return out;
}

// The numbers of the programs: up to three decimals (halves away from
// zero), no trailing zeros, never "-0".
export function fmt(v) {
  const r = Math.sign(v) * Math.round(Math.abs(v) * 1000) / 1000;
  if (Object.is(r, -0) || Math.abs(r) < 5e-4) return '0';
  return String(Number(r.toFixed(3)));
}

// The passes down to `depth`, none deeper than `step`: their depths.
export function depthPasses(depth, step) {
  if (!(depth > 0)) return [];
  if (!(step > 0) || step >= depth) return [depth];
  const n = Math.ceil(depth / step - 1e-9);
  const out = [];
  for (let i = 1; i <= n; ++i) out.push(Math.min(depth, (depth * i) / n));
  return out;
}

// One operation's moves as ISO lines. `op`: type ("contour", "pocket",
// "drill", "engrave"), depth, tool {dia}, feed, plunge, stepdown, stepover
// (fraction of the diameter), side ("outside"/"inside"/"on"), safeZ; the
// records of its layer.
export function operationMoves(op, entities) {
  const dia = +(op.tool && op.tool.dia) || 6;
  const r = dia / 2;
  const safe = Number.isFinite(+op.safeZ) ? +op.safeZ : 5;
  const feed = +op.feed || 300, plunge = +op.plunge || 100;
  const depth = +op.depth || 0;
  const passes = depthPasses(depth, +op.stepdown || depth);
  const lines = [];
  const cut = (points, z) => {
    lines.push(`G0 X${fmt(points[0].x)} Y${fmt(points[0].z)}`);
    lines.push(`G1 Z${fmt(-z)} F${fmt(plunge)}`);
    let f = ` F${fmt(feed)}`;
    for (const p of points.slice(1).concat([points[0]])) {
      lines.push(`G1 X${fmt(p.x)} Y${fmt(p.z)}${f}`);
      f = '';
    }
    lines.push(`G0 Z${fmt(safe)}`);
  };
  const {closed, open} = chains(entities);
  const rings = closed.map((c) => ringOf(c));
  if (op.type === 'drill') {
    const centres = entities.filter((e) => e.type === 'circle' || e.type === 'hole')
                            .map((e) => e.pts && e.pts[0]).filter(finitePt);
    if (!centres.length) return lines;
    const peck = +op.peck > 0;
    lines.push(`${peck ? 'G83' : 'G81'} X${fmt(centres[0].x)} Y${fmt(centres[0].z)} Z${fmt(-depth)} R${fmt(safe >= 2 ? 2 : safe)}`
               + (peck ? ` Q${fmt(+op.peck)}` : '') + ` F${fmt(plunge)}`);
    for (const c of centres.slice(1)) lines.push(`X${fmt(c.x)} Y${fmt(c.z)}`);
    lines.push('G80');
    lines.push(`G0 Z${fmt(safe)}`);
    return lines;
  }
  if (op.type === 'pocket') {
    // Each level is cleared from the middle out, then the next level down.
    const all = pocketRings(rings, r, Math.max(0.05, +op.stepover || 0.5) * dia) || [];
    for (const z of passes)
      for (let k = all.length - 1; k >= 0; --k)
        for (const path of all[k]) cut(path, z);
    return lines;
  }
  if (op.type === 'contour') {
    const side = op.side || 'outside';
    const delta = side === 'on' ? 0 : side === 'inside' ? -r : r;
    const region = delta === 0 ? rings : offsetRegion(rings, delta);
    for (const z of passes) for (const path of region) cut(path, z);
    for (const chain of open) engraveChain(chain, passes, lines, {safe, feed, plunge});
    return lines;
  }
  // engrave: the drawn shapes themselves, arcs as arcs
  for (const chain of closed.concat(open)) engraveChain(chain, passes, lines, {safe, feed, plunge});
  return lines;
}

function engraveChain(chain, passes, lines, {safe, feed, plunge}) {
  const s = at(chain[0], 0);
  for (const z of passes) {
    lines.push(`G0 X${fmt(s.x)} Y${fmt(s.z)}`);
    lines.push(`G1 Z${fmt(-z)} F${fmt(plunge)}`);
    let f = ` F${fmt(feed)}`;
    for (const q of chain) {
      if (q.kind === 'seg') {
        lines.push(`G1 X${fmt(q.b.x)} Y${fmt(q.b.z)}${f}`);
      } else {
        const e = at(q, 1), b = at(q, 0);
        const ccw = q.kind === 'circle' || q.sweep > 0;
        const word = ccw ? 'G3' : 'G2';
        if (q.kind === 'circle') {
          lines.push(`${word} X${fmt(b.x)} Y${fmt(b.z)} I${fmt(q.c.x - b.x)} J${fmt(q.c.z - b.z)}${f}`);
        } else {
          lines.push(`${word} X${fmt(e.x)} Y${fmt(e.z)} I${fmt(q.c.x - b.x)} J${fmt(q.c.z - b.z)}${f}`);
        }
      }
      f = '';
    }
    lines.push(`G0 Z${fmt(safe)}`);
  }
}

// The whole ISO program of the operations not suppressed, each with its
// tool change; null when none makes a move.
export function gcodeProgram(ops, entitiesOf, {name = 'SKETCH', number = 1, safeZ = 5, rpm = 3000} = {}) {
  const body = [];
  let toolNo = 0;
  let lastTool = null;
  for (const op of ops) {
    if (op.suppressed) continue;
    const moves = operationMoves({safeZ, ...op}, entitiesOf(op.layer));
    if (!moves.length) continue;
    const key = JSON.stringify(op.tool || {});
    if (key !== lastTool) {
      toolNo = Number.isInteger(op.tool && op.tool.number) ? op.tool.number : toolNo + 1;
      if (lastTool !== null) body.push('M5');
      body.push(`(${String(op.label || op.type).replace(/[()]/g, '')})`);
      body.push(`T${toolNo} M6`);
      body.push(`S${Math.round(+op.rpm || rpm)} M3`);
      body.push(`G0 Z${fmt(safeZ)}`);
      lastTool = key;
    } else {
      body.push(`(${String(op.label || op.type).replace(/[()]/g, '')})`);
    }
    body.push(...moves);
  }
  if (!body.length) return null;
  const progName = String(name).replace(/[()%]/g, '').trim() || 'SKETCH';
  return ['%', `O${String(number).padStart(4, '0')} (${progName})`, 'G21 G17 G90 G40 G49 G80', ...body,
          'M5', 'G0 Z' + fmt(safeZ), 'M30', '%'].join('\n') + '\n';
}

// The lathe half-profile as the CAM reads it: the outer (and inner) profile
// chained from the end face at the larger x, segments with start, end and,
// for arcs, centre, radius and turning sense as seen on the sheet.
export function latheTrace(entities) {
  const {closed, open} = chains(entities.filter((e) => e.type === 'line' || e.type === 'arc'));
  const all = open.concat(closed);
  if (!all.length) return [];
  // the longest chain is the profile
  const length = (c) => c.reduce((s, q) => s + (q.kind === 'seg' ? dist(q.a, q.b) : Math.abs(q.sweep) * q.r), 0);
  let chain = all.reduce((b, c) => (length(c) > length(b) ? c : b));
  const head = at(chain[0], 0), tail = at(chain[chain.length - 1], 1);
  const flip = tail.x > head.x + EPS || (Math.abs(tail.x - head.x) <= EPS && Math.abs(tail.z) < Math.abs(head.z));
  if (flip)
    chain = chain.slice().reverse().map((q) => q.kind === 'seg' ? {kind: 'seg', a: q.b, b: q.a}
                                                               : {...q, a0: q.a0 + q.sweep, sweep: -q.sweep});
  const r6 = (v) => Math.round(v * 1e6) / 1e6;
  const P = (p) => ({x: r6(p.x), z: r6(p.z)});
  return chain.map((q) => q.kind === 'seg'
    ? {type: 'line', start: P(q.a), end: P(q.b)}
    : {type: 'arc', start: P(at(q, 0)), end: P(at(q, 1)), center: P(q.c), radius: r6(q.r), clockwise: q.sweep < 0});
}

// The export the lathe CAM reads: traces, threads, radial holes and slots,
// facings, the axial extent and the largest diameter.
export function latheExport(entities) {
  const geometry = entities.filter((e) => !e.opId);
  const outer = geometry.filter((e) => e.layer !== 'int');
  const inner = geometry.filter((e) => e.layer === 'int');
  const trace1 = latheTrace(outer), trace1Int = latheTrace(inner);
  let zMin = Infinity, zMax = -Infinity, maxR = 0;
  for (const s of trace1.concat(trace1Int))
    for (const p of [s.start, s.end]) {
      zMin = Math.min(zMin, p.x); zMax = Math.max(zMax, p.x); maxR = Math.max(maxR, Math.abs(p.z));
    }
  if (!Number.isFinite(zMin)) zMin = zMax = 0;
  const num = (v, d = 0) => (Number.isFinite(+v) ? +v : d);
  const threads = geometry.filter((e) => e.type === 'thread' && e.pts && e.pts.length >= 2).map((e) => {
    const t = e.thread || {};
    return {z1: e.pts[0].x, z2: e.pts[1].x, diameter: 2 * Math.abs(e.pts[0].z), pitch: num(t.pitch, 1.5),
            designation: String(t.designation || ''), internal: t.internal === true};
  });
  const radialHoles = geometry.filter((e) => e.type === 'rhole' && e.pts && e.pts.length >= 1).map((e) => {
    const h = e.rhole || {};
    return {angles: Array.isArray(h.angles) ? h.angles : [0], d: num(h.d), z: e.pts[0].x,
            surfDiameter: 2 * Math.abs(e.pts[0].z), through: h.through === true, depth: num(h.depth),
            pitch: num(h.pitch), designation: String(h.designation || '')};
  });
  const radialSlots = geometry.filter((e) => e.type === 'rslot' && e.pts && e.pts.length >= 2).map((e) => {
    const s = e.rslot || {};
    return {angles: Array.isArray(s.angles) ? s.angles : [0], z1: e.pts[0].x, z2: e.pts[1].x, w: num(s.w),
            surfDiameter: 2 * Math.abs(e.pts[0].z), depth: num(s.depth), kind: s.kind === 'across' ? 'across' : 'along',
            through: s.through === true};
  });
  const facings = geometry.filter((e) => e.type === 'facing' && e.pts && e.pts.length >= 1).map((e) => ({
    z: e.pts[0].x, startDiameter: num(e.startDiameter, 2 * maxR), stopDiameter: num(e.stopDiameter),
    stock: num(e.stock), pass: num(e.pass, 1)}));
  const bore = (x) => {
    let r = 0;
    for (const s of trace1Int) for (const p of [s.start, s.end]) if (Math.abs(p.x - x) < 1e-3) r = Math.max(r, Math.abs(p.z));
    return 2 * r;
  };
  return {trace1, trace2: [], trace1Int, trace2Int: [], threads, radialHoles, radialSlots, facings, zMin, zMax,
          maxDiameter: 2 * maxR, internal: {boreFront: bore(zMax), boreRear: bore(zMin)}};
}

// The lower half of a turned part: the profile mirrored about the axis.
export function mirrorAboutAxis(e) {
  return {...keep(e), type: e.type, mirror: true, pts: (e.pts || []).map((p) => pt(p.x, -p.z))};
}

// The bounding box of the records' shapes, exact for arcs (their ends and
// the quarter points they pass); null when there are none.
export function extents(entities) {
  const prims = [];
  for (const e of entities) prims.push(...primitives(e));
  return primitivesBox(prims);
}

// The same box of primitives, such as one outline of `chains`.
export function primitivesBox(prims) {
  let x0 = Infinity, x1 = -Infinity, z0 = Infinity, z1 = -Infinity;
  const grow = (p) => { x0 = Math.min(x0, p.x); x1 = Math.max(x1, p.x); z0 = Math.min(z0, p.z); z1 = Math.max(z1, p.z); };
  for (const q of prims) {
    if (q.kind === 'seg') { grow(q.a); grow(q.b); continue; }
    if (q.kind === 'arc') { grow(at(q, 0)); grow(at(q, 1)); }
    for (let k = 0; k < 4; ++k) {
      const p = polar(q.c, q.r, (k * Math.PI) / 2);
      const t = paramOf(q, p);
      if (q.kind === 'circle' || (t >= 0 && t <= 1)) grow(k % 2 ? pt(q.c.x, q.c.z + (k === 1 ? q.r : -q.r))
                                                             : pt(q.c.x + (k === 0 ? q.r : -q.r), q.c.z));
    }
  }
  return Number.isFinite(x0) ? {x0, x1, z0, z1} : null;
}
