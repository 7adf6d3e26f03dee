// What the lathe's two pages build their slant-bed turning centre with: the
// shared paints and metals, and the mesh, box and spindle-axis cylinder
// builders. three.js comes from the caller, served beside each page.

// The paints and metals both pages give the machine.
export function latheMaterials(THREE) {
  return {
    paint: new THREE.MeshStandardMaterial({ color: 0xdfe4ea, metalness: 0.15, roughness: 0.55 }),
    paintDark: new THREE.MeshStandardMaterial({ color: 0x2b3440, metalness: 0.3, roughness: 0.6 }),
    accent: new THREE.MeshStandardMaterial({ color: 0x2f6fd6, metalness: 0.25, roughness: 0.45 }),
    steel: new THREE.MeshStandardMaterial({ color: 0xaeb7c1, metalness: 0.85, roughness: 0.32 }),
    darkSteel: new THREE.MeshStandardMaterial({ color: 0x4a525c, metalness: 0.8, roughness: 0.4 }),
    carbide: new THREE.MeshStandardMaterial({ color: 0xd4af37, metalness: 0.9, roughness: 0.25 }),
  };
}

// Mesh builders that cast and take shadows when `shadows` is on; cylinders
// have `seg` segments unless told otherwise.
export function latheBuilders(THREE, shadows, seg) {
  function mesh(geo, mat, parent, x = 0, y = 0, z = 0) {
    const m = new THREE.Mesh(geo, mat);
    m.position.set(x, y, z);
    m.castShadow = shadows; m.receiveShadow = shadows;
    if (parent) parent.add(m);
    return m;
  }
  const box = (w, h, d, mat, parent, x, y, z) => mesh(new THREE.BoxGeometry(w, h, d), mat, parent, x, y, z);
  // A cylinder along the world X axis (the spindle axis).
  function cylX(r, len, mat, parent, x, y = 0, z = 0, segments = seg, r2 = r) {
    const m = mesh(new THREE.CylinderGeometry(r2, r, len, segments), mat, parent, x, y, z);
    m.rotation.z = -Math.PI / 2;
    return m;
  }
  return { mesh, box, cylX };
}
