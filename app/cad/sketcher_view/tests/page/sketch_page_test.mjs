// The sketch page in Debian's Chromium, headless: its geometry module and
// the window interface the application calls, driven as a user and the
// application drive them. Expected values are worked by hand.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';
import {servePage} from './serve_page.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../../../..');
let server, browser, page;

before(async () => {
  server = await servePage(root);
  browser = await chromium.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                   args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader']});
});
after(async () => { await browser?.close(); server?.close(); });

async function freshPage(mode) {
  if (page) await page.close();
  page = await browser.newPage({viewport: {width: 1000, height: 700}});
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => typeof window.exportForPost === 'function');
  assert.deepEqual(errors, []);
  // The application's handlers, recorded.
  await page.evaluate((m) => {
    window.__msgs = [];
    for (const name of ['CadCamEntities', 'CadCamFile', 'CadCamPrefs'])
      window[name] = {postMessage: (...a) => window.__msgs.push([name, ...a])};
    if (m) window.setSketchMode(m);
  }, mode);
  return page;
}

const lastReport = () => page.evaluate(async () => {
  await new Promise((r) => setTimeout(r, 0));
  const m = window.__msgs.filter((x) => x[0] === 'CadCamEntities').pop();
  return m ? JSON.parse(m[1]) : null;
});

// Clicks at sheet coordinates, where the page shows them.
async function clickAt(x, z) {
  const s = await page.evaluate(([x, z]) => window.__sketchProbe.toScreen({x, z}), [x, z]);
  await page.mouse.move(s.x, s.y);
  await page.mouse.down();
  await page.mouse.up();
}

const near = (a, b, tol = 1e-6) => Math.abs(a - b) <= tol;
function assertPts(actual, expected, tol = 1e-6) {
  assert.equal(actual.length, expected.length, JSON.stringify(actual));
  actual.forEach((p, i) => assert.ok(near(p.x, expected[i][0], tol) && near(p.z, expected[i][1], tol),
                                     `point ${i}: ${JSON.stringify(p)} is not ${expected[i]}`));
}

