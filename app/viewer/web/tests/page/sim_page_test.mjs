// The machine pages' shared module, checked by hand-computed values: the
// camera's glide and orbit, the frame statistics and loop, the scene's start.
import { test } from 'node:test';
import assert from 'node:assert/strict';

// What the module finds of a browser: a window and the animation frame hook.
const frames = [];
globalThis.window = { __errors: [] };
globalThis.requestAnimationFrame = (f) => frames.push(f);

const { num, glideCamera, glideTo, placeOrbitCamera, nudgeOrbit, frameStats, resetFrameStats, frameLoop, drawPacer,
  startScene }
  = await import('../../../../../assets/web/js/sim_page.mjs');

// Just enough of three.js's vectors for the orbit.
class Vector3 {
  constructor(x = 0, y = 0, z = 0) { this.x = x; this.y = y; this.z = z; }
  clone() { return new Vector3(this.x, this.y, this.z); }
  setFromMatrixColumn(m, i) { [this.x, this.y, this.z] = m.columns[i]; return this; }
  addScaledVector(v, s) { this.x += v.x * s; this.y += v.y * s; this.z += v.z * s; return this; }
  lerpVectors(a, b, t) {
    this.x = a.x + (b.x - a.x) * t; this.y = a.y + (b.y - a.y) * t; this.z = a.z + (b.z - a.z) * t;
    return this;
  }
}
const THREE = { Vector3 };
const close = (a, b) => assert.ok(Math.abs(a - b) < 1e-9, `${a} is not ${b}`);

test('a number from the application, or the default where it is none', () => {
  assert.equal(num('2.5'), 2.5);
  assert.equal(num('-3'), -3);
  assert.equal(num('x', 7), 7);
  assert.equal(num(Infinity, 1), 1);
  assert.equal(num(undefined), 0);
});

test('the glide follows smoothstep and ends at its target', () => {
  const view = { yaw: 0, pitch: 0, dist: 100, target: new Vector3(0, 0, 0) };
  const anim = { t0: 1000, ms: 400, from: { yaw: 0, pitch: 0, dist: 100, target: new Vector3(0, 0, 0) },
    to: { yaw: 1, pitch: 0.4, dist: 300, target: new Vector3(10, -20, 40) } };
  // A quarter of the way: 3k^2 - 2k^3 = 0.15625.
  assert.equal(glideCamera(view, anim, 1100), anim);
  close(view.yaw, 0.15625);
  close(view.dist, 131.25);
  // Half way: exactly half.
  glideCamera(view, anim, 1200);
  close(view.yaw, 0.5); close(view.pitch, 0.2); close(view.dist, 200);
  assert.deepEqual([view.target.x, view.target.y, view.target.z], [5, -10, 20]);
  // At the end and past it: the target, and no glide left.
  assert.equal(glideCamera(view, anim, 1400), null);
  assert.equal(glideCamera(view, anim, 9000), null);
  close(view.yaw, 1); close(view.dist, 300);
  assert.equal(view.target.z, 40);
});

test('a glide starts from where the view is, not from the view itself', () => {
  const view = { yaw: 0.3, pitch: 0.1, dist: 900, target: new Vector3(1, 2, 3) };
  const to = new Vector3(4, 5, 6);
  const anim = glideTo(view, 1, 0.5, 200, to, 450);
  view.target.x = 99;
  assert.equal(anim.ms, 450);
  assert.deepEqual(anim.from, { yaw: 0.3, pitch: 0.1, dist: 900, target: new Vector3(1, 2, 3) });
  assert.deepEqual(anim.to, { yaw: 1, pitch: 0.5, dist: 200, target: to });
});

test('the orbit camera stands at the distance from its target and looks at it', () => {
  const camera = { position: new Vector3(), looked: null };
  camera.position.set = function (x, y, z) { this.x = x; this.y = y; this.z = z; };
  camera.lookAt = (t) => { camera.looked = t; };
  const view = { yaw: 0, pitch: 0, dist: 100, target: new Vector3(1, 2, 3) };
  placeOrbitCamera(camera, view);
  close(camera.position.x, 1); close(camera.position.y, 2); close(camera.position.z, 103);
  assert.equal(camera.looked, view.target);
  // A quarter turn and 30 degrees up: on +X, half the distance up.
  Object.assign(view, { yaw: Math.PI / 2, pitch: Math.PI / 6 });
  placeOrbitCamera(camera, view);
  close(camera.position.x, 1 + 100 * Math.cos(Math.PI / 6));
  close(camera.position.y, 2 + 50);
  close(camera.position.z, 3);
});

