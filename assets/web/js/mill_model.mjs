// The vertical machining centre's procedural build, shared by the simulator
// page and the home card's showcase, so both show the same machine. three.js
// comes from the caller: it is served beside each page at its own address.
export function millModel(THREE, mat, seg) {
  const box = (parent, w, h, d, m, x, y, z) => {
    const mesh = new THREE.Mesh(new THREE.BoxGeometry(w, h, d), m);
    mesh.position.set(x, y, z); mesh.castShadow = true; mesh.receiveShadow = true;
    parent.add(mesh); return mesh;
  };
  const cyl = (parent, r0, r1, l, m, x, y, z) => {
    const mesh = new THREE.Mesh(new THREE.CylinderGeometry(r0, r1, l, seg), m);
    mesh.position.set(x, y, z); mesh.castShadow = true; parent.add(mesh); return mesh;
  };
  const root = new THREE.Group();
  // Bed, saddle guides and the column: world origin at the table top's centre.
  const bed = new THREE.Group();
  root.add(bed);
  box(bed, 1500, 520, 1500, mat.iron, 0, -440, -150);
  box(bed, 1560, 40, 1560, mat.dark, 0, -720, -150);
  for (const x of [-300, 300]) box(bed, 60, 50, 1100, mat.steel, x, -155, -80);
  const column = new THREE.Group();
  root.add(column);
  box(column, 820, 1900, 560, mat.paint, 0, 770, -960);
  box(column, 840, 80, 580, mat.accent, 0, 1740, -960);
  for (const x of [-260, 260]) box(column, 70, 1500, 40, mat.steel, x, 780, -665);
  // The saddle (Y) and the table (X) move; their groups are placed each frame.
  const saddle = new THREE.Group();
  root.add(saddle);
  box(saddle, 760, 110, 620, mat.iron, 0, -120, 0);
  for (const z of [-200, 200]) box(saddle, 1150, 30, 40, mat.steel, 0, -55, z);
  const table = new THREE.Group();
  saddle.add(table);
  box(table, 1100, 70, 480, mat.iron, 0, -35, 0);
  for (const z of [-150, 0, 150]) box(table, 1100, 6, 22, mat.dark, 0, 0.5, z);
  // The spindle head rides on the column.
  const head = new THREE.Group();
  root.add(head);
  box(head, 420, 560, 520, mat.paint, 0, 430, -380);
  box(head, 440, 60, 540, mat.accent, 0, 720, -380);
  cyl(head, 95, 95, 150, mat.paint, 0, 75, 0);
  cyl(head, 70, 70, 30, mat.steel, 0, 15, 0);
  box(head, 240, 200, 200, mat.paint, 0, 240, -160);
  const motor = cyl(head, 110, 110, 260, mat.dark, 0, 830, -300);
  motor.castShadow = false;
  const nozzles = [];
  for (const s of [-1, 1]) {
    const n = cyl(head, 5, 5, 120, mat.accent, s * 80, -20, 40);
    n.rotation.z = s * 0.45;
    nozzles.push(n);
  }
  // The enclosure: walls, roof frame, sliding front doors with windows.
  const cabin = new THREE.Group();
  root.add(cabin);
  box(cabin, 40, 1500, 1400, mat.paint, -1050, 450, -200);
  box(cabin, 40, 1500, 1400, mat.paint, 1050, 450, -200);
  box(cabin, 2140, 40, 1400, mat.paint, 0, 1220, -200).material = mat.glass;
  box(cabin, 2140, 60, 60, mat.paint, 0, 1200, 500);
  box(cabin, 2140, 300, 40, mat.paint, 0, -150, 500);
  const doors = [];
  for (const s of [-1, 1]) {
    const d = new THREE.Group();
    // A frame round the window, so the window can be seen through.
    for (const x of [-450, 450]) box(d, 140, 1040, 20, mat.paint, x, 0, 0);
    box(d, 760, 120, 20, mat.paint, 0, 460, 0);
    box(d, 760, 280, 20, mat.paint, 0, -380, 0);
    const win = box(d, 760, 640, 12, mat.glass, 0, 80, 0);
    win.castShadow = false;
    box(d, 30, 300, 40, mat.dark, -s * 470, -60, 30);
    d.position.set(s * 520, 520, 520);
    d.userData = { closedX: s * 520, openX: s * 1320 };
    cabin.add(d);
    doors.push(d);
  }
  // The operator panel on a swing arm at the right.
  const pendant = new THREE.Group();
  box(pendant, 420, 620, 90, mat.dark, 0, 0, 0);
  box(pendant, 330, 230, 8, new THREE.MeshBasicMaterial({ color: 0x1b3a5c }), 0, 140, 48);
  box(pendant, 60, 60, 20, mat.red, -120, -220, 50);
  pendant.position.set(1280, 700, 600);
  pendant.rotation.y = -0.5;
  root.add(pendant);
  return { root, bed, column, saddle, table, head, cabin, doors, nozzles, pendant, box, cyl };
}

// A disc carousel beside the column: pockets around its rim, the change
// pocket at the bottom, each holder a BT40 taper with its tool pointing out.
export function carouselModel(THREE, mat, seg, count) {
  const g = new THREE.Group();
  const r = Math.max(230, (count * 56) / (2 * Math.PI));
  const disc = new THREE.Group();
  g.add(disc);
  const plate = new THREE.Mesh(new THREE.CylinderGeometry(r + 40, r + 40, 40, Math.max(24, seg * 2)), mat.paint);
  plate.rotation.z = Math.PI / 2;
  disc.add(plate);
  const hub = new THREE.Mesh(new THREE.CylinderGeometry(70, 70, 90, seg), mat.accent);
  hub.rotation.z = Math.PI / 2;
  disc.add(hub);
  const pockets = [];
  for (let k = 0; k < count; k++) {
    const a = -Math.PI / 2 + (k * 2 * Math.PI) / count;
    const p = new THREE.Group();
    p.position.set(40, Math.sin(a) * r, Math.cos(a) * r);
    p.rotation.x = -a - Math.PI / 2;
    const cup = new THREE.Mesh(new THREE.CylinderGeometry(34, 34, 50, seg), mat.dark);
    p.add(cup);
    const tool = new THREE.Group();
    tool.position.y = -25;
    p.add(tool);
    disc.add(p);
    pockets.push({ group: p, tool, angle: a, key: '' });
  }
  const cover = new THREE.Mesh(new THREE.BoxGeometry(90, 2 * r + 160, 2 * r + 160), mat.paint);
  cover.position.set(-60, 0, 0);
  g.add(cover);
  return { group: g, disc, pockets, radius: r };
}
