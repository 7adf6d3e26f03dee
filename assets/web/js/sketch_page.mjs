// The CAD-CAM sketch page: the sheet, its drawing tools, layers, machining
// operations and exports, and the functions the application calls on the
// window. Geometry lives in sketch_geometry.mjs.
import * as G from './sketch_geometry.mjs';

const canvas = document.getElementById('sheet');
// A canvas drawn by the processor: under software GL, the accelerated one
// rasterised a drawing of 2,000 records at 7 frames a second, this one at 50.
const ctx = canvas.getContext('2d', {willReadFrequently: true});
const hintBox = document.getElementById('hint');
const coordBox = document.getElementById('coords');

// ---------------------------------------------------------------- state
const state = {
  mode: 'lathe',  // 'lathe': a turned part's half profile; 'mill': a plate sketch
  entities: [],
  nextId: 1,
  layers: [{name: 'L1', hidden: false, locked: false}],
  activeLayer: 'L1',
  ops: [],
  nextOp: 1,
  showToolpath: true,
  docName: '',
  plate: {thickness: 10, fromDrawing: false},
  sheet: {w: 297, h: 210},
  settings: {dimFontMm: 3.5, sheetScale: 'auto'},
  camTool: {tool: 'Fresa D6', dia: 6},
  tapping: null,
  tool: 'select',
  pending: [],
  cursor: null,
  snap: null,
  grid: 1,
  view: {cx: 0, cz: 0, scale: 2},
  undo: [],
  texts: {},
  theme: 'dark',  // 'dark' or 'light', as the application runs
};

const t = (key, fallback) => (typeof state.texts[key] === 'string' && state.texts[key]) || fallback;

const layerOf = (name) => state.layers.find((l) => l.name === name);
const visible = (e) => {
  if (state.mode !== 'mill') return true;
  const l = layerOf(e.layer);
  return !l || !l.hidden;
};
const editable = (e) => {
  if (state.mode !== 'mill') return true;
  const l = layerOf(e.layer);
  return !l || !l.locked;
};

function remember() {
  state.undo.push(JSON.stringify({entities: state.entities, ops: state.ops, layers: state.layers}));
  if (state.undo.length > 100) state.undo.shift();
}

function undo() {
  const last = state.undo.pop();
  if (!last) return;
  const s = JSON.parse(last);
  state.entities = s.entities; state.ops = s.ops; state.layers = s.layers;
  changed();
}

function addEntities(list) {
  for (const e of list) {
    const rec = {...e};
    if (!Number.isInteger(rec.id)) rec.id = state.nextId++;
    else state.nextId = Math.max(state.nextId, rec.id + 1);
    if (state.mode === 'mill' && typeof rec.layer !== 'string') rec.layer = state.activeLayer;
    state.entities.push(rec);
  }
}

// ---------------------------------------------------------------- messages
function callHandler(name, ...args) {
  const own = window[name];
  if (own && typeof own.postMessage === 'function') { own.postMessage(...args); return; }
  if (window.dorvilexHandlers) window.dorvilexHandlers.callHandler(name, ...args);
}

let reportQueued = false;
function report() {
  if (reportQueued) return;
  reportQueued = true;
  queueMicrotask(() => {
    reportQueued = false;
    const list = state.entities.map((e) => ({...e}));
    if (state.mode === 'mill') {
      list.push({ops: state.ops.map((o) => ({id: o.id, type: o.type, label: o.label, suppressed: !!o.suppressed,
                                              depth: o.depth, through: !!o.through, layer: o.layer}))});
      list.push({layers: state.layers.map((l) => ({name: l.name, hidden: l.hidden, locked: l.locked,
                                                   active: l.name === state.activeLayer,
                                                   count: state.entities.filter((e) => e.layer === l.name && !e.opId).length}))});
      list.push({plate: {thickness: state.plate.thickness, fromDrawing: state.plate.fromDrawing}});
      list.push({doc: {name: state.docName}});
    }
    callHandler('CadCamEntities', JSON.stringify(list));
  });
}

let pathRuns = null;  // the tool paths drawn, made again only when the drawing changes
function changed() {
  pathRuns = null;
  report();
  draw();
}

// ---------------------------------------------------------------- view
// The sheet's size in CSS pixels, read when it changes: a read in every
// frame would make the browser lay the page out again after each move.
let sheetSize = null;
function resize() {
  const r = canvas.getBoundingClientRect();
  const dpr = window.devicePixelRatio || 1;
  canvas.width = Math.max(1, Math.round(r.width * dpr));
  canvas.height = Math.max(1, Math.round(r.height * dpr));
  sheetSize = {w: canvas.clientWidth || 800, h: canvas.clientHeight || 600};
  draw();
}

const cssSize = () => sheetSize || {w: canvas.clientWidth || 800, h: canvas.clientHeight || 600};
function toScreen(p) {
  const {w, h} = cssSize();
  return {x: w / 2 + (p.x - state.view.cx) * state.view.scale, y: h / 2 - (p.z - state.view.cz) * state.view.scale};
}
function toSheet(sx, sy) {
  const {w, h} = cssSize();
  return G.pt(state.view.cx + (sx - w / 2) / state.view.scale, state.view.cz - (sy - h / 2) / state.view.scale);
}

function fitBox(box) {
  const {w, h} = cssSize();
  const bw = Math.max(1, box.x1 - box.x0), bh = Math.max(1, box.z1 - box.z0);
  state.view.scale = Math.min((w * 0.85) / bw, (h * 0.85) / bh);
  state.view.cx = (box.x0 + box.x1) / 2;
  state.view.cz = (box.z0 + box.z1) / 2;
}

function defaultBox() {
  const e = G.extents(state.entities.filter(visible));
  if (e) {
    const z0 = state.mode === 'lathe' ? Math.min(e.z0, -e.z1) : e.z0;
    return {x0: e.x0, x1: e.x1, z0, z1: e.z1};
  }
  if (state.mode === 'lathe') return {x0: -state.sheet.w / 2, x1: 10, z0: -state.sheet.h / 4, z1: state.sheet.h / 4};
  return {x0: 0, x1: state.sheet.w, z0: 0, z1: state.sheet.h};
}

// ---------------------------------------------------------------- drawing
const palette = {
  dark: {bg: '#0d1520', grid: '#16233a', axis: '#3b82f6', ink: '#e2e8f0', sel: '#f59e0b', dim: '#22d3ee',
         path: '#f43f5e', mirror: '#64748b', snap: '#facc15', pending: '#a3e635'},
  light: {bg: '#f8fafc', grid: '#e2e8f0', axis: '#2563eb', ink: '#0f172a', sel: '#d97706', dim: '#0e7490',
          path: '#e11d48', mirror: '#64748b', snap: '#ca8a04', pending: '#4d7c0f'},
  print: {bg: '#ffffff', grid: '#ffffff', axis: '#1d4ed8', ink: '#000000', sel: '#000000', dim: '#0f172a',
          path: '#dc2626', mirror: '#6b7280', snap: '#000000', pending: '#000000'},
};

