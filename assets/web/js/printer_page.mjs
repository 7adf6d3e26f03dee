// The printer's 3D page: a procedural model of the two-extruder printer (frame,
// bed, gantry, two hotends, doors, dryboxes, rear panel, lamp stack, operator
// panel and HMI screen), the part growing from the extrusion segments the
// application sends, and the nozzle's recent path. Every page function the
// application calls is on window; the page answers through "printer-action" URLs.
import * as THREE from 'three';
import { ExtrusionStore, CORNERS, INDICES, BOTTOM_SHADE } from './printer_extrusions.mjs';
import { softwareRenderer, fitToWindow, directActionSender, placePanCamera, machineSlide, stepSlide,
  nudgePanOrbit, unmaskedGpuName, drawPacer } from './sim_page.mjs';

const SCHEME = 'printer-action://';
const HANDLER = 'printerAction';
const query = new URLSearchParams(location.search);
const calls = [];
window.__calls = calls;
// Script errors, for the page's tests.
window.__errors = [];
window.addEventListener('error', (e) => { window.__errors.push(String(e.message)); });
// Calls are kept for the bridge's checks; big payloads only by name, and
// only the latest thousand, so a long print does not grow the page.
const record = (name, args) => {
  calls.push([name, name === 'addExtrusions' ? [] : Array.from(args)]);
  if (calls.length > 1000) calls.splice(0, calls.length - 1000);
};

let paused = query.get('paused') === '1';
let phase = 'avvio';
let texts = {};

// Render quality: a software renderer (no GPU) draws without antialiasing
// and at most one pixel per CSS pixel, or it cannot keep up with a print.
const LEVELS = { high: 2, medium: 1.25, low: 1, minimal: 0.75 };
const SOFTWARE = softwareRenderer();
let qualityName = query.get('quality') || 'auto';
const ratioOf = (name) => LEVELS[name === 'auto' || !LEVELS[name] ? (SOFTWARE ? 'low' : 'medium') : name];
const renderer = new THREE.WebGLRenderer({ antialias: !SOFTWARE && query.get('light') !== '1', alpha: false });
renderer.setClearColor(0x0d1520, 1);
renderer.setPixelRatio(Math.min(window.devicePixelRatio || 1, ratioOf(qualityName)));
document.body.appendChild(renderer.domElement);
const scene = new THREE.Scene();
const camera = new THREE.PerspectiveCamera(38, 1, 10, 40000);
const home = { yaw: 0.62, pitch: 0.30, dist: 4300, panX: 0, panY: 900 };
const view = { ...home };
const sky = new THREE.HemisphereLight(0xdbe8ff, 0x1a2233, 1.5);
scene.add(sky);
const sun = new THREE.DirectionalLight(0xffffff, 2.0);
sun.position.set(2000, 4000, 3000);
scene.add(sun);

// Machine geometry in mm: the bed is 800 x 800, its top at the nozzle's
// height (NOZZLE_Y) when Z is 0, lower as Z grows.
const NOZZLE_Y = 1250;
const BED = 800;
// Lambert shading throughout: a software renderer shades a full window of
// physically based materials at a fraction of the frame rate.
const mat = (color) => new THREE.MeshLambertMaterial({ color });
const M = {
  frame: mat(0x3a4452),
  panel: mat(0xe6eaef),
  steel: mat(0xb8c2cc),
  bed: mat(0x20262e),
  accent: mat(0x2f7de1),
  dark: mat(0x1b222b),
  glass: new THREE.MeshLambertMaterial({ color: 0x9fc8ff, transparent: true, opacity: 0.18, depthWrite: false }),
  hot: mat(0xc0392b),
};
const boxGeo = new THREE.BoxGeometry(1, 1, 1);
function box(parent, w, h, d, m, x, y, z) {
  const mesh = new THREE.Mesh(boxGeo, m);
  mesh.scale.set(w, h, d);
  mesh.position.set(x, y, z);
  parent.add(mesh);
  return mesh;
}
function cyl(parent, r, l, m, x, y, z, axis, seg = 24) {
  const mesh = new THREE.Mesh(new THREE.CylinderGeometry(r, r, l, seg), m);
  if (axis === 'x') mesh.rotation.z = Math.PI / 2;
  if (axis === 'z') mesh.rotation.x = Math.PI / 2;
  mesh.position.set(x, y, z);
  parent.add(mesh);
  return mesh;
}