test('geometry: intersections, snapping, trim, extend, offset, fillet, chamfer', async () => {
  await freshPage();
  const r = await page.evaluate(async () => {
    const G = await import('/cad/sketch_geometry.mjs');
    const L = (a, b, c, d) => G.shapes.line({x: a, z: b}, {x: c, z: d});
    const C = (x, z, r) => G.shapes.circle({x, z}, r);
    const sortPts = (l) => l.map((p) => [+p.x.toFixed(6), +p.z.toFixed(6)]).sort((a, b) => a[0] - b[0] || a[1] - b[1]);
    const snapDrawing = [L(0, 0, 10, 0), C(20, 0, 5), L(0, 0, 10, 10), L(2, 8, 12, 8)];
    const snap = (x, z, opts) => { const s = G.snapPoint({x, z}, snapDrawing, opts); return [s.kind, +s.pt.x.toFixed(6), +s.pt.z.toFixed(6)]; };
    return {
      hits: [
        sortPts(G.intersections(L(0, 0, 10, 10), L(0, 10, 10, 0))),
        sortPts(G.intersections(L(-10, 0, 10, 0), C(0, 0, 5))),
        sortPts(G.intersections(C(0, 0, 5), C(8, 0, 5))),
        sortPts(G.intersections(L(0, 0, 1, 0), L(2, -1, 2, 1))),
        sortPts(G.intersections(G.shapes.arc3({x: 5, z: 0}, {x: 0, z: 5}, {x: -5, z: 0}), L(-10, -3, 10, -3))),
      ],
      snaps: [
        snap(9.6, 0.3, {tol: 1}), snap(5.2, -0.4, {tol: 1}), snap(20.5, 0.5, {tol: 1}), snap(8.3, 7.8, {tol: 1}),
        snap(33.4, 12.6, {tol: 1, grid: 5}), snap(33.4, 12.6, {tol: 1}),
      ],
      trimRight: G.trim(L(0, 5, 10, 5), {x: 8, z: 5}, [L(2, 0, 2, 10), L(6, 0, 6, 10)]),
      trimMiddle: G.trim(L(0, 5, 10, 5), {x: 4, z: 5}, [L(2, 0, 2, 10), L(6, 0, 6, 10)]),
      trimCircle: G.trim(C(0, 0, 5), {x: -5, z: 0}, [L(3, -10, 3, 10)]),
      trimLonely: G.trim(L(0, 0, 10, 0), {x: 5, z: 0}, []),
      extend: G.extend(L(0, 0, 4, 0), {x: 3.5, z: 0}, [L(10, -5, 10, 5), L(-3, -5, -3, 5)]),
      extendBack: G.extend(L(0, 0, 4, 0), {x: 0.5, z: 0}, [L(10, -5, 10, 5), L(-3, -5, -3, 5)]),
      offsets: [G.offset(L(0, 0, 10, 0), 2, {x: 5, z: 3}), G.offset(L(0, 0, 10, 0), 2, {x: 5, z: -3})],
      circleOut: G.offset(C(0, 0, 5), 1, {x: 10, z: 0}),
      circleIn: G.offset(C(0, 0, 5), 1, {x: 1, z: 0}),
      fillet: G.fillet(L(0, 0, 10, 0), L(10, 0, 10, 10), 2),
      filletTooBig: G.fillet(L(0, 0, 10, 0), L(10, 0, 10, 10), 20),
      chamfer: G.chamfer(L(0, 0, 10, 0), L(10, 0, 10, 10), 3),
      slot: G.shapes.slot({x: 0, z: 0}, {x: 10, z: 0}, 4),
      fmt: [1.23456, -0.0004, 10, -2.5, 2.0005, -7.12345, 1e-12].map(G.fmt),
      passes: [G.depthPasses(5, 2), G.depthPasses(4, 2), G.depthPasses(1, 5)],
      arcBox: G.extents([G.shapes.arc3({x: 10, z: 0}, {x: 0, z: 10}, {x: -10, z: 0}), C(30, 0, 2)]),
    };
  });
  assert.deepEqual(r.hits, [[[5, 5]], [[-5, 0], [5, 0]], [[4, -3], [4, 3]], [], []]);
  assert.deepEqual(r.snaps, [['end', 10, 0], ['mid', 5, 0], ['centre', 20, 0], ['intersection', 8, 8],
                             ['grid', 35, 15], [null, 33.4, 12.6]]);
  assert.equal(r.trimRight.length, 1);
  assertPts(r.trimRight[0].pts, [[0, 5], [6, 5]]);
  assert.equal(r.trimMiddle.length, 2);
  assertPts(r.trimMiddle[0].pts, [[0, 5], [2, 5]]);
  assertPts(r.trimMiddle[1].pts, [[6, 5], [10, 5]]);
  // The circle's left part goes: the arc from (3,-4) round by (5,0) to (3,4) stays.
  assert.equal(r.trimCircle[0].type, 'arc');
  assertPts(r.trimCircle[0].pts, [[3, -4], [5, 0], [3, 4]]);
  assert.deepEqual(r.trimLonely, []);
  assertPts(r.extend.pts, [[0, 0], [10, 0]]);
  assertPts(r.extendBack.pts, [[-3, 0], [4, 0]]);
  assertPts(r.offsets[0].pts, [[0, 2], [10, 2]]);
  assertPts(r.offsets[1].pts, [[0, -2], [10, -2]]);
  assertPts(r.circleOut.pts, [[0, 0], [6, 0]]);
  assertPts(r.circleIn.pts, [[0, 0], [4, 0]]);
  // R2 in the corner at (10,0): tangent points 2 mm back, centre (8,2), the
  // arc's middle at 45° from it: (8 + √2, 2 - √2).
  assertPts(r.fillet.first.pts, [[0, 0], [8, 0]]);
  assertPts(r.fillet.second.pts, [[10, 2], [10, 10]]);
  assertPts(r.fillet.arc.pts, [[8, 0], [8 + Math.SQRT2, 2 - Math.SQRT2], [10, 2]]);
  assert.equal(r.filletTooBig, null);
  assertPts(r.chamfer.line.pts, [[7, 0], [10, 3]]);
  assertPts(r.chamfer.first.pts, [[0, 0], [7, 0]]);
  assertPts(r.slot[0].pts, [[0, -2], [10, -2]]);
  assertPts(r.slot[1].pts, [[10, -2], [12, 0], [10, 2]]);
  assertPts(r.slot[2].pts, [[10, 2], [0, 2]]);
  assertPts(r.slot[3].pts, [[0, 2], [-2, 0], [0, -2]]);
  assert.deepEqual(r.fmt, ['1.235', '0', '10', '-2.5', '2.001', '-7.123', '0']);
  assert.deepEqual(r.arcBox, {x0: -10, x1: 32, z0: -2, z1: 10});
  assert.deepEqual(r.passes, [[5 / 3, 10 / 3, 5], [2, 4], [1]]);
});

test('geometry: pocket rings and offsets of a region with an island', async () => {
  const r = await page.evaluate(async () => {
    const G = await import('/cad/sketch_geometry.mjs');
    const rect = (x0, z0, x1, z1) => G.shapes.rectangle({x: x0, z: z0}, {x: x1, z: z1});
    const rings = (es) => G.chains(es).closed.map((c) => G.ringOf(c));
    const small = G.pocketRings(rings(rect(0, 0, 20, 10)), 2, 2);
    const island = G.pocketRings(rings([...rect(0, 0, 40, 30), G.shapes.circle({x: 20, z: 15}, 5)]), 2, 2);
    const box = (ring) => [Math.min(...ring.map((p) => p.x)), Math.min(...ring.map((p) => p.z)),
                           Math.max(...ring.map((p) => p.x)), Math.max(...ring.map((p) => p.z))];
    return {
      small: small.map((rs) => rs.map(box)),
      islandFirst: island[0].map((ring) => G.ringArea(ring)).sort((a, b) => a - b),
      grown: G.offsetRegion(rings(rect(0, 0, 10, 10)), 1).map((ring) => G.ringArea(ring)),
      open: G.chains([G.shapes.line({x: 0, z: 0}, {x: 5, z: 0}), G.shapes.line({x: 5, z: 0}, {x: 5, z: 5})]).open.length,
    };
  });
  // 20 × 10 with a 4 mm cutter at half its diameter: rings 2 and 4 mm in,
  // then nothing (6 mm in would need 12 mm of height).
  assert.deepEqual(r.small, [[[2, 2, 18, 8]], [[4, 4, 16, 6]]]);
  // The outline 2 mm in (36 × 26 = 936 mm²) and the island grown to R7
  // (π·49 = 153.94 mm², a little less as chords), turning the other way.
  assert.equal(r.islandFirst.length, 2);
  assert.ok(near(r.islandFirst[0], -Math.PI * 49, 0.3), String(r.islandFirst[0]));
  assert.ok(near(r.islandFirst[1], 936, 1e-3), String(r.islandFirst[1]));
  // A 10 mm square grown by 1 with round corners: 100 + 4·10 + π = 143.14 mm².
  assert.ok(near(r.grown[0], 140 + Math.PI, 0.05), String(r.grown[0]));
  assert.equal(r.open, 1);
});

