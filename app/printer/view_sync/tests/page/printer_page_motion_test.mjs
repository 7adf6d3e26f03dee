// The printer pages' shared motions: the machine's slide across the card, the
// SpaceMouse on the camera and the way an action leaves; values worked by hand.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { machineSlide, stepSlide, nudgePanOrbit, directActionSender, placePanCamera } from '../../../../../assets/web/js/sim_page.mjs';

test('a slide eases in and out and ends where it was sent', () => {
  const slide = { ...machineSlide('0', '2', '1000'), start: 100 };
  const machine = { position: { x: -1 } };
  // [time, x with 8 scene units a card]: a quarter in, 4·0.25³ = 0.0625 of the way.
  for (const [now, x] of [[100, 0], [350, 1], [600, 8], [850, 15], [1100, 16]]) {
    const left = stepSlide(slide, machine, now, 8);
    assert.ok(Math.abs(machine.position.x - x) < 1e-9, `${now}: ${machine.position.x}`);
    assert.equal(left, now >= 1100 ? null : slide);
  }
  const instant = { ...machineSlide(1, -1, 0), start: 0 };
  assert.equal(stepSlide(instant, machine, 0, 3000), null);
  assert.equal(machine.position.x, -3000);
});

test('the SpaceMouse pans, zooms within its limits and keeps the pitch below 1.4', () => {
  const limits = { pan: 2, near: 600, far: 12000, low: -0.2 };
  const view = { panX: 0, panY: 10, dist: 1000, yaw: 0, pitch: 0 };
  nudgePanOrbit(view, 5, -5, 10, 20, 30, limits);
  assert.deepEqual([view.panX, view.panY], [10, 0]);
  assert.ok(Math.abs(view.dist - 900) < 1e-9);
  assert.ok(Math.abs(view.yaw - 0.2) < 1e-12 && Math.abs(view.pitch - 0.3) < 1e-12);
  nudgePanOrbit(view, 0, 0, 100, 0, 200, limits);
  assert.deepEqual([view.dist, view.pitch], [600, 1.4]);
  nudgePanOrbit(view, 0, 0, -1000, 0, -500, limits);
  assert.deepEqual([view.dist, view.pitch], [6600, -0.2]);
});

test('the camera looks at the pan point from its distance', () => {
  const seen = {};
  const camera = { position: { set(x, y, z) { seen.at = [x, y, z]; } }, lookAt(x, y, z) { seen.to = [x, y, z]; } };
  placePanCamera(camera, { panX: 1, panY: 2, dist: 10, yaw: 0, pitch: 0 });
  assert.deepEqual(seen, { at: [1, 2, 10], to: [1, 2, 0] });
});

test('an action goes by the handler only where the route or the page asks for it', () => {
  const handled = [];
  const recorded = [];
  globalThis.window = { dorvilexHandlers: { callHandler: (name, url) => handled.push([name, url]) } };
  globalThis.location = { href: '' };
  const send = directActionSender('printerAction', (name, args) => recorded.push([name, args]));
  assert.equal(window.__sendAction, send);
  send('printer-action://door');
  assert.equal(location.href, 'printer-action://door');
  send('printer-action://a', 'handler');
  window._latheActionViaHandler = true;
  send('printer-action://b');
  send('printer-action://c', 'navigate');
  assert.deepEqual(handled, [['printerAction', 'printer-action://a'], ['printerAction', 'printer-action://b']]);
  assert.equal(location.href, 'printer-action://c');
  assert.deepEqual(recorded.map(([, args]) => args), [['printer-action://door', 'auto'], ['printer-action://a', 'handler'],
    ['printer-action://b', 'auto'], ['printer-action://c', 'navigate']]);
  delete globalThis.window;
  delete globalThis.location;
});