// Strokes a primitive; `box`, when given, grows to hold its points on the sheet.
function strokePrimitive(c, q, map, tol = 0.02, box = null) {
  c.beginPath();
  const pts = G.samplePrimitive(q, tol);
  pts.forEach((p, i) => {
    const s = map(p);
    if (i) c.lineTo(s.x, s.y); else c.moveTo(s.x, s.y);
    if (box) {
      if (p.x < box.x0) box.x0 = p.x;
      if (p.x > box.x1) box.x1 = p.x;
      if (p.z < box.z0) box.z0 = p.z;
      if (p.z > box.z1) box.z1 = p.z;
    }
  });
  c.stroke();
}

function dimText(e) {
  const p = e.pts || [];
  let v = null;
  if (e.type === 'dim_linear' && p.length >= 2) v = G.fmt(G.dist(p[0], p[1]));
  if (e.type === 'dim_diam' && p.length >= 1) v = '\u2300' + G.fmt(2 * Math.abs(p[0].z));
  if (e.type === 'dim_radius' && p.length >= 2) v = 'R' + G.fmt(G.dist(p[0], p[1]));
  if (e.type === 'dim_angle' && p.length >= 3) {
    const a = Math.atan2(p[1].z - p[0].z, p[1].x - p[0].x), b = Math.atan2(p[2].z - p[0].z, p[2].x - p[0].x);
    let d = Math.abs(a - b) * 180 / Math.PI;
    if (d > 180) d = 360 - d;
    v = G.fmt(d) + '\u00b0';
  }
  if (v === null) return null;
  if (typeof e.label === 'string' && e.label) v = e.label;
  const tol = e.tol;
  if (tol && typeof tol === 'object') {
    if (typeof tol.cls === 'string' && tol.cls) v += ' ' + tol.cls;
    else if (Number.isFinite(tol.plus) && Number.isFinite(tol.minus))
      v += tol.plus === -tol.minus ? ' \u00b1' + G.fmt(tol.plus) : ` +${G.fmt(tol.plus)}/${G.fmt(tol.minus)}`;
  }
  return v;
}

function drawAnnotation(c, e, map, colours, pxPerMm, onScreen) {
  const p = (e.pts || []).filter((q) => q && Number.isFinite(q.x) && Number.isFinite(q.z));
  if (!p.length) return;
  c.save();
  c.strokeStyle = c.fillStyle = e.sel ? colours.sel : colours.dim;
  // Thin lines, as dimensions are drawn; set here, not left from the record before.
  c.lineWidth = 1;
  // On the sheet the text has its height in mm; on screen it stays readable at any zoom.
  const font = onScreen ? Math.min(22, Math.max(11, state.settings.dimFontMm * pxPerMm))
                        : Math.max(9, state.settings.dimFontMm * pxPerMm);
  c.font = `${font}px sans-serif`;
  const s = p.map(map);
  const line = (a, b) => { c.beginPath(); c.moveTo(a.x, a.y); c.lineTo(b.x, b.y); c.stroke(); };
  const text = dimText(e);
  if (e.type === 'dim_linear' && s.length >= 3) {
    line(s[0], s[2]); line(s[1], {x: s[1].x + s[2].x - s[0].x, y: s[2].y}); line(s[2], {x: s[1].x + s[2].x - s[0].x, y: s[2].y});
  } else if (s.length >= 2) {
    line(s[0], s[s.length - 1]);
  }
  const at = s[s.length - 1];
  let label = text;
  if (label === null) {
    if (e.type === 'text') label = String(e.text || '');
    else if (e.type === 'gdt') label = `${e.sym || ''} ${e.dia ? '\u2300' : ''}${e.val ?? ''} ${e.datum || ''}`.trim();
    else if (e.type === 'datum' || e.type === 'section') label = String(e.letter || 'A');
    else if (e.type === 'rough') label = 'Ra ' + String(e.ra ?? '');
    else if (e.type === 'balloon') label = String(e.n ?? '');
    else if (e.type === 'hole' && e.hole) label = '\u2300' + G.fmt(+e.hole.drillD || +e.hole.d || 0);
    else label = '';
  }
  if (label) {
    if (e.type === 'gdt') c.strokeRect(at.x - 2, at.y - font, c.measureText(label).width + 4, font + 4);
    c.fillText(label, at.x + 2, at.y - 2);
  }
  c.restore();
}

// Paints the sheet. `records`, when given, are the only records drawn (all
// visible ones otherwise); `boxes`, when given, receives each drawn record
// with the box of its strokes on the sheet (an endless one for texts).
function paint(c, w, h, view, colours, {grid = true, path = true, records = null, boxes = null} = {}) {
  // A drawing reads left to right in every language: "Ø20" stays Ø20 in Arabic.
  c.direction = 'ltr';
  const map = (p) => ({x: w / 2 + (p.x - view.cx) * view.scale, y: h / 2 - (p.z - view.cz) * view.scale});
  c.fillStyle = colours.bg;
  c.fillRect(0, 0, w, h);
  if (grid && view.scale * state.grid >= 6) {
    c.strokeStyle = colours.grid;
    c.lineWidth = 1;
    const step = state.grid * (view.scale * state.grid < 12 ? 10 : 1);
    const x0 = view.cx - w / 2 / view.scale, z1 = view.cz + h / 2 / view.scale;
    c.beginPath();
    // One line more past each edge, whose soft edge may reach the sheet's
    // last pixel, so that a sheet moved by the hand shows it too.
    for (let x = (Math.ceil(x0 / step) - 1) * step; x < x0 + w / view.scale + step; x += step) { const s = map(G.pt(x, 0)); c.moveTo(s.x, 0); c.lineTo(s.x, h); }
    for (let z = (Math.floor(z1 / step) + 1) * step; z > z1 - h / view.scale - step; z -= step) { const s = map(G.pt(0, z)); c.moveTo(0, s.y); c.lineTo(w, s.y); }
    c.stroke();
  }
  // the axis of a turned part, or the plate's origin
  c.strokeStyle = colours.axis;
  c.lineWidth = 1;
  const o = map(G.pt(0, 0));
  c.setLineDash(state.mode === 'lathe' ? [12, 4, 2, 4] : []);
  // The dashes keep their place on the part as the sheet moves.
  c.lineDashOffset = -o.x;
  c.beginPath();
  c.moveTo(0, o.y); c.lineTo(w, o.y);
  if (state.mode === 'mill') { c.moveTo(o.x, 0); c.lineTo(o.x, h); }
  c.stroke();
  c.setLineDash([]);
  c.lineDashOffset = 0;
  for (const e of records || state.entities) {
    if (!records && !visible(e)) continue;
    const prims = G.primitives(e);
    if (!prims.length) {
      drawAnnotation(c, e, map, colours, view.scale, colours !== palette.print);
      if (boxes) boxes.push({e, x0: -Infinity, z0: -Infinity, x1: Infinity, z1: Infinity});
      continue;
    }
    const box = boxes ? {e, x0: Infinity, z0: Infinity, x1: -Infinity, z1: -Infinity} : null;
    c.lineWidth = e.sel ? 2.5 : 1.6;
    c.strokeStyle = e.sel ? colours.sel : colours.ink;
    // Arcs in chords of half a pixel at this scale.
    const tol = Math.max(1e-3, 0.5 / view.scale);
    for (const q of prims) {
      strokePrimitive(c, q, map, tol, box);
      // An arc's or a circle's whole circle, which holds its centre, a point to snap to.
      if (box && q.kind !== 'seg') {
        box.x0 = Math.min(box.x0, q.c.x - q.r); box.x1 = Math.max(box.x1, q.c.x + q.r);
        box.z0 = Math.min(box.z0, q.c.z - q.r); box.z1 = Math.max(box.z1, q.c.z + q.r);
      }
    }
    if (state.mode === 'lathe' && (e.type === 'line' || e.type === 'arc')) {
      // the lower half: the same profile mirrored about the axis
      c.strokeStyle = colours.mirror;
      c.lineWidth = 1;
      for (const q of G.primitives(G.mirrorAboutAxis(e))) strokePrimitive(c, q, map, tol, box);
    }
    if (box) boxes.push(box);
  }
  if (path && state.showToolpath && state.mode === 'mill') {
    c.strokeStyle = colours.path;
    c.lineWidth = 1;
    if (!pathRuns) pathRuns = toolpathRuns();
    for (const run of pathRuns) {
      c.beginPath();
      run.forEach((p, i) => { const s = map(p); if (i) c.lineTo(s.x, s.y); else c.moveTo(s.x, s.y); });
      c.stroke();
    }
  }
}