test('drawing with the mouse snaps to the grid and to the ends; the page reports it', async () => {
  await freshPage('mill');
  await page.evaluate(() => { window.setTool('line'); });
  await clickAt(0.2, -0.1);
  await clickAt(30.3, 0.2);
  let report = await lastReport();
  let lines = report.filter((e) => e.type === 'line');
  assert.equal(lines.length, 1);
  assertPts(lines[0].pts, [[0, 0], [30, 0]]);
  assert.equal(lines[0].layer, 'L1');
  assert.ok(Number.isInteger(lines[0].id));
  // The report items of the milling sketch follow the records.
  const items = report.filter((e) => !e.type);
  assert.deepEqual(items.map((i) => Object.keys(i)[0]), ['ops', 'layers', 'plate', 'doc']);
  assert.deepEqual(items[1].layers, [{name: 'L1', hidden: false, locked: false, active: true, count: 1}]);

  // A point off the grid: the next line starts on the drawn end, not on the grid.
  await page.evaluate(() => window.importEntities([{type: 'line', pts: [{x: 0, z: 0}, {x: 12.35, z: 7.65}]}],
                                                  {replace: true, center: false}));
  await page.evaluate(() => window.setTool('line'));
  await clickAt(12.6, 7.8);
  await clickAt(20, 7.6);
  report = await lastReport();
  lines = report.filter((e) => e.type === 'line');
  assert.equal(lines.length, 2);
  assertPts(lines[1].pts, [[12.35, 7.65], [20, 8]]);

  // A circle by centre and radius, a rectangle by two corners.
  await page.evaluate(() => window.setTool('circle'));
  await clickAt(50, 20); await clickAt(55, 20);
  await page.evaluate(() => setTool('rectangle'));  // the palette's global form
  await clickAt(60, 0); await clickAt(80, 10);
  report = await lastReport();
  const circle = report.find((e) => e.type === 'circle');
  assertPts(circle.pts, [[50, 20], [55, 20]]);
  assert.equal(report.filter((e) => e.type === 'line').length, 6);
});

test('trimming and filleting with the mouse', async () => {
  await freshPage('mill');
  await page.evaluate(() => window.importEntities([
    {type: 'line', pts: [{x: 0, z: 5}, {x: 40, z: 5}]},
    {type: 'line', pts: [{x: 10, z: 0}, {x: 10, z: 20}]},
    {type: 'line', pts: [{x: 30, z: 0}, {x: 30, z: 20}]},
  ], {replace: true, center: true}));
  await page.evaluate(() => window.setTool('trim'));
  await clickAt(20, 5);
  let report = await lastReport();
  const horizontal = report.filter((e) => e.type === 'line' && e.pts[0].z === 5 && e.pts[1].z === 5);
  assert.equal(horizontal.length, 2);
  assertPts(horizontal[0].pts, [[0, 5], [10, 5]]);
  assertPts(horizontal[1].pts, [[30, 5], [40, 5]]);

  await page.evaluate(() => window.importEntities([
    {type: 'line', pts: [{x: 0, z: 0}, {x: 10, z: 0}]},
    {type: 'line', pts: [{x: 10, z: 0}, {x: 10, z: 10}]},
  ]));
  await page.evaluate(() => window.setTool('fillet'));
  await clickAt(5, 0);
  await clickAt(10, 5);
  await page.fill('#askValue', '2');
  await page.press('#askValue', 'Enter');
  report = await lastReport();
  const arc = report.find((e) => e.type === 'arc');
  assertPts(arc.pts, [[8, 0], [8 + Math.SQRT2, 2 - Math.SQRT2], [10, 2]]);
});