const machine = new THREE.Group();
scene.add(machine);
// Frame: base, four posts, top ring, side and rear skins.
const W = 1200, D = 1200, H = 1900;
box(machine, W + 80, 260, D + 80, M.dark, 0, 130, 0);
for (const x of [-W / 2, W / 2]) for (const z of [-D / 2, D / 2]) box(machine, 50, H, 50, M.frame, x, 260 + H / 2, z);
for (const z of [-D / 2, D / 2]) box(machine, W, 50, 50, M.frame, 0, 260 + H, z);
for (const x of [-W / 2, W / 2]) box(machine, 50, 50, D, M.frame, x, 260 + H, 0);
box(machine, W, 40, D, M.panel, 0, 285 + H, 0);
// The side skins are opaque up to the posts' height of the bed; only the door is glass.
box(machine, 10, 500, D - 60, M.panel, -W / 2, 510, 0);
box(machine, 10, 500, D - 60, M.panel, W / 2, 510, 0);

// Rear panel, hinged at its top.
const rear = new THREE.Group();
rear.position.set(0, 260 + H - 40, -D / 2 - 5);
machine.add(rear);
box(rear, W - 60, H - 80, 12, M.panel, 0, -(H - 80) / 2, 0);
let rearTarget = 0;

// Front door, hinged at its left edge; clicking it sends "door".
const door = new THREE.Group();
door.position.set(-W / 2 + 30, 260 + H / 2, D / 2 + 10);
machine.add(door);
const doorGlass = box(door, W - 60, H - 80, 12, M.glass, (W - 60) / 2, 0, 0);
box(door, 30, H - 80, 20, M.frame, 0, 0, 0);
box(door, 30, 300, 40, M.steel, W - 120, 0, 20);
doorGlass.userData.door = true;
let doorTarget = 0;

// Bed on four Z screws; the part is its child and moves with it.
const bed = new THREE.Group();
machine.add(bed);
box(bed, BED + 40, 30, BED + 40, M.bed, 0, -15, 0);
const grid = new THREE.GridHelper(BED, 16, 0x4b5563, 0x343c46);
grid.position.y = 0.6;
bed.add(grid);
for (const x of [-460, 460]) for (const z of [-460, 460]) cyl(machine, 12, H - 100, M.steel, x, 260 + (H - 100) / 2, z, 'y', 10);
const part = new THREE.Group();
bed.add(part);

// Gantry: the Y beam moves front to back, the head moves along X on it.
const gantry = new THREE.Group();
machine.add(gantry);
box(gantry, W - 40, 60, 70, M.frame, 0, NOZZLE_Y + 170, 0);
const head = new THREE.Group();
gantry.add(head);
box(head, 170, 200, 120, M.panel, 0, NOZZLE_Y + 130, 60);
const hotends = [];
for (const [i, dx] of [[0, -40], [1, 40]]) {
  const g = new THREE.Group();
  g.position.set(dx, 0, 60);
  box(g, 50, 60, 50, M.steel, 0, NOZZLE_Y + 50, 0);
  const tip = new THREE.Mesh(new THREE.ConeGeometry(12, 20, 12), M.steel);
  tip.rotation.x = Math.PI;
  tip.position.y = NOZZLE_Y + 10;
  g.add(tip);
  box(g, 52, 10, 52, M.dark, 0, NOZZLE_Y + 25, 0);
  head.add(g);
  hotends.push({ group: g, index: i });
}
const fanBlades = new THREE.Group();
fanBlades.position.set(0, NOZZLE_Y + 130, 122);
for (let k = 0; k < 4; ++k) {
  const b = box(fanBlades, 16, 70, 4, M.dark, 0, 0, 0);
  b.rotation.z = (k * Math.PI) / 2;
  b.position.set(Math.sin((k * Math.PI) / 2) * 20, Math.cos((k * Math.PI) / 2) * 20, 0);
}
head.add(fanBlades);

// Dryboxes on both sides, each with its door (hinged at the front) and spool.
const dryboxes = [];
for (const [side, x] of [[0, -W / 2 - 190], [1, W / 2 + 190]]) {
  const g = new THREE.Group();
  g.position.set(x, 260 + H - 450, 0);
  machine.add(g);
  box(g, 320, 500, 420, M.panel, 0, 0, -20);
  const spool = cyl(g, 150, 90, side === 0 ? mat(0xf97316) : mat(0x22c55e), 0, 0, 0, 'x', 32);
  const doorG = new THREE.Group();
  doorG.position.set(side === 0 ? -160 : 160, 0, 195);
  g.add(doorG);
  const d = box(doorG, 12, 480, 400, M.glass, 0, 0, -200);
  d.userData.drybox = side;
  dryboxes.push({ door: doorG, spool, target: 0 });
}

