// The printer page's part geometry, checked by hand-computed corners.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ExtrusionStore, partPoint, CORNERS, INDICES, MAX_BLOCK } from '../../../../../assets/web/js/printer_extrusions.mjs';

function rig(capacity) {
  const made = [];
  const store = new ExtrusionStore(capacity, (tool) => {
    const c = {
      tool,
      positions: new Float32Array(capacity * CORNERS * 3),
      indices: new Uint32Array(capacity * INDICES),
      bands: new Float32Array(capacity * CORNERS * 2),
      writes: [],
      onWrite(v, i, fromStart) { this.writes.push([v, i, fromStart]); },
    };
    made.push(c);
    return c;
  });
  return { store, made };
}
const corner = (chunk, i) => Array.from(chunk.positions.slice(i * 3, i * 3 + 3));
const band = (chunk, i) => Array.from(chunk.bands.slice(i * 2, i * 2 + 2));
const f = Math.fround;

// A closed square path of `side` mm from (0, 0) at height z, h high.
function square(z, side = 10, h = 0.3) {
  const p = [[0, 0], [side, 0], [side, side], [0, side], [0, 0]];
  return p.slice(1).map((q, i) => [p[i][0], p[i][1], z, q[0], q[1], z, 0, 1.1, h]);
}

test('machine coordinates map to the part frame: X less 400, Y toward the back, Z up', () => {
  assert.deepEqual(partPoint(400, 400, 0.3), [0, 0.3, 0]);
  assert.deepEqual(partPoint(0, 0, 1), [-400, 1, 400]);
  assert.deepEqual(partPoint(800, 800, 2), [400, 2, -400]);
});

test('a segment is a wall from the nozzle height down by the layer height', () => {
  const { store, made } = rig(4);
  store.add([[400, 400, 0.3, 410, 400, 0.3, 0, 1.1, 0.3]]);
  const c = made[0];
  assert.equal(c.vertices, 4);
  assert.deepEqual(corner(c, 0), [0, f(0.3), 0]);
  assert.deepEqual(corner(c, 1), [0, 0, 0]);
  assert.deepEqual(corner(c, 2), [10, f(0.3), 0]);
  assert.deepEqual(corner(c, 3), [10, 0, 0]);
  assert.deepEqual(Array.from(c.indices.slice(0, 6)), [0, 1, 3, 0, 3, 2]);
  assert.deepEqual(c.writes, [[4, 6, false]]);
  // Every corner carries its layer's top and height, for the shading.
  for (let i = 0; i < 4; ++i) assert.deepEqual(band(c, i), [f(0.3), f(0.3)]);
});

test('a continuing path shares corners; a jump, a new height or a new tool does not', () => {
  const { store, made } = rig(8);
  store.add([
    [0, 0, 0.3, 10, 0, 0.3, 0, 1.1, 0.3],
    [10, 0, 0.3, 10, 10, 0.3, 0, 1.1, 0.3],  // continues: 2 corners more
    [50, 50, 0.3, 60, 50, 0.3, 0, 1.1, 0.3],  // a jump: 4 more
    [60, 50, 0.3, 70, 50, 0.3, 0, 1.1, 0.2],  // same point, another height: 4 more
    [70, 50, 0.3, 80, 50, 0.3, 1, 1.1, 0.2],  // the other tool: its own chunk
  ]);
  assert.equal(made.length, 2);
  assert.equal(made[0].vertices, 4 + 2 + 4 + 4);
  assert.deepEqual(Array.from(made[0].indices.slice(6, 12)), [2, 3, 5, 2, 5, 4]);
  assert.deepEqual(corner(made[0], 11), [-340, f(0.3 - 0.2), 350]);
  assert.equal(made[1].tool, 1);
  assert.equal(made[1].vertices, 4);
  assert.equal(store.segments, 5);
});

test('chunks fill to their capacity, bad segments are skipped, clearing drops every chunk', () => {
  const { store, made } = rig(2);
  const seg = (x) => [x, 0, 0.3, x + 1, 0, 0.3, 0, 1.1, 0.3];
  store.add([seg(0), seg(1), seg(2), [1, 2, 3], [0, 0, NaN, 1, 0, 0.3, 0, 1.1, 0.3], 'x']);
  assert.equal(store.segments, 3);
  assert.equal(made.length, 2);
  assert.deepEqual(made[0].writes, [[6, 12, false]]);
  assert.deepEqual(made[1].writes, [[4, 6, false]]);
  assert.equal(store.layers.count, 1);
  const gone = [];
  store.clear((c) => gone.push(c));
  assert.equal(gone.length, 2);
  assert.equal(store.segments, 0);
  assert.equal(store.layers.count, 0);
  assert.equal(store.drawn, 0);
});