test('a pocket, an engraving and drilled holes give their ISO program', async () => {
  await freshPage('mill');
  await page.evaluate(() => {
    window.importEntities([
      {type: 'line', pts: [{x: 0, z: 0}, {x: 20, z: 0}]}, {type: 'line', pts: [{x: 20, z: 0}, {x: 20, z: 10}]},
      {type: 'line', pts: [{x: 20, z: 10}, {x: 0, z: 10}]}, {type: 'line', pts: [{x: 0, z: 10}, {x: 0, z: 0}]},
    ]);
    window.setCamMillTool({tool: 'Fresa D4', dia: 4});
    setTool('pocket');
  });
  let report = await lastReport();
  const ops = report.find((i) => i.ops).ops;
  assert.equal(ops.length, 1);
  assert.equal(ops[0].type, 'pocket');
  await page.evaluate((id) => window.setOperationDepth(id, 2), ops[0].id);
  const gcode = await page.evaluate(() => window.toolpathGcode());
  const lines = gcode.trim().split('\n');
  assert.deepEqual(lines.slice(0, 7), ['%', 'O0001 (SKETCH)', 'G21 G17 G90 G40 G49 G80', `(${ops[0].label})`,
                                       'T1 M6', 'S4000 M3', 'G0 Z5']);
  assert.deepEqual(lines.slice(-4), ['M5', 'G0 Z5', 'M30', '%']);
  // One pass 2 mm down (the step is the radius); the inner ring (4,4)-(16,6)
  // first, then the outer (2,2)-(18,8), each closed on its start.
  assert.deepEqual(lines.filter((l) => l.startsWith('G1 Z')), ['G1 Z-2 F150', 'G1 Z-2 F150']);
  const rings = [];
  for (const l of lines) {
    if (l.startsWith('G0 X')) rings.push([]);
    const m = /^G[01] X(-?[\d.]+) Y(-?[\d.]+)/.exec(l);
    if (m) rings[rings.length - 1].push(`${m[1]},${m[2]}`);
  }
  assert.equal(rings.length, 2);
  assert.deepEqual([...new Set(rings[0])].sort(), ['16,4', '16,6', '4,4', '4,6']);
  assert.deepEqual([...new Set(rings[1])].sort(), ['18,2', '18,8', '2,2', '2,8']);
  assert.equal(rings[0][0], rings[0][rings[0].length - 1]);
  // The tool path is drawn on the sheet, and the suppressed operation makes none.
  await page.evaluate((id) => window.setOperationSuppressed(id, true), ops[0].id);
  assert.equal(await page.evaluate(() => window.toolpathGcode()), null);

  // Engraving a half circle over the top runs counter-clockwise: G3; the
  // same half circle drawn the other way is G2 (ISO, seen from +Z).
  await page.evaluate(() => {
    window.importEntities([{type: 'arc', pts: [{x: 10, z: 0}, {x: 0, z: 10}, {x: -10, z: 0}]}]);
    window.setCamMillTool({tool: 'Incisore D1', dia: 1});
    setTool('engrave');
  });
  let text = await page.evaluate(() => window.toolpathGcode({name: 'Targa', number: 12}));
  assert.match(text, /^%\nO0012 \(Targa\)\n/);
  assert.match(text, /\nG0 X10 Y0\nG1 Z-0.3 F150\nG3 X-10 Y0 I-10 J0 F600\nG0 Z5\n/);
  await page.evaluate(() => {
    window.importEntities([{type: 'arc', pts: [{x: -10, z: 0}, {x: 0, z: 10}, {x: 10, z: 0}]}]);
    setTool('engrave');
  });
  text = await page.evaluate(() => window.toolpathGcode());
  assert.match(text, /\nG2 X10 Y0 I10 J0 F600\n/);

  await page.evaluate(() => {
    window.importEntities([{type: 'circle', pts: [{x: 10, z: 10}, {x: 13, z: 10}]},
                           {type: 'circle', pts: [{x: 30, z: 10}, {x: 33, z: 10}]}]);
    window.setCamMillTool({tool: 'Punta D6', dia: 6});
    setTool('drill');
  });
  text = await page.evaluate(() => window.toolpathGcode());
  assert.match(text, /\nG81 X10 Y10 Z-5 R2 F150\nX30 Y10\nG80\nG0 Z5\n/);
  assert.deepEqual(await page.evaluate(() => window.camToolList()), [{tool: 'Punta D6', dia: 6}]);
  // The machine's number for the sketch's tool goes into that program only.
  text = await page.evaluate(() => window.toolpathGcode({number: 7, millTool: {from: 'Punta D6', number: 4}}));
  assert.match(text, /^%\nO0007 /);
  assert.match(text, /\nT4 M6\n/);
  assert.doesNotMatch(text, /\nT1 M6\n/);
  assert.match(await page.evaluate(() => window.toolpathGcode()), /\nT1 M6\n/);
  assert.match(await page.evaluate(() => window.toolpathGcode({millTool: {from: 'Altra', number: 4}})), /\nT1 M6\n/);
  assert.match(await page.evaluate(() => window.toolpathGcode({millTool: {from: 'Punta D6', number: 0}})), /\nT1 M6\n/);
  assert.deepEqual(await page.evaluate(() => window.camToolList()), [{tool: 'Punta D6', dia: 6}]);
});

test('the lathe profile exports for the post-processor, from the larger end', async () => {
  await freshPage();
  assert.equal(await page.evaluate(() => window.exportForPost()), null);
  await page.evaluate(() => window.importEntities([
    {type: 'line', pts: [{x: 0, z: 15}, {x: 0, z: 0}]},
    {type: 'arc', pts: [{x: 5, z: 10}, {x: 5 * Math.SQRT1_2, z: 10 + 5 * Math.SQRT1_2}, {x: 0, z: 15}]},
    {type: 'line', pts: [{x: 28, z: 10}, {x: 5, z: 10}]},
    {type: 'line', pts: [{x: 30, z: 8}, {x: 28, z: 10}]},
    {type: 'line', pts: [{x: 30, z: 0}, {x: 30, z: 8}]},
    {type: 'thread', pts: [{x: 28, z: 10}, {x: 15, z: 10}], thread: {pitch: 1.5, designation: 'M20x1.5'}},
  ]));
  const ex = await page.evaluate(() => window.exportForPost());
  assert.deepEqual(ex.trace1, [
    {type: 'line', start: {x: 30, z: 0}, end: {x: 30, z: 8}},
    {type: 'line', start: {x: 30, z: 8}, end: {x: 28, z: 10}},
    {type: 'line', start: {x: 28, z: 10}, end: {x: 5, z: 10}},
    // from (5,10) about (0,10) up to (0,15): counter-clockwise on the sheet
    {type: 'arc', start: {x: 5, z: 10}, end: {x: 0, z: 15}, center: {x: 0, z: 10}, radius: 5, clockwise: false},
    {type: 'line', start: {x: 0, z: 15}, end: {x: 0, z: 0}},
  ]);
  assert.equal(ex.zMin, 0);
  assert.equal(ex.zMax, 30);
  assert.equal(ex.maxDiameter, 30);
  assert.deepEqual(ex.threads, [{z1: 28, z2: 15, diameter: 20, pitch: 1.5, designation: 'M20x1.5', internal: false}]);
  assert.deepEqual([ex.trace2, ex.trace1Int, ex.trace2Int], [[], [], []]);
});