// The cutter's moves at depth of every operation, as polylines to draw.
function toolpathRuns() {
  const runs = [];
  for (const op of state.ops) {
    if (op.suppressed) continue;
    let run = null;
    let x = 0, y = 0;
    for (const l of G.operationMoves(op, entitiesOfLayer(op.layer))) {
      const w = Object.fromEntries([...l.matchAll(/([A-Z])(-?[\d.]+)/g)].map((m) => [m[1], +m[2]]));
      const nx = w.X ?? x, ny = w.Y ?? y;
      if (/^G0 /.test(l) || /^G8[13]/.test(l)) { if (run && run.length > 1) runs.push(run); run = null; }
      if (/^G[123] /.test(l)) {
        if (!run) run = [G.pt(x, y)];
        if (/^G[23] /.test(l)) {
          const c = G.pt(x + (w.I || 0), y + (w.J || 0)), r = Math.hypot(w.I || 0, w.J || 0);
          const a0 = Math.atan2(y - c.z, x - c.x);
          let a1 = Math.atan2(ny - c.z, nx - c.x);
          const ccw = l.startsWith('G3');
          let sweep = ccw ? a1 - a0 : a0 - a1;
          while (sweep <= 1e-9) sweep += Math.PI * 2;
          for (let i = 1; i <= 32; ++i) { const a = a0 + (ccw ? 1 : -1) * sweep * i / 32; run.push(G.pt(c.x + r * Math.cos(a), c.z + r * Math.sin(a))); }
          void a1;
        } else if (w.X !== undefined || w.Y !== undefined) run.push(G.pt(nx, ny));
      }
      x = nx; y = ny;
    }
    if (run && run.length > 1) runs.push(run);
  }
  return runs;
}

// Frames painted and the time spent on them (snapping included), for the
// frame-rate checks.
const frameStats = {frames: 0, paintMs: 0};

// The sheet without what follows the pointer (ground, grid, axis, records,
// tool paths), kept in a canvas of its own: a frame while the pointer moves
// copies it and adds the preview and the snap mark, a pan shifts it by whole
// pixels and paints only the strips it uncovers. Any other change paints it
// afresh.
const still = {front: document.createElement('canvas'), back: document.createElement('canvas'),
               key: '', view: null, boxes: []};
// Drawn by the processor too, as the sheet itself.
const contextOf = (c) => c.getContext('2d', {willReadFrequently: true});
contextOf(still.front);
contextOf(still.back);
let stillStale = true;

// From this many records a frame copies the kept sheet: an empty one is
// painted in about 1 ms, a copy of it takes 3 in the web view.
const kShiftFrom = 100;

function paintStill(w, h, dpr, colours) {
  const c = contextOf(still.front);
  if (still.front.width !== canvas.width || still.front.height !== canvas.height) {
    still.front.width = still.back.width = canvas.width;
    still.front.height = still.back.height = canvas.height;
  }
  c.setTransform(dpr, 0, 0, dpr, 0, 0);
  still.boxes = [];
  paint(c, w, h, state.view, colours, {boxes: still.boxes});
  still.view = {...state.view};
}

// Moves the kept sheet to the view after a pan; false when it cannot.
function shiftStill(w, h, dpr, colours) {
  const v = state.view, was = still.view;
  if (!was || was.scale !== v.scale) return false;
  const dx = (was.cx - v.cx) * v.scale * dpr, dz = (v.cz - was.cz) * v.scale * dpr;
  const rx = Math.round(dx), rz = Math.round(dz);
  if (Math.abs(dx - rx) > 1e-3 || Math.abs(dz - rz) > 1e-3) return false;
  if (Math.abs(rx) >= canvas.width / 2 || Math.abs(rz) >= canvas.height / 2) return false;
  if (rx === 0 && rz === 0) { still.view = {...v}; return true; }
  const b = contextOf(still.back);
  b.setTransform(1, 0, 0, 1, 0, 0);
  b.drawImage(still.front, rx, rz);
  const sx = rx / dpr, sz = rz / dpr;
  const strips = [];
  if (sx > 0) strips.push([0, 0, sx, h]); else if (sx < 0) strips.push([w + sx, 0, -sx, h]);
  if (sz > 0) strips.push([0, 0, w, sz]); else if (sz < 0) strips.push([0, h + sz, w, -sz]);
  b.setTransform(dpr, 0, 0, dpr, 0, 0);
  // A few pixels more than the strip, for the width of the strokes.
  const pad = 4 / v.scale;
  for (const [x, y, sw, sh] of strips) {
    const a = toSheet(x, y + sh), z = toSheet(x + sw, y);
    const records = [];
    for (const r of still.boxes)
      if (r.x1 >= a.x - pad && r.x0 <= z.x + pad && r.z1 >= a.z - pad && r.z0 <= z.z + pad) records.push(r.e);
    b.save();
    b.beginPath();
    b.rect(x, y, sw, sh);
    b.clip();
    paint(b, w, h, v, colours, {records});
    b.restore();
  }
  [still.front, still.back] = [still.back, still.front];
  still.view = {...v};
  return true;
}

