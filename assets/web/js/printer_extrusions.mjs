// The printed part's geometry, kept apart from three.js so that it can be
// tested on its own. Every extrusion segment becomes a wall as high as its
// layer, hanging from the nozzle's height: two triangles between the two
// ends' top and bottom corners. A segment that starts where the previous one
// of its tool ended shares that end's two corners, so a continuous path costs
// two corners and two triangles a segment. At the distances the printer is
// seen from, a 1.1 mm bead is a pixel or less across: the walls read as a
// solid part for a fraction of a box's vertices, which a software renderer
// needs to keep a print of 300 layers moving. The segments go into chunks of
// preallocated arrays, one draw call each, never one mesh per segment.

export const CORNERS = 4;  // at most, for a segment that continues nothing
export const INDICES = 6;
export const BOTTOM_SHADE = 0.55;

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

// Segments by tool, in chunks of `capacity` segments. `makeChunk(tool)`
// returns { positions: Float32Array(capacity * CORNERS * 3),
// indices: Uint32Array(capacity * INDICES), optionally shades (as positions),
// onWrite(vertices, indices) }
// (the counts written so far) and is called when a tool's chunk is full.
export class ExtrusionStore {
  constructor(capacity, makeChunk) {
    this.capacity = capacity;
    this.makeChunk = makeChunk;
    this.clear(() => {});
  }
  add(list) {
    const touched = new Set();
    for (const seg of list) {
      if (!Array.isArray(seg) || seg.length < 9) continue;
      if (!seg.every(Number.isFinite)) continue;
      const t = seg[6] >= 0.5 ? 1 : 0;
      let chunk = this.current[t];
      if (!chunk || chunk.segments === this.capacity) {
        chunk = Object.assign(this.makeChunk(t), { vertices: 0, written: 0, segments: 0, last: null });
        this.chunks[t].push(chunk);
        this.current[t] = chunk;
      }
      const h = seg[8] > 0 ? seg[8] : 0.3;
      const last = chunk.last;
      let start;
      if (last && last.x === seg[0] && last.y === seg[1] && last.z === seg[2] && last.h === h) {
        start = last.pair;
      } else {
        start = this.pair(chunk, seg[0], seg[1], seg[2], h);
      }
      const end = this.pair(chunk, seg[3], seg[4], seg[5], h);
      const ix = chunk.indices;
      let k = chunk.written;
      // start top, start bottom, end bottom; start top, end bottom, end top.
      ix[k++] = start; ix[k++] = start + 1; ix[k++] = end + 1;
      ix[k++] = start; ix[k++] = end + 1; ix[k++] = end;
      chunk.written = k;
      chunk.segments++;
      chunk.last = { x: seg[3], y: seg[4], z: seg[5], h, pair: end };
      touched.add(chunk);
      this.layers.add(seg);
      ++this.segments;
    }
    for (const chunk of touched) chunk.onWrite(chunk.vertices, chunk.written);
    return this.segments;
  }
  // Writes a top and a bottom corner; the index of the top one. A chunk
  // with `shades` gets the top corner full and the bottom one darker, so
  // each layer's edge shows without any lighting to compute.
  pair(chunk, x, y, z, h) {
    const [px, py, pz] = partPoint(x, y, z);
    const p = chunk.positions;
    let o = chunk.vertices * 3;
    if (chunk.shades) {
      chunk.shades.fill(1, o, o + 3);
      chunk.shades.fill(BOTTOM_SHADE, o + 3, o + 6);
    }
    p[o++] = px; p[o++] = py; p[o++] = pz;
    p[o++] = px; p[o++] = py - h; p[o++] = pz;
    chunk.vertices += 2;
    return chunk.vertices - 2;
  }
  // Drops every segment; each chunk is given to `dispose`.
  clear(dispose) {
    if (this.chunks) for (const list of this.chunks) for (const c of list) dispose(c);
    this.chunks = [[], []];
    this.current = [null, null];
    this.segments = 0;
    if (this.layers) this.layers.clear(); else this.layers = new LayerCounter();
  }
}
