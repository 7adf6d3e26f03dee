// The printed part's geometry, kept apart from three.js so that it can be
// tested on its own. Every extrusion segment becomes a flat box of 8 corners
// (top, two sides and bottom; the ends are hidden by the next segment),
// written into a chunk of preallocated arrays: one draw call per chunk,
// never one mesh per segment.

export const CORNERS = 8;
export const INDICES = 24;

// The index pattern of `capacity` segments, shared by every chunk.
export function segmentIndices(capacity) {
  const out = new Uint32Array(capacity * INDICES);
  // Faces as corner quads: 0..3 the start section, 4..7 the end section;
  // corners of a section: top-left, top-right, bottom-right, bottom-left.
  const quads = [[0, 1, 5, 4], [1, 2, 6, 5], [2, 3, 7, 6], [3, 0, 4, 7]];
  for (let s = 0; s < capacity; ++s) {
    const base = s * CORNERS;
    let k = s * INDICES;
    for (const [a, b, c, d] of quads) {
      out[k++] = base + a; out[k++] = base + c; out[k++] = base + b;
      out[k++] = base + a; out[k++] = base + d; out[k++] = base + c;
    }
  }
  return out;
}

// Writes one segment's corners at `offset` (in floats) of `positions`.
// Machine coordinates in mm go to the part's frame: x to x - 400, the
// machine's Y to -z (the front of the bed toward the viewer), Z up. The box
// hangs below the nozzle's height: its top is z, its bottom z - height.
export function writeSegment(positions, offset, seg) {
  const x0 = seg[0] - 400, z0 = 400 - seg[1], y0 = seg[2];
  const x1 = seg[3] - 400, z1 = 400 - seg[4], y1 = seg[5];
  const half = (seg[7] > 0 ? seg[7] : 1.1) / 2;
  const h = seg[8] > 0 ? seg[8] : 0.3;
  let dx = x1 - x0, dz = z1 - z0;
  const len = Math.hypot(dx, dz);
  if (len < 1e-9) { dx = 1; dz = 0; } else { dx /= len; dz /= len; }
  // The side, to the left of the direction of travel seen from above.
  const sx = -dz * half, sz = dx * half;
  let o = offset;
  for (const [x, y, z] of [[x0, y0, z0], [x1, y1, z1]]) {
    positions[o++] = x + sx; positions[o++] = y; positions[o++] = z + sz;
    positions[o++] = x - sx; positions[o++] = y; positions[o++] = z - sz;
    positions[o++] = x - sx; positions[o++] = y - h; positions[o++] = z - sz;
    positions[o++] = x + sx; positions[o++] = y - h; positions[o++] = z + sz;
  }
}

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

// Segments by tool, in chunks of `capacity`. `makeChunk(tool)` returns
// { positions: Float32Array(capacity * 24), onWrite(first, count) } and is
// called when a tool's last chunk is full.
export class ExtrusionStore {
  constructor(capacity, makeChunk) {
    this.capacity = capacity;
    this.makeChunk = makeChunk;
    this.chunks = [[], []];
    this.fill = [0, 0];
    this.segments = 0;
    this.layers = new LayerCounter();
  }
  add(list) {
    const touched = new Map();
    for (const seg of list) {
      if (!Array.isArray(seg) || seg.length < 9) continue;
      if (!seg.every(Number.isFinite)) continue;
      const tool = seg[6] >= 0.5 ? 1 : 0;
      let chunks = this.chunks[tool];
      if (chunks.length === 0 || this.fill[tool] === this.capacity) {
        chunks.push(this.makeChunk(tool));
        this.fill[tool] = 0;
      }
      const chunk = chunks[chunks.length - 1];
      const at = this.fill[tool]++;
      writeSegment(chunk.positions, at * CORNERS * 3, seg);
      const t = touched.get(chunk);
      if (t) t.count++; else touched.set(chunk, { first: at, count: 1 });
      this.layers.add(seg);
      ++this.segments;
    }
    for (const [chunk, r] of touched) chunk.onWrite(r.first, r.count);
    return this.segments;
  }
  // Drops every segment; the chunks' memory is given back to `dispose`.
  clear(dispose) {
    for (const list of this.chunks) for (const c of list) dispose(c);
    this.chunks = [[], []];
    this.fill = [0, 0];
    this.segments = 0;
    this.layers.clear();
  }
}