function paintFrame(began = performance.now()) {
  ++frameStats.frames;
  const {w, h} = cssSize();
  const dpr = canvas.width / w || 1;
  const colours = palette[state.theme];
  if (state.entities.length < kShiftFrom) {
    // A sheet of few records is painted afresh sooner than copied.
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    paint(ctx, w, h, state.view, colours);
    stillStale = true;
  } else {
    const key = `${canvas.width}x${canvas.height} ${w}x${h} ${state.theme}`;
    if (stillStale || still.key !== key || !shiftStill(w, h, dpr, colours)) {
      paintStill(w, h, dpr, colours);
      still.key = key;
      stillStale = false;
    }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.drawImage(still.front, 0, 0);
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
  }
  const map = toScreen;
  if (state.pending.length && state.cursor) {
    ctx.strokeStyle = colours.pending;
    ctx.lineWidth = 1.6;
    ctx.setLineDash([4, 3]);
    for (const e of preview()) for (const q of G.primitives(e)) strokePrimitive(ctx, q, map);
    ctx.setLineDash([]);
  }
  if (state.snap && state.snap.kind) {
    const s = map(state.snap.pt);
    ctx.strokeStyle = colours.snap;
    ctx.lineWidth = 1.5;
    ctx.strokeRect(s.x - 5, s.y - 5, 10, 10);
  }
  frameStats.paintMs += performance.now() - began;
}

// Paints now, the whole sheet afresh.
function draw() {
  stillStale = true;
  paintFrame();
}

// What the pointer changed, painted once in the next frame however many
// moves come before it.
let framePending = false;
function drawSoon() {
  if (framePending) return;
  framePending = true;
  requestAnimationFrame(() => {
    framePending = false;
    const began = performance.now();
    if (state.cursor) {
      state.snap = snapAt(state.cursor);
      const p = state.snap.pt;
      coordBox.textContent = state.mode === 'lathe' ? `Z ${G.fmt(p.x)}  X \u2300${G.fmt(2 * Math.abs(p.z))}`
                                                    : `X ${G.fmt(p.x)}  Y ${G.fmt(p.z)}`;
    }
    paintFrame(began);
  });
}

// ---------------------------------------------------------------- tools
// How many points each drawing tool takes and the records it makes of them.
const builders = {
  line: [2, (p) => [G.shapes.line(p[0], p[1])]],
  obline: [2, (p) => [{...G.shapes.line(p[0], p[1]), type: 'obline'}]],
  arc: [3, (p) => [G.shapes.arc3(p[0], p[2], p[1])]],  // start, end, then a point on the arc
  circle: [2, (p) => [G.shapes.circle(p[0], G.dist(p[0], p[1]))]],
  rectangle: [2, (p) => G.shapes.rectangle(p[0], p[1])],
  slot: [3, (p) => G.shapes.slot(p[0], p[1], 2 * distanceToLine(p[2], p[0], p[1]))],
  groove: [2, (p) => [{type: 'groove', pts: [p[0], p[1]]}]],
  thread: [2, (p) => [{type: 'thread', pts: [p[0], G.pt(p[1].x, p[0].z)], thread: {pitch: 1.5, internal: false}}]],
  facing: [1, (p) => [{type: 'facing', pts: [p[0]], stock: 0.5, pass: 1}]],
  hole: [1, (p) => [{type: 'hole', pts: [p[0]], hole: state.mode === 'mill'
    ? {d: 6, drillD: 6, depth: 10, through: false, plate: true} : {d: 6, depth: 10, through: false, dir: -1}}]],
  rhole: [2, (p) => [{type: 'rhole', pts: [p[0], p[1]], rhole: {d: 5, depth: 5, through: false, angles: [0], count: 1}}]],
  rslot: [3, (p) => [{type: 'rslot', pts: [p[0], G.pt(p[1].x, p[0].z), p[2]], rslot: {w: 6, depth: 3, angles: [0], count: 1}}]],
  dim_linear: [3, (p) => [{type: 'dim_linear', pts: [p[0], p[1], p[2]]}]],
  dim_diam: [2, (p) => [{type: 'dim_diam', pts: [p[0], p[1]]}]],
  dim_radius: [3, (p) => [{type: 'dim_radius', pts: [p[0], p[1], p[2]]}]],
  dim_chamfer: [3, (p) => [{type: 'dim_chamfer', pts: [p[0], p[1], p[2]]}]],
  dim_angle: [4, (p) => [{type: 'dim_angle', pts: [p[0], p[1], p[2], p[3]]}]],
  balloon: [2, (p) => [{type: 'balloon', pts: [p[0], p[1]], n: nextBalloon()}]],
  gdt: [2, (p) => [{type: 'gdt', pts: [p[0], p[1]], sym: 'position', dia: true, val: '0.05', datum: 'A'}]],
  datum: [2, (p) => [{type: 'datum', pts: [p[0], p[1]], letter: 'A'}]],
  section: [3, (p) => [{type: 'section', pts: [p[0], p[1], p[2]], letter: 'A'}]],
  rough: [2, (p) => [{type: 'rough', pts: [p[0], p[1]], ra: 1.6, kind: 'removal'}]],
};
const chainTools = new Set(['trace', 'trace2', 'polygon', 'polyline']);
const pickTools = new Set(['trim', 'extend', 'offset', 'fillet', 'chamfer', 'eraser', 'mirror_pick', 'pocket',
                           'region', 'select', 'hand', 'text', 'marquee']);

function distanceToLine(p, a, b) {
  const d = G.dist(a, b);
  return d < G.EPS ? G.dist(p, a) : Math.abs((b.x - a.x) * (a.z - p.z) - (a.x - p.x) * (b.z - a.z)) / d;
}
function nextBalloon() { return state.entities.filter((e) => e.type === 'balloon').length + 1; }

function preview() {
  const p = state.pending.concat([state.snap ? state.snap.pt : state.cursor]);
  if (chainTools.has(state.tool)) return G.shapes.polyline(p);
  const b = builders[state.tool];
  if (!b) return [];
  if (p.length >= b[0]) return b[1](p);
  return p.length >= 2 ? [G.shapes.line(p[0], p[1])] : [];
}

function hint() {
  const key = `tool.${state.tool}.hint`;
  hintBox.textContent = t(key, '');
  hintBox.style.display = hintBox.textContent ? 'block' : 'none';
}

function setToolKey(key) {
  if (typeof key !== 'string') return;
  finishChain();
  state.tool = key;
  state.pending = [];
  // From the palette: the active layer's shapes become an operation.
  const opType = {pocket: 'pocket', region: 'contour', drill: 'drill', engrave: 'engrave'}[key];
  if (opType && state.mode === 'mill') addOperation(opType, state.activeLayer);
  hint();
  draw();
}

function finishChain(close = false) {
  if (!chainTools.has(state.tool) || state.pending.length < 2) { if (chainTools.has(state.tool)) state.pending = []; return; }
  remember();
  const made = G.shapes.polyline(state.pending, close || state.tool === 'polygon');
  if (state.mode === 'lathe' && state.tool === 'trace2') made.forEach((e) => { e.layer = 'int'; });
  addEntities(made);
  state.pending = [];
  changed();
}

function pickEntity(p, filter = () => true) {
  let best = null, bestD = 8 / state.view.scale;
  for (const e of state.entities) {
    if (!visible(e) || !filter(e)) continue;
    const d = G.distanceTo(e, p);
    if (d < bestD) { best = e; bestD = d; }
  }
  return best;
}

