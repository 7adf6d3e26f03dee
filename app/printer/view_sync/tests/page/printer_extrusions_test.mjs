// The printer page's part geometry, checked by hand-computed corners.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ExtrusionStore, partPoint, CORNERS, INDICES, BOTTOM_SHADE } from '../../../../../assets/web/js/printer_extrusions.mjs';

function rig(capacity) {
  const made = [];
  const store = new ExtrusionStore(capacity, (tool) => {
    const c = {
      tool,
      positions: new Float32Array(capacity * CORNERS * 3),
      indices: new Uint32Array(capacity * INDICES),
      shades: new Float32Array(capacity * CORNERS * 3),
      writes: [],
      onWrite(v, i) { this.writes.push([v, i]); },
    };
    made.push(c);
    return c;
  });
  return { store, made };
}
const corner = (chunk, i) => Array.from(chunk.positions.slice(i * 3, i * 3 + 3));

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
  assert.deepEqual(corner(c, 0), [0, Math.fround(0.3), 0]);
  assert.deepEqual(corner(c, 1), [0, 0, 0]);
  assert.deepEqual(corner(c, 2), [10, Math.fround(0.3), 0]);
  assert.deepEqual(corner(c, 3), [10, 0, 0]);
  assert.deepEqual(Array.from(c.indices.slice(0, 6)), [0, 1, 3, 0, 3, 2]);
  assert.deepEqual(c.writes, [[4, 6]]);
  // Tops full, bottoms darker.
  assert.deepEqual(Array.from(c.shades.slice(0, 12)), [1, 1, 1, ...Array(3).fill(Math.fround(BOTTOM_SHADE)), 1, 1, 1,
    ...Array(3).fill(Math.fround(BOTTOM_SHADE))]);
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
  assert.equal(made[1].tool, 1);
  assert.equal(made[1].vertices, 4);
  assert.equal(store.segments, 5);
});

test('chunks fill to their capacity, bad segments are skipped, layers are counted', () => {
  const { store, made } = rig(2);
  const seg = (z, x) => [x, 0, z, x + 1, 0, z, 0, 1.1, 0.3];
  store.add([seg(0.3, 0), seg(0.3, 1), seg(0.6, 0), [1, 2, 3], seg(NaN, 0), 'x']);
  assert.equal(store.segments, 3);
  assert.equal(made.length, 2);
  assert.deepEqual(made[0].writes, [[6, 12]]);
  assert.deepEqual(made[1].writes, [[4, 6]]);
  store.add([seg(0.9, 5)]);
  assert.deepEqual(made[1].writes, [[4, 6], [8, 12]]);
  assert.equal(store.layers.count, 3);
  assert.ok(Math.abs(store.layers.top - 0.9) < 1e-9);
  const gone = [];
  store.clear((c) => gone.push(c));
  assert.equal(gone.length, 2);
  assert.equal(store.segments, 0);
  assert.equal(store.layers.count, 0);
});
