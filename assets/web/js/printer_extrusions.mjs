// The printed part's geometry, kept apart from three.js so that it can be
// tested on its own. Every extrusion segment becomes a wall as high as its
// layer, hanging from the nozzle's height: two triangles between the two
// ends' top and bottom corners. A segment that starts where the previous one
// of its tool ended shares that end's two corners, so a continuous path costs
// two corners and two triangles a segment. At the distances the printer is
// seen from, a 1.1 mm bead is a pixel or less across: the walls read as a
// solid part for a fraction of a box's vertices. The walls go into chunks of
// preallocated arrays, one draw call each, never one mesh per segment.
//
// A software renderer pays for every thin wall it rasterises, seen or not,
// and a layer is a fraction of a pixel high: 300 layers of walls cost it more
// than the whole machine. So the layers below the one being printed are
// folded into blocks of up to MAX_BLOCK layers of the same outline, drawn as
// the block's top layer with walls as high as the whole block. Each corner
// carries its layer's top and height, from which the material shades every
// layer band again (its top full, its bottom darker): a block looks like the
// layers it replaces. A layer whose outline, path length or height differs
// starts a new block; the layer being printed and the finished ones not yet
// folded are drawn as they were sent.

export const CORNERS = 4;  // at most, for a segment that continues nothing
export const INDICES = 6;
export const BOTTOM_SHADE = 0.55;
export const MAX_BLOCK = 16;
// How far a block's layers' outline box may stand from its top layer's (mm:
// under a pixel at the closest view) and how much their path length may
// differ (a fraction).
export const OUTLINE_TOLERANCE = 0.5;
export const LENGTH_TOLERANCE = 0.05;

// Machine coordinates in mm to the part's frame: x to x - 400, the machine's
// Y to -z (the front of the bed toward the viewer), Z up.
export function partPoint(x, y, z) { return [x - 400, z, 400 - y]; }

// The distinct heights of the extruded segments, to 0.01 mm.
export class LayerCounter {
  constructor() { this.heights = new Set(); this.top = 0; }
  add(seg) {
    const z = Math.round(Math.max(seg[2], seg[5]) * 100);
    this.heights.add(z);
    if (z / 100 > this.top) this.top = z / 100;
  }
  get count() { return this.heights.size; }
  clear() { this.heights.clear(); this.top = 0; }
}

const valid = (seg) => Array.isArray(seg) && seg.length >= 9 && seg.every(Number.isFinite);
const toolOf = (seg) => (seg[6] >= 0.5 ? 1 : 0);
const heightOf = (seg) => (seg[8] > 0 ? seg[8] : 0.3);

// Walls by tool, in chunks of `capacity` walls. `makeChunk(tool)` returns
// { positions: Float32Array(capacity * CORNERS * 3),
//   bands: Float32Array(capacity * CORNERS * 2) (each corner's layer top and height),
//   indices: Uint32Array(capacity * INDICES),
//   onWrite(vertices, indices, fromStart) (the counts written so far; fromStart
//   when the chunk was rewritten from its start since the last call) }.
// `rewind()` empties the chunks, to be written over again from the start.
export class WallStore {
  constructor(capacity, makeChunk) {
    this.capacity = capacity;
    this.makeChunk = makeChunk;
    this.chunks = [[], []];
    this.clear(() => {});
  }
  // A wall under the segment `seg` down to `bottom` (mm, the nozzle's
  // height), or down by its own layer height when `bottom` is undefined.
  wall(seg, bottom) {
    const t = toolOf(seg);
    let chunk = this.chunks[t][this.used[t] - 1];
    if (!chunk || chunk.segments === this.capacity) {
      chunk = this.chunks[t][this.used[t]];
      if (!chunk) {
        chunk = this.makeChunk(t);
        this.chunks[t].push(chunk);
      }
      Object.assign(chunk, { vertices: 0, written: 0, segments: 0, last: null });
      ++this.used[t];
    }
    const h = heightOf(seg);
    const b0 = bottom === undefined ? seg[2] - h : bottom;
    const b1 = bottom === undefined ? seg[5] - h : bottom;
    const last = chunk.last;
    let start;
    if (last && last.x === seg[0] && last.y === seg[1] && last.z === seg[2] && last.h === h && last.b === b0) {
      start = last.pair;
    } else {
      start = this.pair(chunk, seg[0], seg[1], seg[2], b0, h);
    }
    const end = this.pair(chunk, seg[3], seg[4], seg[5], b1, h);
    const ix = chunk.indices;
    let k = chunk.written;
    // start top, start bottom, end bottom; start top, end bottom, end top.
    ix[k++] = start; ix[k++] = start + 1; ix[k++] = end + 1;
    ix[k++] = start; ix[k++] = end + 1; ix[k++] = end;
    chunk.written = k;
    chunk.segments++;
    chunk.last = { x: seg[3], y: seg[4], z: seg[5], h, b: b1, pair: end };
    this.touched.add(chunk);
  }
  // Writes a top and a bottom corner; the index of the top one.
  pair(chunk, x, y, z, bottom, h) {
    const [px, py, pz] = partPoint(x, y, z);
    const p = chunk.positions;
    let o = chunk.vertices * 3;
    p[o++] = px; p[o++] = py; p[o++] = pz;
    p[o++] = px; p[o++] = bottom; p[o++] = pz;
    const bands = chunk.bands;
    o = chunk.vertices * 2;
    bands[o++] = py; bands[o++] = h;
    bands[o++] = py; bands[o++] = h;
    chunk.vertices += 2;
    return chunk.vertices - 2;
  }
  // Tells each chunk written since the last call what it holds now.
  flush() {
    for (const chunk of this.touched) {
      chunk.onWrite(chunk.vertices, chunk.written, !!chunk.fresh);
      chunk.fresh = false;
    }
    this.touched.clear();
  }
  rewind() {
    for (const list of this.chunks) for (const c of list) {
      if (c.written === 0) continue;
      Object.assign(c, { vertices: 0, written: 0, segments: 0, last: null, fresh: true });
      this.touched.add(c);
    }
    this.used = [0, 0];
  }
  // Drops every wall; each chunk is given to `dispose`.
  clear(dispose) {
    for (const list of this.chunks) for (const c of list) dispose(c);
    this.chunks = [[], []];
    this.used = [0, 0];
    this.touched = new Set();
  }
  get drawn() {
    let n = 0;
    for (const list of this.chunks) for (const c of list) n += c.written;
    return n;
  }
}