function replaceEntity(old, made) {
  const i = state.entities.indexOf(old);
  const fresh = made.map((m) => ({...m, id: state.nextId++, ...(old.layer !== undefined ? {layer: old.layer} : {})}));
  state.entities.splice(i, 1, ...fresh);
  return fresh;
}

let firstPick = null;
async function pickTool(p) {
  const hit = pickEntity(p);
  switch (state.tool) {
    case 'select':
      for (const e of state.entities) e.sel = e === hit ? !e.sel : false;
      changed();
      return;
    case 'eraser':
      if (hit && editable(hit)) { remember(); state.entities.splice(state.entities.indexOf(hit), 1); changed(); }
      return;
    case 'trim': {
      if (!hit || !editable(hit)) return;
      const made = G.trim(hit, p, state.entities.filter((e) => e !== hit && visible(e)));
      if (!made) return;
      remember(); replaceEntity(hit, made); changed();
      return;
    }
    case 'extend': {
      if (!hit || !editable(hit)) return;
      const made = G.extend(hit, p, state.entities.filter((e) => e !== hit && visible(e)));
      if (made) { remember(); replaceEntity(hit, [made]); changed(); }
      return;
    }
    case 'offset': {
      if (!firstPick) { if (hit) { firstPick = hit; hit.sel = true; draw(); } return; }
      const d = await ask(t('tool.offset.label', 'Offset') + ' (mm)', '2');
      const base = firstPick; firstPick = null; base.sel = false;
      const made = G.offset(base, d, p);
      if (made) { remember(); addEntities([{...made, layer: base.layer}]); }
      changed();
      return;
    }
    case 'fillet': case 'chamfer': {
      if (!hit || hit.type !== 'line') return;
      if (!firstPick) { firstPick = hit; hit.sel = true; draw(); return; }
      const a = firstPick; firstPick = null; a.sel = false;
      const v = await ask(t(`tool.${state.tool}.label`, state.tool === 'fillet' ? 'Fillet R' : 'Chamfer') + ' (mm)', '1');
      const r = state.tool === 'fillet' ? G.fillet(a, hit, v) : G.chamfer(a, hit, v);
      if (!r) { changed(); return; }
      remember();
      replaceEntity(a, [r.first]);
      replaceEntity(hit, [r.second]);
      addEntities([{...(r.arc || r.line), layer: a.layer}]);
      changed();
      return;
    }
    case 'mirror_pick':
      if (hit) { remember(); addEntities([G.mirrorAboutAxis(hit)].map(({mirror, ...e}) => (void mirror, e))); changed(); }
      return;
    case 'text': {
      const text = await askText(t('text.prompt', 'Text'));
      if (text) { remember(); addEntities([{type: 'text', pts: [p], text}]); changed(); }
      return;
    }
    default:
  }
}

// A small prompt in the page; resolves to the number typed (NaN when none).
function askText(label, value = '') {
  const form = document.getElementById('ask'), input = document.getElementById('askValue');
  document.getElementById('askLabel').textContent = label;
  input.value = value;
  form.style.display = 'block';
  input.focus();
  input.select();
  return new Promise((resolve) => {
    form.onsubmit = (ev) => { ev.preventDefault(); form.style.display = 'none'; resolve(input.value.trim()); };
    input.onkeydown = (ev) => { if (ev.key === 'Escape') { form.style.display = 'none'; resolve(''); } };
  });
}
async function ask(label, value) { return parseFloat((await askText(label, value)).replace(',', '.')); }

function snapAt(p) {
  const tol = 8 / state.view.scale;
  return G.snapPoint(p, recordsNear(p, tol), {tol, grid: state.grid});
}

// The visible records whose box reaches within tol of a point, in the
// drawing's order: the boxes of the sheet last painted, which hold every
// point a record can snap to; all visible records when none is kept.
function recordsNear(p, tol) {
  if (stillStale || !still.view) return state.entities.filter(visible);
  const near = [];
  for (const r of still.boxes)
    if (p.x >= r.x0 - tol && p.x <= r.x1 + tol && p.z >= r.z0 - tol && p.z <= r.z1 + tol) near.push(r.e);
  return near;
}

canvas.addEventListener('pointermove', (ev) => {
  const p = toSheet(ev.offsetX, ev.offsetY);
  if (drag) {
    state.view.cx = drag.cx - (ev.offsetX - drag.x) / state.view.scale;
    state.view.cz = drag.cz + (ev.offsetY - drag.y) / state.view.scale;
  }
  state.cursor = p;
  drawSoon();
});
let drag = null;
canvas.addEventListener('pointerdown', (ev) => {
  if (ev.button === 1 || ev.button === 2 || state.tool === 'hand') {
    drag = {x: ev.offsetX, y: ev.offsetY, cx: state.view.cx, cz: state.view.cz};
    return;
  }
  if (ev.button !== 0) return;
  const raw = toSheet(ev.offsetX, ev.offsetY);
  const p = snapAt(raw).pt;
  if (chainTools.has(state.tool)) {
    if (state.pending.length > 2 && G.dist(p, state.pending[0]) < G.EPS) { finishChain(true); return; }
    state.pending.push(p);
    draw();
    return;
  }
  const b = builders[state.tool];
  if (b) {
    state.pending.push(p);
    if (state.pending.length >= b[0]) {
      const made = b[1](state.pending);
      state.pending = [];
      if (made.length) { remember(); addEntities(made); changed(); }
    }
    draw();
    return;
  }
  pickTool(raw);
});
window.addEventListener('pointerup', () => { drag = null; });
canvas.addEventListener('dblclick', () => finishChain());
canvas.addEventListener('contextmenu', (ev) => ev.preventDefault());
canvas.addEventListener('wheel', (ev) => {
  ev.preventDefault();
  const before = toSheet(ev.offsetX, ev.offsetY);
  state.view.scale = Math.min(500, Math.max(0.05, state.view.scale * (ev.deltaY < 0 ? 1.15 : 1 / 1.15)));
  const after = toSheet(ev.offsetX, ev.offsetY);
  state.view.cx += before.x - after.x;
  state.view.cz += before.z - after.z;
  drawSoon();
}, {passive: false});
window.addEventListener('keydown', (ev) => {
  if (ev.target && ev.target.tagName === 'INPUT') return;
  if (ev.key === 'Escape') { state.pending = []; firstPick = null; draw(); }
  else if (ev.key === 'Enter') finishChain();
  else if ((ev.ctrlKey || ev.metaKey) && ev.key === 'z') undo();
  else if (ev.key === 'Delete') {
    const keepers = state.entities.filter((e) => !(e.sel && editable(e)));
    if (keepers.length !== state.entities.length) { remember(); state.entities = keepers; changed(); }
  } else if ((ev.ctrlKey || ev.metaKey) && ev.key === 's') {
    ev.preventDefault();
    callHandler('CadCamFile', 'save', JSON.stringify(documentOf()));
  } else if ((ev.ctrlKey || ev.metaKey) && ev.key === 'o') {
    ev.preventDefault();
    callHandler('CadCamFile', 'load');
  } else if ((ev.ctrlKey || ev.metaKey) && ev.key === 'g') {
    ev.preventDefault();
    callHandler('CadCamFile', 'gcode');
  }
});
new ResizeObserver(resize).observe(canvas);