test('documents, layers, texts and the page messages', async () => {
  await freshPage('mill');
  await page.evaluate(() => {
    window.setI18n({'tool.line.hint': 'Fai clic su due punti'});
    window.setTool('line');
  });
  assert.equal(await page.textContent('#hint'), 'Fai clic su due punti');
  assert.equal(await page.evaluate(() => window.importEntities([{type: 'line', pts: [{x: 0, z: 0}, {x: 5, z: 0}]},
                                                                 {type: 'gizmo', pts: [], extra: 7}, 3])), 2);
  await page.evaluate(() => {
    window.newLayer('Fori');
    window.importEntities([{type: 'circle', pts: [{x: 10, z: 10}, {x: 12, z: 10}]}], {replace: false});
    window.setLayerHidden('Fori', true);
    window.renameLayer('Fori', 'Holes');
    window.setDocName('Flangia');
  });
  let report = await lastReport();
  assert.deepEqual(report.find((i) => i.layers).layers, [
    {name: 'L1', hidden: false, locked: false, active: false, count: 2},
    {name: 'Holes', hidden: true, locked: false, active: true, count: 1},
  ]);
  assert.deepEqual(report.find((i) => i.doc).doc, {name: 'Flangia'});
  assert.deepEqual(report.find((e) => e.type === 'gizmo').extra, 7);

  // Ctrl+S sends the document; reopening it gives back the same drawing.
  await page.focus('#sheet');
  await page.keyboard.press('Control+s');
  const saved = await page.evaluate(() => window.__msgs.filter((m) => m[0] === 'CadCamFile').pop());
  assert.equal(saved[1], 'save');
  const doc = JSON.parse(saved[2]);
  assert.equal(doc.format, 'dorvilex_cadcam_lathe');
  assert.equal(doc.version, 1);
  assert.deepEqual(doc.entities.map((e) => [e.type, e.layer]), [['line', 'L1'], ['gizmo', 'L1'], ['circle', 'Holes']]);
  await page.evaluate(() => window.clearAll());
  assert.equal((await lastReport()).filter((e) => e.type).length, 0);
  await page.evaluate((d) => window.importDocument(d), doc);
  report = await lastReport();
  assert.deepEqual(report.filter((e) => e.type).map((e) => [e.type, e.layer]),
                   [['line', 'L1'], ['gizmo', 'L1'], ['circle', 'Holes']]);
  await page.keyboard.press('Control+g');
  assert.deepEqual(await page.evaluate(() => window.__msgs.filter((m) => m[0] === 'CadCamFile').pop()),
                   ['CadCamFile', 'gcode']);

  // The print image is a PNG of the drawing with its scale.
  const img = await page.evaluate(() => { window.setSheetSettings('{"dimFontMm":5,"sheetScale":"2"}'); return window.exportPrintImage(); });
  assert.match(img.png, /^data:image\/png;base64,/);
  assert.equal(img.scaleLabel, '2:1');
  assert.equal(img.dimFontMm, 5);
  const ext = await page.evaluate(() => window.plateExtents());
  assert.deepEqual(ext, {x0: 0, x1: 12, z0: 0, z1: 12});
});