// Chamber light under the top.
const chamberLight = new THREE.PointLight(0xfff2d6, 0, 4000, 1.2);
chamberLight.position.set(0, 260 + H - 120, 0);
chamberLight.visible = false;
machine.add(chamberLight);
const lightStrip = box(machine, W - 200, 16, 40, new THREE.MeshLambertMaterial({ color: 0x444444, emissive: 0x000000 }), 0, 260 + H - 40, D / 2 - 60);

// Lamp stack on the top right corner: red, amber, green.
const lamps = [0xef4444, 0xf59e0b, 0x22c55e].map((c, i) => {
  const m = new THREE.MeshLambertMaterial({ color: 0x333333, emissive: 0x000000 });
  const l = cyl(machine, 40, 70, m, W / 2 - 60, 260 + H + 80 + (2 - i) * 75, D / 2 - 60, 'y', 16);
  l.userData.on = c;
  return l;
});

// Operator panel and HMI screen: one canvas each; the panel's keys are cells
// of a grid found from the click's texture coordinates.
const KEYS = [
  ['MAIN_SWITCH', 'ESTOP', 'CYCLE_START', 'PAUSE'],
  ['RESET', 'HOME', 'PREHEAT', 'LIGHT'],
  ['LOAD', 'UNLOAD', 'DOOR', 'REAR_PANEL'],
  ['DRYBOX_L', 'DRYBOX_R', 'Z_PLUS', 'Z_MINUS'],
  ['X_MINUS', 'X_PLUS', 'Y_MINUS', 'Y_PLUS'],
];
const KEY_LABELS = {
  MAIN_SWITCH: '⏻', ESTOP: 'E-STOP', CYCLE_START: '▶', PAUSE: '❚❚', RESET: '↺', HOME: '⌂', PREHEAT: '♨',
  LIGHT: '☀', LOAD: '⇣', UNLOAD: '⇡', DOOR: '▯', REAR_PANEL: '▭', DRYBOX_L: '◧', DRYBOX_R: '◨',
  Z_PLUS: 'Z+', Z_MINUS: 'Z−', X_MINUS: 'X−', X_PLUS: 'X+', Y_MINUS: 'Y−', Y_PLUS: 'Y+',
};
const panelCanvas = document.createElement('canvas');
panelCanvas.width = 512; panelCanvas.height = 640;
const panelTex = new THREE.CanvasTexture(panelCanvas);
panelTex.colorSpace = THREE.SRGBColorSpace;
const panelMesh = new THREE.Mesh(new THREE.PlaneGeometry(320, 400), new THREE.MeshBasicMaterial({ map: panelTex }));
panelMesh.position.set(W / 2 + 190, 700, D / 2 + 45);
panelMesh.userData.panel = true;
machine.add(panelMesh);
box(machine, 340, 420, 60, M.dark, W / 2 + 190, 700, D / 2 + 12);
const hmiCanvas = document.createElement('canvas');
hmiCanvas.width = 512; hmiCanvas.height = 320;
const hmiTex = new THREE.CanvasTexture(hmiCanvas);
hmiTex.colorSpace = THREE.SRGBColorSpace;
const hmiMesh = new THREE.Mesh(new THREE.PlaneGeometry(320, 200), new THREE.MeshBasicMaterial({ map: hmiTex }));
hmiMesh.position.set(W / 2 + 190, 1040, D / 2 + 45);
machine.add(hmiMesh);
box(machine, 340, 220, 60, M.dark, W / 2 + 190, 1040, D / 2 + 12);