// ---------------------------------------------------------------- operations
function entitiesOfLayer(name) {
  return state.entities.filter((e) => !e.opId && (state.mode !== 'mill' || e.layer === name || name === undefined));
}

function addOperation(type, layer) {
  remember();
  const id = 'op' + state.nextOp++;
  const dia = +state.camTool.dia || 6;
  const labels = {contour: t('region.contour', 'Contour'), pocket: t('tool.pocket.label', 'Pocket'),
                  drill: t('tool.hole.label', 'Drill'), engrave: t('op.engrave', 'Engraving')};
  state.ops.push({id, type, label: `${labels[type] || type} ${layer}`, suppressed: false, layer,
                  depth: Math.min(state.plate.thickness || 5, type === 'engrave' ? 0.3 : 5), through: false,
                  tool: {...state.camTool}, feed: 600, plunge: 150, rpm: 4000, stepdown: dia / 2, stepover: 0.5,
                  side: 'outside'});
  changed();
  return id;
}

const opById = (id) => state.ops.find((o) => o.id === String(id));

// ---------------------------------------------------------------- documents
function documentOf() {
  const doc = {format: 'dorvilex_cadcam_lathe', version: 1, name: state.docName, mode: state.mode,
               entities: state.entities.map(({sel, ...e}) => (void sel, e))};
  if (state.mode === 'mill') {
    doc.layers = state.layers;
    doc.activeLayer = state.activeLayer;
    doc.ops = state.ops;
    doc.plate = state.plate;
  }
  return doc;
}

function loadDocument(doc) {
  if (!doc || typeof doc !== 'object' || !Array.isArray(doc.entities)) return false;
  remember();
  state.entities = [];
  state.nextId = 1;
  if (Array.isArray(doc.layers) && doc.layers.length) {
    state.layers = doc.layers.filter((l) => l && typeof l.name === 'string')
                             .map((l) => ({name: l.name, hidden: l.hidden === true, locked: l.locked === true}));
    if (!state.layers.length) state.layers = [{name: 'L1', hidden: false, locked: false}];
    state.activeLayer = layerOf(doc.activeLayer) ? doc.activeLayer : state.layers[0].name;
  }
  state.ops = Array.isArray(doc.ops) ? doc.ops.filter((o) => o && typeof o.id === 'string') : [];
  state.nextOp = state.ops.reduce((n, o) => Math.max(n, (+String(o.id).replace(/\D/g, '') || 0) + 1), 1);
  if (doc.plate && +doc.plate.thickness > 0) state.plate = {thickness: +doc.plate.thickness, fromDrawing: true};
  addEntities(doc.entities.filter((e) => e && typeof e === 'object'));
  if (typeof doc.name === 'string' && doc.name.trim()) state.docName = doc.name.trim();
  fitBox(defaultBox());
  changed();
  return true;
}

// ---------------------------------------------------------------- images
function renderImage(pxPerMm, margin = 10) {
  const e = G.extents(state.entities.filter(visible)) || {x0: 0, x1: 10, z0: 0, z1: 10};
  const box = {x0: e.x0 - margin, x1: e.x1 + margin,
               z0: (state.mode === 'lathe' ? Math.min(e.z0, -e.z1) : e.z0) - margin, z1: e.z1 + margin};
  const w = Math.min(4000, Math.ceil((box.x1 - box.x0) * pxPerMm)), h = Math.min(4000, Math.ceil((box.z1 - box.z0) * pxPerMm));
  const scale = Math.min(w / (box.x1 - box.x0), h / (box.z1 - box.z0));
  const off = document.createElement('canvas');
  off.width = w; off.height = h;
  paint(off.getContext('2d'), w, h, {cx: (box.x0 + box.x1) / 2, cz: (box.z0 + box.z1) / 2, scale}, palette.print,
        {grid: false, path: false});
  return {png: off.toDataURL('image/png'), pxPerMm: scale, box};
}

async function threeImage() {
  // A turned part is spun about its axis, a plate sketch is pushed up into its thickness.
  const THREE = await import('three');
  const w = 800, h = 600;
  const off = document.createElement('canvas');
  off.width = w; off.height = h;
  let renderer;
  try {
    renderer = new THREE.WebGLRenderer({canvas: off, antialias: true, preserveDrawingBuffer: true});
  } catch {
    return null;
  }
  const scene = new THREE.Scene();
  scene.background = new THREE.Color(0xffffff);
  scene.add(new THREE.AmbientLight(0xffffff, 0.6));
  const sun = new THREE.DirectionalLight(0xffffff, 1.2);
  sun.position.set(1, 2, 3);
  scene.add(sun);
  const material = new THREE.MeshStandardMaterial({color: 0x9aa7b8, metalness: 0.5, roughness: 0.4, side: THREE.DoubleSide});
  if (state.mode === 'lathe') {
    const trace = G.latheTrace(state.entities.filter((e) => e.layer !== 'int'));
    const points = [];
    for (const s of trace) points.push(new THREE.Vector2(Math.abs(s.start.z), s.start.x));
    if (trace.length) points.push(new THREE.Vector2(Math.abs(trace[trace.length - 1].end.z), trace[trace.length - 1].end.x));
    if (points.length > 1) scene.add(new THREE.Mesh(new THREE.LatheGeometry(points, 64), material));
  } else {
    for (const chain of G.chains(state.entities.filter((e) => !e.opId && visible(e))).closed) {
      const ring = G.ringOf(chain, 0.05);
      const shape = new THREE.Shape(ring.map((p) => new THREE.Vector2(p.x, p.z)));
      scene.add(new THREE.Mesh(new THREE.ExtrudeGeometry(shape, {depth: state.plate.thickness, bevelEnabled: false}), material));
    }
  }
  const box = new THREE.Box3().setFromObject(scene);
  const size = box.getSize(new THREE.Vector3()).length() || 10;
  const centre = box.getCenter(new THREE.Vector3());
  const camera = new THREE.PerspectiveCamera(35, w / h, size / 100, size * 10);
  camera.position.copy(centre).add(new THREE.Vector3(size, size * 0.7, size * 1.1));
  camera.lookAt(centre);
  renderer.render(scene, camera);
  const png = off.toDataURL('image/png');
  renderer.dispose();
  return {png};
}
let lastThreeImage = null;

// ---------------------------------------------------------------- window interface
function validLayerName(name) { return typeof name === 'string' && name.trim() !== '' && name.length <= 64; }