// One layer as it is printed: its segments, top, height, outline box and path length.
function newLayer(seg) {
  return { top: Math.max(seg[2], seg[5]), h: heightOf(seg), segs: [], box: [Infinity, Infinity, -Infinity, -Infinity],
           length: 0, regular: true };
}
function grow(layer, seg) {
  layer.segs.push(seg);
  const b = layer.box;
  b[0] = Math.min(b[0], seg[0], seg[3]); b[1] = Math.min(b[1], seg[1], seg[4]);
  b[2] = Math.max(b[2], seg[0], seg[3]); b[3] = Math.max(b[3], seg[1], seg[4]);
  layer.length += Math.hypot(seg[3] - seg[0], seg[4] - seg[1]);
}
// Whether `layer` can go on top of the block `below` (its layers of one
// outline, length and height, each a layer height above the last).
function continues(below, layer) {
  const last = below[below.length - 1];
  const first = below[0];
  if (!layer.regular || Math.abs(layer.h - first.h) > 1e-3) return false;
  if (Math.abs(layer.top - last.top - layer.h) > 0.25 * layer.h) return false;
  for (const l of below) {
    for (let i = 0; i < 4; ++i) if (Math.abs(l.box[i] - layer.box[i]) > OUTLINE_TOLERANCE) return false;
    if (Math.abs(l.length - layer.length) > LENGTH_TOLERANCE * Math.max(l.length, layer.length)) return false;
  }
  return true;
}

// The part: the layers being printed as they were sent (`live`), the
// finished ones folded into blocks (`done`). Segments arrive in the order
// they were printed; a segment above the current layer's top starts a new
// layer, one below it (a second object printed after the first, a wipe)
// ends every block so far.
export class ExtrusionStore {
  constructor(capacity, makeChunk) {
    this.live = new WallStore(capacity, makeChunk);
    this.done = new WallStore(capacity, makeChunk);
    this.layers = new LayerCounter();
    this.reset();
  }
  reset() {
    this.segments = 0;
    this.current = null;  // the layer being printed
    this.pending = [];    // finished layers not yet folded, one block
    this.layers.clear();
  }
  add(list) {
    if (Array.isArray(list)) {
      for (const seg of list) {
        if (!valid(seg)) continue;
        this.place(seg);
        this.layers.add(seg);
        ++this.segments;
      }
    }
    this.live.flush();
    this.done.flush();
    return this.segments;
  }
  place(seg) {
    const top = Math.max(seg[2], seg[5]);
    const cur = this.current;
    if (cur && Math.abs(top - cur.top) <= 0.005) {
      grow(cur, seg);
      this.live.wall(seg);
      return;
    }
    const layer = newLayer(seg);
    this.current = null;
    if (cur && top < cur.top) {
      // Lower than the layer being printed: what stands so far is kept as it
      // is, and layers start again from here.
      this.fold();
      for (const s of cur.segs) this.done.wall(s);
      this.relive();
    } else if (cur) {
      // A height that creeps up segment by segment (a spiral) makes no
      // layers: it is drawn as sent and never folded.
      if (top - cur.top < 0.5 * layer.h) layer.regular = false;
      this.finish(cur);
    }
    this.current = layer;
    grow(layer, seg);
    this.live.wall(seg);
  }
  // The layer `cur` is finished: into the pending block, or drawn as sent.
  finish(cur) {
    if (!cur.regular) {
      this.fold();
      for (const s of cur.segs) this.done.wall(s);
      this.relive();
      return;
    }
    if (this.pending.length && !continues(this.pending, cur)) {
      this.fold();
      this.pending.push(cur);
      this.relive();
    } else {
      this.pending.push(cur);
    }
    if (this.pending.length === MAX_BLOCK) {
      this.fold();
      this.relive();
    }
  }
  // The pending layers become one block: the top layer's walls down to the
  // bottom of the lowest layer. The live walls are the caller's to rewrite.
  fold() {
    const block = this.pending;
    if (!block.length) return;
    const topLayer = block[block.length - 1];
    const bottom = block[0].top - block[0].h;
    for (const s of topLayer.segs) this.done.wall(s, block.length === 1 ? undefined : bottom);
    this.pending = [];
  }
  // The live walls again: the pending layers and the one being printed.
  relive() {
    this.live.rewind();
    for (const l of [...this.pending, this.current]) if (l) for (const s of l.segs) this.live.wall(s);
  }
  get drawn() { return this.live.drawn + this.done.drawn; }
  // Drops every segment; each chunk is given to `dispose`.
  clear(dispose) {
    this.live.clear(dispose);
    this.done.clear(dispose);
    this.reset();
  }
}