// The machine's fixed pieces, group by group, as one mesh each: a software
// renderer pays for every draw call, and the frame, skins and brackets do not
// move against their group. The pieces keep their own colours (per corner);
// what moves, turns, changes colour or is clicked stays a mesh of its own.
const fixedMaterial = new THREE.MeshLambertMaterial({ vertexColors: true });
const plainMaterials = new Set(Object.values(M).filter((m) => !m.transparent));
// In a group that never turns, a face's light from the sky and the sun is
// the same at every pixel: it is worked out once per corner, as the Lambert
// shading does (albedo / pi times the hemisphere's and the sun's irradiance),
// and the pieces are drawn unlit, the cheapest pixels there are. With the
// chamber light on they are lit again.
const bakedMaterial = new THREE.MeshBasicMaterial({ vertexColors: true });
const baked = [];
const toSun = sun.position.clone().normalize();
function lightFixed(albedo, normals, out) {
  const sk = sky.color, gr = sky.groundColor, sn = sun.color;
  for (let o = 0; o < albedo.length; o += 3) {
    const nx = normals[o], ny = normals[o + 1], nz = normals[o + 2];
    const w = 0.5 * ny + 0.5;
    const d = Math.max(0, nx * toSun.x + ny * toSun.y + nz * toSun.z) * sun.intensity;
    out[o] = (albedo[o] / Math.PI) * ((gr.r + (sk.r - gr.r) * w) * sky.intensity + d * sn.r);
    out[o + 1] = (albedo[o + 1] / Math.PI) * ((gr.g + (sk.g - gr.g) * w) * sky.intensity + d * sn.g);
    out[o + 2] = (albedo[o + 2] / Math.PI) * ((gr.b + (sk.b - gr.b) * w) * sky.intensity + d * sn.b);
  }
}
function mergeFixed(group, keep, bake) {
  const pieces = group.children.filter((o) => o.isMesh && !keep.has(o) && plainMaterials.has(o.material));
  if (pieces.length < (bake ? 1 : 2)) return;
  let count = 0;
  const flat = pieces.map((o) => {
    o.updateMatrix();
    const g = (o.geometry.index ? o.geometry.toNonIndexed() : o.geometry.clone()).applyMatrix4(o.matrix);
    count += g.attributes.position.count;
    return { g, color: o.material.color };
  });
  const positions = new Float32Array(count * 3), normals = new Float32Array(count * 3), colors = new Float32Array(count * 3);
  let at = 0;
  for (const { g, color } of flat) {
    positions.set(g.attributes.position.array, at * 3);
    normals.set(g.attributes.normal.array, at * 3);
    for (let i = 0; i < g.attributes.position.count; ++i) color.toArray(colors, (at + i) * 3);
    at += g.attributes.position.count;
    g.dispose();
  }
  const geometry = new THREE.BufferGeometry();
  geometry.setAttribute('position', new THREE.BufferAttribute(positions, 3));
  geometry.setAttribute('normal', new THREE.BufferAttribute(normals, 3));
  geometry.setAttribute('color', new THREE.BufferAttribute(colors, 3));
  for (const o of pieces) group.remove(o);
  const mesh = new THREE.Mesh(geometry, fixedMaterial);
  mesh.matrixAutoUpdate = false;
  group.add(mesh);
  if (bake) {
    const lit = new Float32Array(colors.length);
    lightFixed(colors, normals, lit);
    baked.push({ mesh, albedo: colors.slice(), lit });
  }
}
// The glass panes, unlit as well: their faces' colours are worked out again
// whenever their door has turned.
const glassUnlit = new THREE.MeshBasicMaterial({ vertexColors: true, transparent: true, opacity: M.glass.opacity, depthWrite: false });
const panes = [[doorGlass, door], ...dryboxes.map((d) => [d.door.children[0], d.door])].map(([mesh, hinge]) => {
  mesh.geometry = mesh.geometry.clone();
  const n = mesh.geometry.attributes.normal.count;
  const albedo = new Float32Array(n * 3);
  for (let i = 0; i < n; ++i) M.glass.color.toArray(albedo, i * 3);
  const colors = new Float32Array(n * 3);
  mesh.geometry.setAttribute('color', new THREE.BufferAttribute(colors, 3));
  return { mesh, hinge, albedo, normals: new Float32Array(n * 3), colors, angle: NaN };
});
const paneNormals = new THREE.Matrix3();
const paneNormal = new THREE.Vector3();
function lightPanes() {
  for (const p of panes) {
    const angle = p.hinge.rotation.x + p.hinge.rotation.y + p.hinge.rotation.z;
    if (angle === p.angle || p.mesh.material !== glassUnlit) continue;
    p.angle = angle;
    p.mesh.updateWorldMatrix(true, false);
    paneNormals.getNormalMatrix(p.mesh.matrixWorld);
    const local = p.mesh.geometry.attributes.normal.array;
    for (let o = 0; o < local.length; o += 3) {
      paneNormal.set(local[o], local[o + 1], local[o + 2]).applyMatrix3(paneNormals).normalize();
      paneNormal.toArray(p.normals, o);
    }
    lightFixed(p.albedo, p.normals, p.colors);
    p.mesh.geometry.attributes.color.needsUpdate = true;
  }
}
// Lit per pixel (`true`) or as worked out per corner.
function shadeFixed(perPixel) {
  for (const b of baked) {
    const attr = b.mesh.geometry.attributes.color;
    attr.array.set(perPixel ? b.albedo : b.lit);
    attr.needsUpdate = true;
    b.mesh.material = perPixel ? fixedMaterial : bakedMaterial;
  }
  for (const p of panes) {
    p.mesh.material = perPixel ? M.glass : glassUnlit;
    p.angle = NaN;
  }
  lightPanes();
}
const kept = new Set([...lamps, lightStrip, ...dryboxes.map((d) => d.spool)]);
// The doors, the rear panel and the fan turn: their faces' light changes.
for (const g of [rear, door, fanBlades, ...dryboxes.map((d) => d.door.parent)]) mergeFixed(g, kept, false);
for (const g of [machine, bed, gantry, head, ...hotends.map((h) => h.group)]) mergeFixed(g, kept, true);
shadeFixed(false);
// Nor is their place worked out again every frame.
for (const o of [panelMesh, hmiMesh, lightStrip, ...lamps, chamberLight, grid, ...dryboxes.map((d) => d.door.parent)]) {
  o.updateMatrix();
  o.matrixAutoUpdate = false;
}