test('dragging over a drawing of 2,000 entities keeps 30 frames a second', async () => {
  await freshPage('mill');
  const perMove = await page.evaluate(async () => {
    const list = [];
    for (let i = 0; i < 2000; ++i) {
      const x = (i % 50) * 6, z = Math.floor(i / 50) * 6;
      list.push(i % 2 ? {type: 'line', pts: [{x, z}, {x: x + 5, z: z + 3}]}
                      : {type: 'arc', pts: [{x, z}, {x: x + 2, z: z + 2}, {x: x + 4, z}]});
    }
    window.importEntities(list);
    setTool('pocket');
    setTool('line');
    const canvas = document.getElementById('sheet');
    const r = canvas.getBoundingClientRect();
    const at = (k) => ({clientX: r.left + 200 + k * 7, clientY: r.top + 300 + (k % 13) * 5, bubbles: true});
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    // The work of a frame, each move painted before the next: drawing a line,
    // then panning (the page's own count of the time it paints).
    const perFrame = async (tool) => {
      setTool(tool);
      canvas.dispatchEvent(new PointerEvent('pointerdown', {...at(0), button: 0}));
      await frame();
      const before = window.__sketchProbe.stats();
      const n = 60;
      for (let k = 1; k <= n; ++k) { canvas.dispatchEvent(new PointerEvent('pointermove', at(k))); await frame(); }
      const after = window.__sketchProbe.stats();
      window.dispatchEvent(new PointerEvent('pointerup', at(n)));
      window.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape'}));
      if (after.frames - before.frames < n) return Infinity;
      return (after.paintMs - before.paintMs) / (after.frames - before.frames);
    };
    return Math.max(await perFrame('line'), await perFrame('hand'));
  });
  console.log(`# one drag step over 2,000 entities: ${perMove.toFixed(1)} ms painting`);
  assert.ok(perMove < 1000 / 30, `${perMove} ms a step`);

  // The frames really shown: one move a frame for 2 s, panning and drawing a
  // line, with the sheet's raster in each frame, the better of two runs. The
  // drawing may not slow the page below 30 frames a second, or below half of
  // what the empty sheet gets on a machine too busy for that (a canvas that
  // rasterised the drawing in software GL got an eighth of it).
  const framesPerSecond = (tool) => page.evaluate((tool) => new Promise((resolve) => {
    setTool(tool);
    const canvas = document.getElementById('sheet');
    const r = canvas.getBoundingClientRect();
    const at = (k) => ({clientX: r.left + 200 + (k % 100) * 3, clientY: r.top + 300 + (k % 13) * 5, bubbles: true});
    canvas.dispatchEvent(new PointerEvent('pointerdown', {...at(0), button: 0}));
    let k = 0, t0 = null;
    const tick = (now) => {
      if (t0 === null) t0 = now;
      canvas.dispatchEvent(new PointerEvent('pointermove', at(++k)));
      if (now - t0 < 2000) { requestAnimationFrame(tick); return; }
      window.dispatchEvent(new PointerEvent('pointerup', at(k)));
      window.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape'}));
      resolve((k - 1) * 1000 / (now - t0));
    };
    requestAnimationFrame(tick);
  }), tool);
  const best = async (tool) => Math.max(await framesPerSecond(tool), await framesPerSecond(tool));
  const full = {hand: await best('hand'), line: await best('line')};
  await page.evaluate(() => window.clearAll());
  const empty = await best('hand');
  console.log(`# frames a second over 2,000 entities: panning ${full.hand.toFixed(1)}, drawing a line ` +
              `${full.line.toFixed(1)}; the empty sheet ${empty.toFixed(1)}`);
  for (const [how, fps] of Object.entries(full))
    assert.ok(fps >= Math.min(30, 0.5 * empty), `${how}: ${fps.toFixed(1)} fps, the empty sheet ${empty.toFixed(1)}`);
});

// The sheet painted while the hand drags it, shifted and patched frame by
// frame, is the sheet painted afresh at the same place: a lathe profile with
// its dashed axis and mirrored half, and a plate with a pocket's tool path,
// a text and a dimension, among 150 short lines (a sheet of few records is
// painted afresh instead), dragged to and fro in both directions. The short
// lines lie level: the rasteriser shades a slanted stroke that the sheet's
// right edge cuts a little differently (up to 34 levels) from the same
// stroke inside, whether shifted or painted afresh.
test('a sheet dragged with the hand is the same picture as the sheet painted afresh', async () => {
  const drawing = [
    {type: 'line', pts: [{x: -40, z: 0}, {x: -40, z: 12}]},
    {type: 'line', pts: [{x: -40, z: 12}, {x: -10, z: 12}]},
    {type: 'arc', pts: [{x: -10, z: 12}, {x: -5, z: 17}, {x: 0, z: 12}]},
    {type: 'circle', pts: [{x: 20, z: 20}, {x: 26, z: 20}]},
    {type: 'line', pts: [{x: 10, z: 5}, {x: 30, z: 5}]},
    {type: 'line', pts: [{x: 30, z: 5}, {x: 30, z: 30}]},
    {type: 'line', pts: [{x: 30, z: 30}, {x: 10, z: 30}]},
    {type: 'line', pts: [{x: 10, z: 30}, {x: 10, z: 5}]},
    {type: 'text', pts: [{x: -30, z: 25}], text: 'Ø20 h7'},
    {type: 'dim_linear', pts: [{x: -40, z: 0}, {x: -10, z: 0}, {x: -25, z: -8}]},
  ];
  for (let i = 0; i < 150; ++i)
    drawing.push({type: 'line', pts: [{x: -60 + (i % 15) * 8, z: 40 + Math.floor(i / 15) * 3},
                                      {x: -55 + (i % 15) * 8, z: 40 + Math.floor(i / 15) * 3}]});
  for (const mode of ['lathe', 'mill']) {
    await freshPage(mode);
    const r = await page.evaluate(async (drawing) => {
      window.importEntities(drawing);
      if (window.__sketchProbe.state().mode === 'mill') { setTool('pocket'); }
      setTool('hand');
      const canvas = document.getElementById('sheet');
      const c = canvas.getContext('2d');
      const pixels = () => c.getImageData(0, 0, canvas.width, canvas.height).data;
      const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
      const b = canvas.getBoundingClientRect();
      const at = (x, y) => ({clientX: b.left + x, clientY: b.top + y, bubbles: true, button: 0});
      const start = pixels();
      canvas.dispatchEvent(new PointerEvent('pointerdown', at(300, 300)));
      // Right and down, then back left and up past the start.
      const path = [];
      for (let k = 1; k <= 20; ++k) path.push([300 + 7 * k, 300 + 3 * k]);
      for (let k = 1; k <= 30; ++k) path.push([440 - 9 * k, 360 - 5 * k]);
      for (const [x, y] of path) { canvas.dispatchEvent(new PointerEvent('pointermove', at(x, y))); await frame(); }
      window.dispatchEvent(new PointerEvent('pointerup', at(...path[path.length - 1])));
      await frame();
      const dragged = pixels();
      window.setTheme(window.__sketchProbe.state().theme);
      const afresh = pixels();
      let off = 0, moved = 0, worst = 0;
      const total = afresh.length / 4;
      for (let i = 0; i < afresh.length; i += 4) {
        const d = (a) => Math.max(Math.abs(a[i] - afresh[i]), Math.abs(a[i + 1] - afresh[i + 1]),
                                  Math.abs(a[i + 2] - afresh[i + 2]));
        if (d(dragged) > 2) ++off;
        worst = Math.max(worst, d(dragged));
        if (d(start) > 2) ++moved;
      }
      return {off, moved, worst, total};
    }, drawing);
    console.log(`# ${mode}, dragged against afresh: ${r.off} pixels differ, by up to ${r.worst}`);
    assert.ok(r.moved > 2000, `${mode}: the drag moved the sheet (${r.moved} pixels changed)`);
    // The same picture but for a stray shade (81 pixels by up to 4 levels on
    // the plate's curves): a record left out of a strip changes hundreds of
    // pixels by 80 levels and more, a stroke of another width hundreds.
    assert.ok(r.off <= 200 && r.worst <= 16,
              `${mode}: ${r.off} of ${r.total} pixels differ from the sheet painted afresh, by up to ${r.worst}`);
  }
});