test('a SpaceMouse pans in the screen plane, zooms and turns within the limits', () => {
  const camera = { matrix: { columns: [[1, 0, 0], [0, 0, -1], [0, 1, 0]] } };
  const limits = { near: 150, far: 1000, low: -0.2, high: 1.45 };
  const view = { yaw: 0, pitch: 0, dist: 400, target: new Vector3(0, 0, 0) };
  // 400 / 400 = 1: ten millimetres a unit of pan; 5 % of the distance a unit of zoom.
  nudgeOrbit(THREE, camera, view, 1, 2, 1, 2, 1, limits);
  assert.deepEqual([view.target.x, view.target.y, view.target.z], [10, 0, -20]);
  close(view.dist, 380); close(view.yaw, 0.06); close(view.pitch, 0.03);
  nudgeOrbit(THREE, camera, view, 0, 0, -100, 0, 100, limits);
  assert.equal(view.dist, 1000);
  assert.equal(view.pitch, 1.45);
  nudgeOrbit(THREE, camera, view, 0, 0, 100, 0, -100, limits);
  assert.equal(view.dist, 150);
  assert.equal(view.pitch, -0.2);
  // Texts from the application count as their numbers, junk as nothing.
  nudgeOrbit(THREE, camera, view, '1', 'x', '0', '0', '0', limits);
  close(view.target.x, 10 + 150 / 400 * 10);
});

test('the frame statistics come from the frames kept', () => {
  const times = [1000];
  const work = { update: 0, render: 0, n: 0 };
  assert.deepEqual(frameStats(times, work, null, 'low', 0), { frames: 1, fps: 0, ms: 0 });
  times.push(1016, 1032, 1048);
  Object.assign(work, { update: 8, render: 4, n: 2 });
  const renderer = { info: { render: { triangles: 1200, calls: 9 } } };
  assert.deepEqual(frameStats(times, work, renderer, 'medium', 7), { frames: 4, fps: 62.5, ms: 16, quality: 'medium',
    triangles: 1200, calls: 9, updateMs: 4, renderMs: 2, traceLines: 7 });
  resetFrameStats(times, work);
  assert.deepEqual(times, []);
  assert.deepEqual(work, { update: 0, render: 0, n: 0 });
});

test('the frame loop skips paused frames, counts the others and keeps the latest 240', () => {
  frames.length = 0;
  window.__frameCount = 0;
  const times = [];
  const work = { update: 0, render: 0, n: 0 };
  let paused = true;
  const order = [];
  const frame = frameLoop(times, work, () => paused, (now) => order.push('update ' + now), () => order.push('draw'));
  frame(5);
  assert.equal(frames.length, 1);  // the next frame is asked for even when paused
  assert.deepEqual(order, []);
  assert.equal(work.n, 0);
  paused = false;
  frame(21);
  assert.deepEqual(order, ['update 21', 'draw']);
  assert.deepEqual(times, [21]);
  assert.equal(work.n, 1);
  assert.equal(window.__frameCount, 1);
  for (let i = 0; i < 300; i++) frame(100 + i);
  assert.equal(times.length, 240);
  assert.equal(times[0], 160);
  assert.equal(times[239], 399);
  assert.equal(work.n, 301);
});

test('without a pace every frame is drawn, whatever the rate says', () => {
  for (const rate of [undefined, 0, -5, NaN, 'x', Infinity]) {
    const due = drawPacer(rate);
    assert.deepEqual([0, 1, 2, 16, 17].map(due), [true, true, true, true, true], String(rate));
  }
});

test('a paced loop draws a frame once 1/rate s has gone and updates on every frame', () => {
  frames.length = 0;
  window.__frameCount = 0;
  const times = [];
  const work = { update: 0, render: 0, n: 0 };
  const updates = [], draws = [];
  let now = 0;
  const frame = frameLoop(times, work, () => false, (t) => { updates.push(t); now = t; }, () => draws.push(now),
    drawPacer(10));
  // Frames every 30 ms: the first is drawn, then the first one 100 ms or more after the last drawn.
  for (let t = 1000; t <= 1400; t += 30) frame(t);
  assert.equal(updates.length, 14);
  assert.deepEqual(draws, [1000, 1120, 1240, 1360]);
  assert.deepEqual(times, [1000, 1120, 1240, 1360]);
  assert.equal(work.n, 4);
  assert.equal(window.__frameCount, 4);
  assert.equal(frames.length, 14);  // every frame asks for the next
  // A loop given no pacer draws them all.
  const again = [];
  const unpaced = frameLoop([], { update: 0, render: 0, n: 0 }, () => false, () => {}, () => again.push(1));
  for (let t = 0; t < 100; t += 10) unpaced(t);
  assert.equal(again.length, 10);
});

test('the scene starts with its phases, or says its error', () => {
  frames.length = 0;
  window.__errors = [];
  const phases = [];
  let ready = 0;
  const frame = () => {};
  startScene((p) => phases.push(p), () => phases.push('built'), frame, () => { ready++; });
  assert.deepEqual(phases, ['costruzione scena', 'built', 'modello pronto']);
  assert.equal(ready, 1);
  assert.deepEqual(frames, [frame]);
  phases.length = 0;
  frames.length = 0;
  startScene((p) => phases.push(p), () => { throw new Error('geometria'); }, frame, () => { ready++; });
  assert.deepEqual(phases, ['costruzione scena', 'errore: geometria']);
  assert.deepEqual(window.__errors, ['errore: geometria']);
  assert.equal(ready, 1);
  assert.deepEqual(frames, []);
});