const state = {
  x: 0, y: 0, z: 0, tool: 0, door: false, power: true, estop: false, light: false,
  lamp: [false, true, false], fan: 0, running: false, spoolTool: 0, used: 0, hmi: null,
};

function drawPanel() {
  const g = panelCanvas.getContext('2d');
  g.fillStyle = '#1e2630'; g.fillRect(0, 0, 512, 640);
  const cw = 512 / 4, ch = 640 / KEYS.length;
  KEYS.forEach((row, r) => row.forEach((key, c) => {
    const x = c * cw + 10, y = r * ch + 10, w = cw - 20, h = ch - 20;
    let fill = '#3b4654';
    if (key === 'ESTOP') fill = state.estop ? '#7f1d1d' : '#dc2626';
    else if (key === 'MAIN_SWITCH') fill = state.power ? '#15803d' : '#4b5563';
    else if (key === 'CYCLE_START') fill = state.running ? '#16a34a' : '#2563eb';
    else if (key === 'LIGHT' && state.light) fill = '#ca8a04';
    g.fillStyle = fill;
    g.beginPath(); g.roundRect(x, y, w, h, 14); g.fill();
    g.fillStyle = '#f8fafc';
    g.font = 'bold 34px "Noto Sans", sans-serif';
    g.textAlign = 'center'; g.textBaseline = 'middle';
    g.fillText(KEY_LABELS[key] || key, x + w / 2, y + h / 2);
  }));
  panelTex.needsUpdate = true;
}

function drawHmi() {
  const g = hmiCanvas.getContext('2d');
  const s = state.hmi || {};
  g.fillStyle = state.power ? '#04121f' : '#000000';
  g.fillRect(0, 0, 512, 320);
  if (!state.power) { hmiTex.needsUpdate = true; return; }
  g.fillStyle = '#38bdf8';
  g.font = 'bold 30px "Noto Sans Mono", monospace';
  g.textAlign = 'left'; g.textBaseline = 'top';
  g.fillText(String(s.status ?? ''), 16, 12);
  g.fillStyle = '#e2e8f0';
  g.font = '24px "Noto Sans Mono", monospace';
  const f = (v) => (typeof v === 'number' ? v.toFixed(2) : '-');
  const lines = [
    `X ${f(s.x)}  Y ${f(s.y)}`,
    `Z ${f(s.z)}  E ${f(s.e)}`,
    `T0 ${s.t0 ?? '-'}/${s.t0t ?? '-'}  T1 ${s.t1 ?? '-'}/${s.t1t ?? '-'}`,
    `BED ${s.bed ?? '-'}/${s.bedt ?? '-'}  FAN ${s.fan ?? 0}%`,
    `T${s.tool ?? 0}  ${s.line ?? 0}/${s.total ?? 0}  #${s.parts ?? 0}`,
    `${s.cycleSec ?? 0}s / ${s.totalSec ?? 0}s`,
  ];
  lines.forEach((l, i) => g.fillText(l, 16, 56 + i * 36));
  if (s.msg) { g.fillStyle = '#fbbf24'; g.fillText(String(s.msg).slice(0, 32), 16, 56 + lines.length * 36); }
  hmiTex.needsUpdate = true;
}