test('finished layers of one outline fold into blocks drawn as their top layer, as high as the block', () => {
  const { store, made } = rig(64);
  assert.equal(MAX_BLOCK, 16);
  // 40 layers of 0.3 mm, sent a layer at a time.
  for (let k = 1; k <= 40; ++k) store.add(square(0.3 * k));
  assert.equal(store.segments, 160);
  assert.equal(store.layers.count, 40);
  const [live, done] = made;
  assert.equal(store.live.chunks[0][0], live);
  assert.equal(store.done.chunks[0][0], done);
  // Layers 1-16 and 17-32 are two blocks of four walls: the first from 4.8
  // down to the bed, the second from 9.6 down to 4.8; each path of four
  // segments is five corner pairs.
  assert.equal(done.vertices, 20);
  assert.equal(done.written, 48);
  assert.deepEqual(corner(done, 0), [-400, f(4.8), 400]);
  assert.deepEqual(corner(done, 1), [-400, 0, 400]);
  assert.deepEqual(corner(done, 3), [-390, 0, 400]);
  assert.deepEqual(band(done, 1), [f(4.8), f(0.3)]);
  assert.deepEqual(corner(done, 10), [-400, f(9.6), 400]);
  assert.deepEqual(corner(done, 11), [-400, f(4.8), 400]);
  assert.deepEqual(band(done, 11), [f(9.6), f(0.3)]);
  // Layers 33-40 are still drawn as sent: eight paths of four walls.
  assert.equal(live.vertices, 80);
  assert.equal(live.written, 8 * 4 * 6);
  assert.deepEqual(corner(live, 0), [-400, f(9.9), 400]);
  assert.deepEqual(corner(live, 1), [-400, f(9.6), 400]);
  assert.equal(store.drawn, 48 + 192);
  // The live walls were written again from their start when a block folded:
  // the new layer's path alone.
  assert.deepEqual(live.writes.filter((w) => w[2]), [[10, 24, true], [10, 24, true]]);
});

test('a layer of another outline, length, height or spacing starts a new block', () => {
  const shift = (segs, dx) => segs.map((s) => [s[0] + (s[0] > 0 ? dx : 0), s[1], s[2], s[3] + (s[3] > 0 ? dx : 0),
                                               s[4], s[5], ...s.slice(6)]);
  const cases = [
    // name, the second layer, whether it joins the first one's block
    ['the same outline', square(0.6), true],
    ['0.4 mm wider', shift(square(0.6), 0.4), true],
    ['0.6 mm wider', shift(square(0.6), 0.6), false],
    ['6 % more path', [...square(0.6), [0, 0, 0.6, 2.4, 0, 0.6, 0, 1.1, 0.3]], false],
    ['4 % more path', [...square(0.6), [0, 0, 0.6, 1.6, 0, 0.6, 0, 1.1, 0.3]], true],
    ['0.2 mm high', square(0.5, 10, 0.2), false],
    ['a layer missing under it', square(0.9), false],
  ];
  for (const [name, second, joins] of cases) {
    const { store } = rig(64);
    const top = Math.max(...second.map((s) => s[2]));
    store.add(square(0.3));
    store.add(second);
    store.add(square(top + 0.3));  // finishes the second layer
    // A first layer left alone is drawn on its own: four walls.
    assert.equal(store.done.drawn, joins ? 0 : 24, name);
    assert.equal(store.pending.length, joins ? 2 : 1, name);
  }
});

test('a spiral is drawn as sent, a lower segment ends the blocks, and nothing is lost either way', () => {
  const { store, made } = rig(256);
  // Three flat layers, then a vase spiral climbing 0.01 mm a segment.
  for (let k = 1; k <= 3; ++k) store.add(square(0.3 * k));
  const spiral = [];
  for (let i = 0; i < 60; ++i) {
    const z0 = 0.9 + 0.01 * i, z1 = z0 + 0.01;
    spiral.push([i, 0, z0, i + 1, 0, z1, 0, 1.1, 0.3]);
  }
  store.add(spiral);
  // Every spiral segment is a wall of its own: none was folded away. The
  // flat layers went into one block of their top layer's four walls.
  const walls = (s) => s.drawn / INDICES;
  assert.equal(walls(store.live) + walls(store.done), 4 + 60);
  assert.deepEqual(corner(made[1], 1), [-400, 0, 400]);
  assert.deepEqual(corner(made[1], 0), [-400, f(0.9), 400]);
  // A second object from the bed: what stood is kept, the new one starts live.
  store.add(square(0.3, 5));
  assert.equal(walls(store.live), 4);
  assert.equal(walls(store.done), 4 + 60);
  assert.equal(store.segments, 12 + 60 + 4);
});