Object.assign(window, {
  resetDefaultView() { fitBox(defaultBox()); draw(); },
  resetCamera() { fitBox(defaultBox()); draw(); },
  spaceMouse6dof(tx, ty, tz, rx, ry, rz) {
    void rx; void ry; void rz;
    if (![tx, ty, tz].every(Number.isFinite)) return;
    state.view.cx += tx / state.view.scale;
    state.view.cz += ty / state.view.scale;
    state.view.scale = Math.min(500, Math.max(0.05, state.view.scale * Math.exp(-tz * 0.002)));
    draw();
  },
  setI18n(texts) {
    if (texts && typeof texts === 'object') state.texts = texts;
    hint();
  },
  // The application's language: Arabic reads right to left, the rest left to right.
  setLanguage(language) {
    if (typeof language !== 'string' || !/^[a-z]{2,3}$/.test(language)) return;
    document.documentElement.lang = language;
    document.documentElement.dir = language === 'ar' ? 'rtl' : 'ltr';
  },
  setTheme(theme) {
    if (theme !== 'dark' && theme !== 'light') return;
    state.theme = theme;
    document.documentElement.dataset.theme = theme;
    draw();
  },
  setSheetSettings(text) {
    let s = null;
    try { s = typeof text === 'string' ? JSON.parse(text) : text; } catch { return; }
    if (!s || typeof s !== 'object') return;
    if (Number.isFinite(s.dimFontMm) && s.dimFontMm >= 1 && s.dimFontMm <= 20) state.settings.dimFontMm = s.dimFontMm;
    if (s.sheetScale === 'auto' || Number.isFinite(+s.sheetScale)) state.settings.sheetScale = s.sheetScale;
    draw();
  },
  importDocument(doc) { return loadDocument(doc); },
  setDocName(name) { if (typeof name === 'string') { state.docName = name; report(); } },
  setSketchMode(mode) {
    state.mode = mode === 'mill' ? 'mill' : 'lathe';
    for (const e of state.entities) if (state.mode === 'mill' && typeof e.layer !== 'string') e.layer = state.activeLayer;
    fitBox(defaultBox());
    changed();
  },
  setPlateThickness(mm, fromMilling) {
    void fromMilling;
    if (Number.isFinite(mm) && mm > 0) { state.plate.thickness = mm; report(); }
  },
  async askPlateThickness() {
    const v = await ask(t('plate.thickness', 'Plate thickness') + ' (mm)', String(state.plate.thickness));
    if (Number.isFinite(v) && v > 0) { state.plate = {thickness: v, fromDrawing: false}; report(); }
  },
  setSheetBox(w, h) {
    if (Number.isFinite(w) && Number.isFinite(h) && w > 0 && h > 0) { state.sheet = {w, h}; fitBox(defaultBox()); draw(); }
  },
  clearAll() {
    remember();
    state.entities = []; state.ops = []; state.pending = [];
    changed();
  },
  importProfile(profile) {
    // A lathe profile: contour segments with start, end and, for arcs, a centre.
    let list = profile;
    if (typeof list === 'string') { try { list = JSON.parse(list); } catch { return; } }
    if (list && !Array.isArray(list)) list = list.segments || list.profile || list.entities;
    if (!Array.isArray(list)) return;
    remember();
    state.entities = [];
    addEntities(profileEntities(list));
    fitBox(defaultBox());
    changed();
  },
  importEntities(list, options) {
    if (!Array.isArray(list)) return 0;
    const records = list.filter((e) => e && typeof e === 'object');
    remember();
    if (!options || options.replace !== false) { state.entities = []; state.ops = []; }
    addEntities(records.map((e) => { const {id, ...rest} = e; void id; return rest; }));
    if (!options || options.center !== false) fitBox(defaultBox());
    changed();
    return records.length;
  },
  deleteEntityFromPanel(id) {
    const i = state.entities.findIndex((e) => e.id === id);
    if (i >= 0 && editable(state.entities[i])) { remember(); state.entities.splice(i, 1); changed(); }
  },
  selectEntityFromPanel(id, add) {
    for (const e of state.entities) e.sel = e.id === id ? true : (add ? !!e.sel : false);
    changed();
  },
  setActiveLayer(name) { if (layerOf(name)) { state.activeLayer = name; changed(); } },
  newLayer(name) {
    if (!validLayerName(name) || layerOf(name)) return;
    remember(); state.layers.push({name, hidden: false, locked: false}); state.activeLayer = name; changed();
  },
  deleteLayer(name) {
    if (!layerOf(name) || state.layers.length < 2) return;
    remember();
    state.layers = state.layers.filter((l) => l.name !== name);
    state.entities = state.entities.filter((e) => e.layer !== name);
    state.ops = state.ops.filter((o) => o.layer !== name);
    if (state.activeLayer === name) state.activeLayer = state.layers[0].name;
    changed();
  },
  duplicateLayer(name) {
    if (!layerOf(name)) return;
    let copy = name + ' (2)';
    for (let n = 3; layerOf(copy); ++n) copy = `${name} (${n})`;
    remember();
    state.layers.push({name: copy, hidden: false, locked: false});
    addEntities(state.entities.filter((e) => e.layer === name && !e.opId)
                     .map(({id, sel, ...e}) => (void id, void sel, {...e, layer: copy})));
    changed();
  },
  moveSelectionToLayer(name) {
    if (!layerOf(name)) return;
    remember();
    for (const e of state.entities) if (e.sel) e.layer = name;
    changed();
  },
  renameLayer(from, to) {
    if (!layerOf(from) || !validLayerName(to) || layerOf(to)) return;
    remember();
    layerOf(from).name = to;
    for (const e of state.entities) if (e.layer === from) e.layer = to;
    for (const o of state.ops) if (o.layer === from) o.layer = to;
    if (state.activeLayer === from) state.activeLayer = to;
    changed();
  },
  setLayerLocked(name, on) { const l = layerOf(name); if (l) { l.locked = !!on; changed(); } },
  setLayerHidden(name, on) { const l = layerOf(name); if (l) { l.hidden = !!on; changed(); } },
  setShowToolpath(on) { state.showToolpath = !!on; draw(); },
  async editOperation(id) {
    const op = opById(id);
    if (!op) return;
    const v = await ask(op.label + ' \u2014 ' + t('op.depth', 'Depth') + ' (mm)', String(op.depth));
    if (Number.isFinite(v) && v > 0) { remember(); op.depth = v; changed(); }
  },
  deleteOperation(id) {
    if (!opById(id)) return;
    remember(); state.ops = state.ops.filter((o) => o.id !== String(id)); changed();
  },
  setOperationSuppressed(id, on) { const op = opById(id); if (op) { op.suppressed = !!on; changed(); } },
  setOperationDepth(id, mm) {
    const op = opById(id);
    if (op && Number.isFinite(mm) && mm > 0) { remember(); op.depth = mm; changed(); }
  },
  camToolList() {
    const seen = new Map();
    for (const o of state.ops) if (o.tool && typeof o.tool.tool === 'string') seen.set(o.tool.tool, {tool: o.tool.tool, dia: +o.tool.dia});
    return [...seen.values()];
  },
  setCamMillTool(tool) {
    if (tool && typeof tool.tool === 'string' && +tool.dia > 0) state.camTool = {tool: tool.tool, dia: +tool.dia};
  },
  setCamTapping(tool, pitchIndex) { state.tapping = tool && typeof tool === 'object' ? {tool, pitchIndex} : null; },
  plateExtents() {
    // Hidden layers are still part of the plate.
    const e = G.extents(state.entities.filter((x) => !x.opId));
    return e ? {x0: e.x0, x1: e.x1, z0: e.z0, z1: e.z1} : null;
  },
  toolpathGcode(options) {
    const o = options && typeof options === 'object' ? options : {};
    // The machine's number for the sketch's cutter, for this program only:
    // the sketch keeps its tools until the machine has taken the program.
    const m = o.millTool && typeof o.millTool === 'object' && typeof o.millTool.from === 'string'
              && Number.isInteger(o.millTool.number) && o.millTool.number > 0 ? o.millTool : null;
    const ops = m ? state.ops.map((op) => (op.tool && op.tool.tool === m.from ? {...op, tool: {...op.tool, number: m.number}} : op))
                  : state.ops;
    return G.gcodeProgram(ops, entitiesOfLayer, {
      name: typeof o.name === 'string' ? o.name : (state.docName || 'SKETCH'),
      number: Number.isInteger(o.number) ? o.number : 1,
      safeZ: Number.isFinite(o.safeZ) ? o.safeZ : 5,
      rpm: Number.isFinite(o.rpm) ? o.rpm : 3000,
    });
  },
  machiningSections() {
    // Per pocket or contour: the outline's extent along x, the depth, and the
    // islands inside it (round when one circle), each with its extent.
    const out = [];
    for (const op of state.ops) {
      if (op.suppressed || (op.type !== 'pocket' && op.type !== 'contour')) continue;
      const rings = G.chains(entitiesOfLayer(op.layer)).closed.map((c) => ({chain: c, ring: G.ringOf(c, 0.05)}));
      if (!rings.length) continue;
      const area = (r) => Math.abs(G.ringArea(r.ring));
      rings.sort((a, b) => area(b) - area(a));
      const span = (r) => { const b = G.primitivesBox(r.chain); return {x0: b.x0, x1: b.x1}; };
      const outer = span(rings[0]);
      out.push({x0: outer.x0, x1: outer.x1, depth: op.depth, through: !!op.through, global: false,
                islands: rings.slice(1).map((r) => ({round: r.chain.length === 1 && r.chain[0].kind === 'circle', ...span(r)}))});
    }
    return out;
  },
  machiningNotes() {
    return state.ops.filter((o) => !o.suppressed)
                    .map((o) => `${o.label}: ${G.fmt(o.depth)} mm, ${o.tool ? o.tool.tool : ''}`).join('\n');
  },
  exportPrintImage() {
    const img = renderImage(8);
    const e = G.extents(state.entities) || {x0: 0, x1: 0, z0: 0, z1: 0};
    const maxD = 2 * Math.max(Math.abs(e.z0), Math.abs(e.z1));
    const s = state.settings.sheetScale;
    return {png: img.png, maxDiameter: state.mode === 'lathe' ? maxD : 0,
            plate: {width: e.x1 - e.x0, depth: e.z1 - e.z0, thickness: state.plate.thickness, x0: e.x0},
            pxPerMm: img.pxPerMm, scale: Number.isFinite(+s) && s !== 'auto' ? +s : 1,
            scaleLabel: Number.isFinite(+s) && s !== 'auto' && +s > 0 ? (+s >= 1 ? `${G.fmt(+s)}:1` : `1:${G.fmt(1 / +s)}`) : '1:1',
            dimFontMm: state.settings.dimFontMm};
  },
  export3DImage() {
    // Rendered ahead: the caller reads the result at once.
    threeImage().then((r) => { lastThreeImage = r; });
    return lastThreeImage || {png: renderImage(4).png};
  },
  exportEndViews() {
    const ex = G.latheExport(state.entities);
    return {front: ex.internal.boreFront, rear: ex.internal.boreRear, same: ex.internal.boreFront === ex.internal.boreRear,
            radialHoles: ex.radialHoles, letters: [], surfD: ex.maxDiameter, d: ex.maxDiameter, angle: 0, depth: 0,
            through: false, across: ex.radialSlots.some((s) => s.kind === 'across')};
  },
  exportForPrint() {
    // The closed outlines as rings (mm), with the plate thickness to push them up by.
    const outlines = G.chains(state.entities.filter((e) => !e.opId && visible(e))).closed.map((c) => G.ringOf(c, 0.05));
    if (!outlines.length) return null;
    const rings = outlines.map((r) => r.map((p) => [p.x, p.z]));
    // The printer's extrusion reads rings, height and name; the older members stay for other readers.
    return {rings, height: state.plate.thickness, name: state.docName, thickness: state.plate.thickness, outlines: rings};
  },
  exportForPost() {
    return state.entities.length ? G.latheExport(state.entities) : null;
  },
});