// The part: chunks of 16384 walls per tool, each one mesh.
const CAPACITY = 16384;
// Unlit, each wall shaded by its layer bands (top full, bottom darker) from
// the corners' layer top and height: the cheapest shader there is, and one
// that draws a block of layers as the layers it stands for.
function partMaterial(color) {
  const m = new THREE.MeshBasicMaterial({ color, side: THREE.DoubleSide });
  m.onBeforeCompile = (shader) => {
    shader.vertexShader = shader.vertexShader
      .replace('#include <common>', '#include <common>\nattribute vec2 band;\nvarying float vBand;')
      .replace('#include <begin_vertex>', '#include <begin_vertex>\nvBand = (band.x - position.y) / band.y;');
    shader.fragmentShader = shader.fragmentShader
      .replace('#include <common>', '#include <common>\nvarying float vBand;')
      .replace('#include <color_fragment>',
               `#include <color_fragment>\ndiffuseColor.rgb *= 1.0 - ${(1 - BOTTOM_SHADE).toFixed(3)} * fract(vBand);`);
  };
  return m;
}
const toolMaterials = [partMaterial(0xf97316), partMaterial(0x22c55e)];
const store = new ExtrusionStore(CAPACITY, (tool) => {
  const positions = new Float32Array(CAPACITY * CORNERS * 3);
  const indices = new Uint32Array(CAPACITY * INDICES);
  const bands = new Float32Array(CAPACITY * CORNERS * 2);
  const attr = new THREE.BufferAttribute(positions, 3);
  attr.setUsage(THREE.DynamicDrawUsage);
  const bandAttr = new THREE.BufferAttribute(bands, 2);
  bandAttr.setUsage(THREE.DynamicDrawUsage);
  const index = new THREE.BufferAttribute(indices, 1);
  index.setUsage(THREE.DynamicDrawUsage);
  const geometry = new THREE.BufferGeometry();
  geometry.setAttribute('position', attr);
  geometry.setAttribute('band', bandAttr);
  geometry.setIndex(index);
  geometry.setDrawRange(0, 0);
  const mesh = new THREE.Mesh(geometry, toolMaterials[tool]);
  mesh.frustumCulled = false;
  mesh.matrixAutoUpdate = false;
  // Nothing to draw yet: not drawn (WebGL warns about empty draws).
  mesh.visible = false;
  part.add(mesh);
  let vertices = 0, written = 0;
  return {
    positions, indices, bands, mesh,
    onWrite(v, i, fromStart) {
      if (fromStart) vertices = written = 0;
      // Only what was written since the last call goes to the GPU.
      if (v > vertices) {
        attr.addUpdateRange(vertices * 3, (v - vertices) * 3);
        attr.needsUpdate = true;
        bandAttr.addUpdateRange(vertices * 2, (v - vertices) * 2);
        bandAttr.needsUpdate = true;
      }
      if (i > written) {
        index.addUpdateRange(written, i - written);
        index.needsUpdate = true;
      }
      vertices = v; written = i;
      geometry.setDrawRange(0, i);
      mesh.visible = i > 0;
    },
  };
});

// The nozzle's recent path: the last few hundred positions sent (about the
// current layer), so that the trail shows where the nozzle went without
// covering the part it leaves behind.
const PATH = 512;
const pathPositions = new Float32Array(PATH * 3);
const pathGeometry = new THREE.BufferGeometry();
const pathAttr = new THREE.BufferAttribute(pathPositions, 3);
pathAttr.setUsage(THREE.DynamicDrawUsage);
pathGeometry.setAttribute('position', pathAttr);
pathGeometry.setDrawRange(0, 0);
const pathLine = new THREE.Line(pathGeometry, new THREE.LineBasicMaterial({ color: 0x60a5fa, transparent: true, opacity: 0.7 }));
pathLine.frustumCulled = false;
pathLine.visible = false;
part.add(pathLine);
let pathCount = 0;
function addPathPoint(x, y, z) {
  if (pathCount === PATH) {
    pathPositions.copyWithin(0, (PATH / 2) * 3);
    pathCount = PATH / 2;
  }
  const o = pathCount * 3;
  pathPositions[o] = x - 400; pathPositions[o + 1] = z + 0.5; pathPositions[o + 2] = 400 - y;
  ++pathCount;
  pathGeometry.setDrawRange(0, pathCount);
  pathLine.visible = pathCount > 1;
  pathAttr.needsUpdate = true;
}

function placeMachine() {
  bed.position.set(0, NOZZLE_Y - state.z, 0);
  gantry.position.z = 400 - state.y - 60;
  head.position.x = state.x - 400;
  // The active hotend is lowered to the nozzle's height, the other lifted.
  for (const h of hotends) h.group.position.y = h.index === state.tool ? 0 : 25;
  head.position.x -= state.tool === 0 ? -40 : 40;
}

