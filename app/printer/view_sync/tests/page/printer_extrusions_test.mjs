// The printer page's part geometry, checked by hand-computed corners.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ExtrusionStore, segmentIndices, writeSegment, CORNERS, INDICES } from '../../../../../assets/web/js/printer_extrusions.mjs';

const close = (a, b) => assert.ok(Math.abs(a - b) < 1e-9, `${a} != ${b}`);

test('a segment along +X at the bed centre is a 1.1 x 0.3 box under the nozzle', () => {
  const p = new Float32Array(CORNERS * 3);
  writeSegment(p, 0, [400, 400, 0.3, 410, 400, 0.3, 0, 1.1, 0.3]);
  const expected = [
    [0, 0.3, 0.55], [0, 0.3, -0.55], [0, 0, -0.55], [0, 0, 0.55],
    [10, 0.3, 0.55], [10, 0.3, -0.55], [10, 0, -0.55], [10, 0, 0.55],
  ];
  expected.flat().forEach((v, i) => close(p[i], Math.fround(v)));
});

test('machine Y grows toward the back (scene -z) and the side turns with the path', () => {
  const p = new Float32Array(CORNERS * 3);
  // From the front-left corner 10 mm back: the path runs along scene -z.
  writeSegment(p, 0, [0, 0, 1, 0, 10, 1, 1, 2, 0.5]);
  // Start corners at x -400, z 400; side (-dz, dx) * 1 = (1, 0).
  [[-399, 1, 400], [-401, 1, 400], [-401, 0.5, 400], [-399, 0.5, 400]].flat().forEach((v, i) => close(p[i], v));
  [-399, 1, 390].forEach((v, i) => close(p[12 + i], v));
});

test('indices make eight triangles of the segment own corners', () => {
  const idx = segmentIndices(2);
  assert.equal(idx.length, 2 * INDICES);
  assert.ok(Array.from(idx.slice(0, 24)).every((i) => i >= 0 && i < 8));
  assert.ok(Array.from(idx.slice(24)).every((i) => i >= 8 && i < 16));
});

test('the store fills chunks per tool, reports written ranges and counts layers', () => {
  const made = [];
  const store = new ExtrusionStore(2, (tool) => {
    const c = { tool, positions: new Float32Array(2 * CORNERS * 3), writes: [], onWrite(f, n) { this.writes.push([f, n]); } };
    made.push(c);
    return c;
  });
  const seg = (z, tool) => [0, 0, z, 1, 0, z, tool, 1.1, 0.3];
  store.add([seg(0.3, 0), seg(0.3, 0), seg(0.6, 0), seg(0.6, 1), [1, 2, 3], seg(NaN, 0)]);
  assert.equal(store.segments, 4);
  assert.deepEqual(made.map((c) => c.tool), [0, 0, 1]);
  assert.deepEqual(made[0].writes, [[0, 2]]);
  assert.deepEqual(made[1].writes, [[0, 1]]);
  store.add([seg(0.9, 0)]);
  assert.deepEqual(made[1].writes, [[0, 1], [1, 1]]);
  assert.equal(store.layers.count, 3);
  close(store.layers.top, 0.9);
  const gone = [];
  store.clear((c) => gone.push(c));
  assert.equal(gone.length, 3);
  assert.equal(store.segments, 0);
  assert.equal(store.layers.count, 0);
});