// The palette calls it without the window prefix.
globalThis.setTool = setToolKey;

// Lathe contour segments as line and arc records: either in the sheet's own
// terms (start, end, center as {x, z}, clockwise) or as the application's
// contour segments (type 0 line, 1 arc; startX, endX, centerX as diameters,
// startZ, endZ, centerZ along the axis), which the sheet draws with x along
// the axis and z the radius, turning the same way.
function profileEntities(list) {
  const out = [];
  const num = (v) => (v !== null && v !== undefined && Number.isFinite(+v) ? +v : null);
  const P = (p) => (p && num(p.x) !== null && num(p.z) !== null ? G.pt(+p.x, +p.z) : null);
  const lathe = (x, z) => (num(x) !== null && num(z) !== null ? G.pt(+z, +x / 2) : null);
  for (const s of list) {
    if (!s || typeof s !== 'object') continue;
    const segment = 'startX' in s;
    const a = segment ? lathe(s.startX, s.startZ) : P(s.start);
    const b = segment ? lathe(s.endX, s.endZ) : P(s.end);
    if (!a || !b) continue;
    const c = segment ? lathe(s.centerX, s.centerZ) : P(s.center || s.centre);
    const arc = segment ? s.type === 1 : s.type === 'arc' || s.kind === 'arc';
    const layer = typeof s.layer === 'string' ? {layer: s.layer} : {};
    if (arc && c) {
      const r = G.dist(c, a);
      const a0 = Math.atan2(a.z - c.z, a.x - c.x), a1 = Math.atan2(b.z - c.z, b.x - c.x);
      let sweep = s.clockwise === true ? a0 - a1 : a1 - a0;
      while (sweep <= 1e-9) sweep += Math.PI * 2;
      out.push(G.arcRecord(c, r, a0, s.clockwise === true ? -sweep : sweep, layer));
    } else {
      out.push({type: 'line', pts: [a, b], ...layer});
    }
  }
  return out;
}

// Tests read the view's mapping to click where a user would.
window.__sketchProbe = {toScreen, state: () => state, stats: () => ({...frameStats})};

resize();
fitBox(defaultBox());
draw();
hint();