function applyLamps() {
  lamps.forEach((l, i) => {
    const on = state.power && state.lamp[i];
    l.material.color.setHex(on ? l.userData.on : 0x333333);
    l.material.emissive.setHex(on ? l.userData.on : 0x000000);
  });
}
let litForTest = false;
function applyLight() {
  const on = state.power && state.light;
  chamberLight.intensity = on ? 2.5 : 0;
  // Off, it is left out of the lighting, which then costs every pixel less.
  chamberLight.visible = on;
  shadeFixed(on || litForTest);
  lightStrip.material.emissive.setHex(on ? 0xfff2d6 : 0x000000);
}

function resize() { fitToWindow(renderer, camera); }
window.addEventListener('resize', resize);
resize();

function placeCamera() { placePanCamera(camera, view); }

// Frame counter: frames drawn and the rate over the last second.
let frames = 0, fps = 0, fpsFrames = 0, fpsStart = performance.now();
let slide = null;
const drawDue = drawPacer(window.__dorvilexFrameRate);
let spin = 0;
function ease(g, target, axis, k = 0.15) { g.rotation[axis] += (target - g.rotation[axis]) * k; }
function frame(t) {
  requestAnimationFrame(frame);
  if (slide) slide = stepSlide(slide, machine, t, 1000);
  if (paused) return;
  ease(door, doorTarget, 'y');
  ease(rear, rearTarget, 'x');
  for (const d of dryboxes) ease(d.door, d.target, 'y');
  lightPanes();
  if (state.power && state.fan > 0) fanBlades.rotation.z += state.fan * 0.004;
  spin = state.used * 0.002;
  dryboxes[state.spoolTool === 1 ? 1 : 0].spool.rotation.x = spin;
  if (!drawDue(t)) return;
  placeMachine();
  placeCamera();
  renderer.render(scene, camera);
  ++frames; ++fpsFrames;
  if (t - fpsStart >= 1000) { fps = (fpsFrames * 1000) / (t - fpsStart); fpsFrames = 0; fpsStart = t; }
}
drawPanel();
drawHmi();
applyLamps();
requestAnimationFrame(frame);
phase = 'modello pronto';

const sendAction = directActionSender(HANDLER, record);

// Clicks: a panel key, the front door or a drybox door. A drag orbits.
const raycaster = new THREE.Raycaster();
let drag = null;
renderer.domElement.addEventListener('pointerdown', (ev) => { drag = { x: ev.clientX, y: ev.clientY, moved: false }; });
renderer.domElement.addEventListener('pointermove', (ev) => {
  if (!drag) return;
  const dx = ev.clientX - drag.x, dy = ev.clientY - drag.y;
  if (Math.abs(dx) + Math.abs(dy) > 3) drag.moved = true;
  if (!drag.moved) return;
  view.yaw -= dx * 0.005;
  view.pitch = Math.max(-0.2, Math.min(1.4, view.pitch + dy * 0.005));
  drag.x = ev.clientX; drag.y = ev.clientY;
});
renderer.domElement.addEventListener('pointerup', (ev) => {
  const wasDrag = drag && drag.moved;
  drag = null;
  if (wasDrag) return;
  const r = renderer.domElement.getBoundingClientRect();
  const p = new THREE.Vector2(((ev.clientX - r.left) / r.width) * 2 - 1, -((ev.clientY - r.top) / r.height) * 2 + 1);
  raycaster.setFromCamera(p, camera);
  const hit = raycaster.intersectObjects([panelMesh, doorGlass, ...dryboxes.map((d) => d.door.children[0])], false)[0];
  if (!hit) return;
  const o = hit.object;
  if (o.userData.panel && hit.uv) {
    const c = Math.min(3, Math.floor(hit.uv.x * 4));
    const row = Math.min(KEYS.length - 1, Math.floor((1 - hit.uv.y) * KEYS.length));
    sendAction(SCHEME + 'panel-key?name=' + encodeURIComponent(KEYS[row][c]));
  } else if (o.userData.door) {
    sendAction(SCHEME + 'door');
  } else if (o.userData.drybox !== undefined) {
    sendAction(SCHEME + 'panel-key?name=' + (o.userData.drybox === 0 ? 'DRYBOX_L' : 'DRYBOX_R'));
  }
});
renderer.domElement.addEventListener('wheel', (ev) => {
  view.dist = Math.max(600, Math.min(12000, view.dist * (1 + Math.sign(ev.deltaY) * 0.08)));
}, { passive: true });