// LinuxCNC's interpreter reads the page's programs without an error and
// turns the arcs the way ISO says: counter-clockwise (1) for G3 seen from +Z.
test('LinuxCNC rs274 reads the tool paths as the page meant them', async (t) => {
  const {spawnSync} = await import('node:child_process');
  const fs = await import('node:fs');
  const os = await import('node:os');
  if (spawnSync('rs274', ['-h']).error) { t.skip('rs274 (linuxcnc-uspace) is not installed'); return; }
  await freshPage('mill');
  const programs = await page.evaluate(() => {
    const out = [];
    window.importEntities([
      {type: 'line', pts: [{x: 0, z: 0}, {x: 20, z: 0}]}, {type: 'line', pts: [{x: 20, z: 0}, {x: 20, z: 10}]},
      {type: 'line', pts: [{x: 20, z: 10}, {x: 0, z: 10}]}, {type: 'line', pts: [{x: 0, z: 10}, {x: 0, z: 0}]},
    ]);
    window.setCamMillTool({tool: 'Fresa D4', dia: 4});
    setTool('pocket');
    window.setOperationDepth(window.__sketchProbe.state().ops[0].id, 2);
    out.push(window.toolpathGcode());
    for (const pts of [[{x: 10, z: 0}, {x: 0, z: 10}, {x: -10, z: 0}], [{x: -10, z: 0}, {x: 0, z: 10}, {x: 10, z: 0}]]) {
      window.importEntities([{type: 'arc', pts}]);
      setTool('engrave');
      out.push(window.toolpathGcode());
    }
    return out;
  });
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'sketch-'));
  const run = (text, i) => {
    const file = path.join(dir, `p${i}.ngc`);
    fs.writeFileSync(file, text);
    const r = spawnSync('rs274', ['-g', file], {encoding: 'utf8', timeout: 20000});
    return r.stdout + r.stderr;
  };
  const canon = programs.map(run);
  for (const c of canon) assert.doesNotMatch(c, /error|differs|unknown/i);
  // The pocket's rings at Z-2: the inner (4,4)-(16,6) and the outer (2,2)-(18,8).
  for (const corner of ['4.0000, 4.0000', '16.0000, 6.0000', '2.0000, 2.0000', '18.0000, 8.0000'])
    assert.match(canon[0], new RegExp(`STRAIGHT_FEED\\(${corner}, -2.0000`), corner);
  assert.match(canon[1], /ARC_FEED\(-10\.0000, 0\.0000, 0\.0000, 0\.0000, 1, -0\.3000/);
  assert.match(canon[2], /ARC_FEED\(10\.0000, 0\.0000, 0\.0000, 0\.0000, -1, -0\.3000/);
  fs.rmSync(dir, {recursive: true, force: true});
});

// The profile the lathe (or a STEP analysis) hands over as contour segments:
// X a diameter, Z along the axis; the sheet draws x = Z and z = X / 2.
test('a profile of contour segments opens as lines and arcs on the sheet', async () => {
  await freshPage();
  const report = await page.evaluate(async () => {
    window.importProfile(JSON.stringify([
      {type: 0, startX: 0, startZ: 0, endX: 20, endZ: 0, centerX: null, centerZ: null, radius: null, clockwise: null},
      {type: 1, startX: 20, startZ: 0, endX: 30, endZ: -5, centerX: 20, centerZ: -5, radius: 5, clockwise: false},
      {type: 0, startX: 30, startZ: -5, endX: 30, endZ: -40},
      {type: 0, startX: 'x', startZ: 0, endX: 1, endZ: 1},
    ]));
    await new Promise((r) => setTimeout(r, 0));
    return window.__sketchProbe.state().entities;
  });
  assert.deepEqual(report.map((e) => e.type), ['line', 'arc', 'line']);
  assertPts(report[0].pts, [[0, 0], [0, 10]]);
  // From (0, 10) about (-5, 10) to (-5, 15): a quarter turned counter-clockwise.
  assertPts(report[1].pts, [[0, 10], [-5 + 5 * Math.SQRT1_2, 10 + 5 * Math.SQRT1_2], [-5, 15]], 1e-9);
  assertPts(report[2].pts, [[-5, 15], [-40, 15]]);
});