const bool = (v) => v === true || v === 'true' || v === 1;
Object.assign(window, {
  setViewerPaused(p) { record('setViewerPaused', arguments); paused = !!p; },
  setRenderQuality(q) {
    record('setRenderQuality', arguments);
    qualityName = String(q || 'auto');
    renderer.setPixelRatio(Math.min(window.devicePixelRatio || 1, ratioOf(qualityName)));
    resize();
  },
  setMachineView(v) { record('setMachineView', arguments); },
  setCameraFrame(f) { record('setCameraFrame', arguments); },
  frameWorkpiece(d) { record('frameWorkpiece', arguments); },
  // The part from the front, close enough to see its layers (its top is
  // always at the nozzle's height: the bed moves down).
  framePrintBed() {
    record('framePrintBed', arguments);
    Object.assign(view, { yaw: 0.35, pitch: 0.42, dist: 800, panX: 0, panY: NOZZLE_Y - 60 });
  },
  resetCamera() { record('resetCamera', arguments); Object.assign(view, home); },
  setI18n(t) { record('setI18n', arguments); texts = Object.assign({}, t); },
  getGpuInfo() { record('getGpuInfo', arguments); return unmaskedGpuName(renderer); },
  // For the page tests: what the web view costs without the scene, and without
  // the part; a view of their own.
  __showScene(on) { machine.visible = !!on; },
  __showPart(on) { part.visible = !!on; },
  __setView(v) { Object.assign(view, v); },
  __shadeFixedPerPixel(on) { litForTest = !!on; applyLight(); },
  __glbPhase() { return phase; },
  __glbAlive() { return true; },
  __printerStats() {
    let drawn = 0;
    for (const s of [store.live, store.done]) for (const list of s.chunks) for (const c of list) if (c.mesh.visible) drawn += c.mesh.geometry.drawRange.count;
    const unlit = baked.filter((b) => b.mesh.material === bakedMaterial).length
                  + panes.filter((p) => p.mesh.material === glassUnlit).length;
    return { segments: store.segments, layers: store.layers.count, top: store.layers.top, drawn, frames, fps, unlit,
             x: state.x, y: state.y, z: state.z };
  },
  spaceMouse6dof(panX, panY, zoom, yaw, pitch) {
    record('spaceMouse6dof', arguments);
    nudgePanOrbit(view, panX, panY, zoom, yaw, pitch, { pan: 2, near: 600, far: 12000, low: -0.2 });
  },
  slideMachine(from, to, ms) {
    record('slideMachine', arguments);
    slide = machineSlide(from, to, ms);
  },
  setAxisPosition(x, y, z) {
    record('setAxisPosition', arguments);
    state.x = Number(x) || 0; state.y = Number(y) || 0; state.z = Number(z) || 0;
    addPathPoint(state.x, state.y, state.z);
  },
  addExtrusions(list) {
    record('addExtrusions', arguments);
    if (Array.isArray(list)) store.add(list);
  },
  clearExtrusions() {
    record('clearExtrusions', arguments);
    store.clear((c) => { part.remove(c.mesh); c.mesh.geometry.dispose(); });
    pathCount = 0;
    pathGeometry.setDrawRange(0, 0);
    pathLine.visible = false;
  },
  setActiveTool(t) { record('setActiveTool', arguments); state.tool = Number(t) === 1 ? 1 : 0; },
  setDoors(open) { record('setDoors', arguments); state.door = bool(open); doorTarget = state.door ? -1.75 : 0; },
  setDryboxDoors(l, r) {
    record('setDryboxDoors', arguments);
    dryboxes[0].target = bool(l) ? 1.6 : 0;
    dryboxes[1].target = bool(r) ? -1.6 : 0;
  },
  setRearPanel(open) { record('setRearPanel', arguments); rearTarget = bool(open) ? -1.2 : 0; },
  setPower(on) { record('setPower', arguments); state.power = bool(on); drawPanel(); drawHmi(); applyLamps(); applyLight(); },
  setEstop(p) { record('setEstop', arguments); state.estop = bool(p); drawPanel(); },
  setLight(on) { record('setLight', arguments); state.light = bool(on); applyLight(); drawPanel(); },
  setLampStack(r, a, g) { record('setLampStack', arguments); state.lamp = [bool(r), bool(a), bool(g)]; applyLamps(); },
  setHmiScreen(s) { record('setHmiScreen', arguments); state.hmi = s && typeof s === 'object' ? s : null; drawHmi(); },
  setFans(speed, running) {
    record('setFans', arguments);
    state.fan = Number(speed) || 0;
    const wasRunning = state.running;
    state.running = bool(running);
    if (wasRunning !== state.running) drawPanel();
  },
  setSpool(tool, used) { record('setSpool', arguments); state.spoolTool = Number(tool) === 1 ? 1 : 0; state.used = Number(used) || 0; },
});
if (query.get('noready') !== '1') sendAction(SCHEME + 'glb-ready', 'auto');