// The sections the milling print reads: the outline's extent, the depth and
// the islands, a circle marked round.
test('machining sections give the pocket its extent and its islands', async () => {
  await freshPage('mill');
  const sections = await page.evaluate(() => {
    window.importEntities([
      {type: 'line', pts: [{x: 0, z: 0}, {x: 40, z: 0}]}, {type: 'line', pts: [{x: 40, z: 0}, {x: 40, z: 30}]},
      {type: 'line', pts: [{x: 40, z: 30}, {x: 0, z: 30}]}, {type: 'line', pts: [{x: 0, z: 30}, {x: 0, z: 0}]},
      {type: 'circle', pts: [{x: 20, z: 15}, {x: 25, z: 15}]},
    ]);
    setTool('pocket');
    window.setOperationDepth(window.__sketchProbe.state().ops[0].id, 3);
    return window.machiningSections();
  });
  assert.equal(sections.length, 1);
  assert.deepEqual({...sections[0], islands: undefined}, {x0: 0, x1: 40, depth: 3, through: false, global: false, islands: undefined});
  assert.equal(sections[0].islands.length, 1);
  assert.equal(sections[0].islands[0].round, true);
  assert.ok(near(sections[0].islands[0].x0, 15, 1e-6) && near(sections[0].islands[0].x1, 25, 1e-6));
});

test('the language sets the reading direction and the theme the page colours', async () => {
  await freshPage();
  const look = () => page.evaluate(() => {
    window.setI18n({'tool.hand.label': 'x', 'tool.hand.hint': 'اسحب 12.5 mm'});
    window.setTool('hand');
    const hint = document.getElementById('hint').getBoundingClientRect();
    const px = document.getElementById('sheet').getContext('2d').getImageData(2, 2, 1, 1).data;
    return {dir: document.documentElement.dir, lang: document.documentElement.lang,
            hintLeft: hint.left, hintRight: window.innerWidth - hint.right,
            coordsDir: getComputedStyle(document.getElementById('coords')).direction,
            inputDir: getComputedStyle(document.getElementById('askValue')).direction,
            ground: getComputedStyle(document.body).backgroundColor,
            hintGround: getComputedStyle(document.getElementById('hint')).backgroundColor,
            ink: getComputedStyle(document.body).color, sheet: [px[0], px[1], px[2]]};
  });
  // [language sent, dir, lang]; a malformed code leaves the page as it was.
  const languages = [['ar', 'rtl', 'ar'], ['it', 'ltr', 'it'], ['ar', 'rtl', 'ar'], ['ar"><b>', 'rtl', 'ar'],
                     ['fr', 'ltr', 'fr'], [7, 'ltr', 'fr']];
  for (const [language, dir, lang] of languages) {
    await page.evaluate((l) => window.setLanguage(l), language);
    const l = await look();
    assert.equal(l.dir, dir, String(language));
    assert.equal(l.lang, lang, String(language));
    // The hint box sits 12 px from the side the language starts on.
    assert.equal(dir === 'rtl' ? l.hintRight : l.hintLeft, 12, `${language}: ${JSON.stringify(l)}`);
    assert.ok((dir === 'rtl' ? l.hintLeft : l.hintRight) > 300, String(language));
    // Coordinates and typed numbers read left to right in every language.
    assert.equal(l.coordsDir, 'ltr');
    assert.equal(l.inputDir, 'ltr');
  }
  // [theme sent, page ground, hint ground, text, sheet pixel]: #0d1520 and #f8fafc.
  const dark = ['rgb(13, 21, 32)', 'rgba(13, 21, 32, 0.85)', 'rgb(203, 213, 225)', [13, 21, 32]];
  const light = ['rgb(248, 250, 252)', 'rgba(241, 245, 249, 0.92)', 'rgb(30, 41, 59)', [248, 250, 252]];
  const themes = [[null, dark], ['light', light], ['blue', light], ['dark', dark], ['light', light]];
  for (const [theme, want] of themes) {
    if (theme) await page.evaluate((th) => window.setTheme(th), theme);
    const l = await look();
    assert.deepEqual([l.ground, l.hintGround, l.ink, l.sheet], want, String(theme));
  }
});

test('dimensions and texts on the sheet read left to right in Arabic too', async () => {
  await freshPage();
  await page.evaluate(() => window.importEntities([
    {type: 'line', pts: [{x: 0, z: 10}, {x: 40, z: 10}]},
    {type: 'dim_diam', pts: [{x: 20, z: 10}, {x: 24, z: 16}]},
    {type: 'dim_linear', pts: [{x: 0, z: 10}, {x: 40, z: 10}, {x: 20, z: 20}], tol: {plus: 0.1, minus: -0.1}},
    {type: 'text', pts: [{x: 5, z: -5}], text: 'Ø20 h7 - 1x45°'},
    {type: 'gdt', pts: [{x: 30, z: 0}, {x: 34, z: -6}], sym: 'position', dia: true, val: '0.05', datum: 'A'},
  ], {replace: true, center: true}));
  // The sheet as drawn and as printed, in one language and then the other.
  const sheet = (language) => page.evaluate((l) => {
    window.setLanguage(l);
    window.setTheme('dark');  // draws the sheet again
    return {screen: document.getElementById('sheet').toDataURL(), print: window.exportPrintImage().png};
  }, language);
  const english = await sheet('en');
  const arabic = await sheet('ar');
  assert.equal(await page.evaluate(() => document.documentElement.dir), 'rtl');
  assert.ok(arabic.screen === english.screen, 'the sheet on screen differs in Arabic');
  assert.ok(arabic.print === english.print, 'the printed sheet differs in Arabic');
});
