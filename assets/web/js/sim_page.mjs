// What the machines' 3D pages do alike: the record of the application's calls,
// the actions sent back, the renderer's checks, the camera's glide and the
// frame loop with its statistics. three.js objects come from the page; this
// module imports nothing, so each page keeps loading three.js from its own server.

// A number from the application's text, or `d` where it is none.
export const num = (v, d = 0) => { const n = Number(v); return Number.isFinite(n) ? n : d; };

// Starts the page's records for its tests (window.__calls, window.__errors) and
// gives the function that records one call: at most `limit` calls, each
// argument through `keep` so long texts can be cut short.
export function callRecorder(limit, keep = (a) => a) {
  const calls = [];
  window.__calls = calls;
  window.__errors = [];
  window.addEventListener('error', (e) => window.__errors.push(String(e.message || e)));
  return (name, args) => { if (calls.length < limit) calls.push([name, Array.from(args, keep)]); };
}

// The function that sends an action URL (`scheme` + path) to the application:
// by the named handler once `viaHandler()` says the page may, otherwise by
// navigation. Navigations started in one turn replace each other, so they
// leave one at a time. window.__actions keeps every URL sent.
export function actionSender(scheme, handler, viaHandler) {
  const actionLog = [];
  window.__actions = actionLog;
  const pendingNavigations = [];
  function navigateNext() {
    if (!pendingNavigations.length) return;
    location.href = pendingNavigations.shift();
    if (pendingNavigations.length) setTimeout(navigateNext, 40);
  }
  function act(path, route) {
    const url = scheme + path;
    actionLog.push(url);
    if (route === 'scheme') { const probe = new Image(); probe.src = url; return; }
    const byHandler = route === 'handler' || (route !== 'navigate' && viaHandler());
    if (byHandler && window.dorvilexHandlers) { window.dorvilexHandlers.callHandler(handler, url); return; }
    pendingNavigations.push(url);
    if (pendingNavigations.length === 1) setTimeout(navigateNext, 0);
  }
  window.__sendAction = (url, route) => act(String(url).replace(scheme, ''), route);
  return act;
}

// True where WebGL draws in software (or not at all): such a renderer cannot
// afford multisampling or shadows.
export function softwareRenderer() {
  try {
    const gl = document.createElement('canvas').getContext('webgl2') || document.createElement('canvas').getContext('webgl');
    if (!gl) return true;
    const ext = gl.getExtension('WEBGL_debug_renderer_info');
    const name = String(ext ? gl.getParameter(ext.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER));
    const lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    return /llvmpipe|softpipe|swiftshader|software/i.test(name);
  } catch (e) { return true; }
}

// The name of the GPU (or software renderer) the page draws with.
export function gpuName(renderer) {
  const gl = renderer.getContext();
  const ext = gl.getExtension('WEBGL_debug_renderer_info');
  return ext ? String(gl.getParameter(ext.UNMASKED_RENDERER_WEBGL)) : String(gl.getParameter(gl.RENDERER) || '?');
}

// The canvas and the camera fitted to the window.
export function fitToWindow(renderer, camera) {
  const w = window.innerWidth || 1, h = window.innerHeight || 1;
  renderer.setSize(w, h, false);
  renderer.domElement.style.width = w + 'px';
  renderer.domElement.style.height = h + 'px';
  camera.aspect = w / h;
  camera.updateProjectionMatrix();
}

// One step of the camera's glide from `anim.from` to `anim.to` (smoothstep
// over `anim.ms` from `anim.t0`); the glide, or null once it has arrived.
export function glideCamera(view, anim, now) {
  const k = Math.min(1, (now - anim.t0) / anim.ms), e = k * k * (3 - 2 * k);
  view.yaw = anim.from.yaw + (anim.to.yaw - anim.from.yaw) * e;
  view.pitch = anim.from.pitch + (anim.to.pitch - anim.from.pitch) * e;
  view.dist = anim.from.dist + (anim.to.dist - anim.from.dist) * e;
  view.target.lerpVectors(anim.from.target, anim.to.target, e);
  return k >= 1 ? null : anim;
}

// The statistics the page's tests read (window.__frameStats): `times` holds
// when the latest frames began, `work` the time their updates and drawing took.
export function frameStats(times, work, renderer, quality, traceLines) {
  const n = times.length;
  if (n < 2) return { frames: n, fps: 0, ms: 0 };
  const span = times[n - 1] - times[0];
  return { frames: n, fps: ((n - 1) * 1000) / span, ms: span / (n - 1), quality,
    triangles: renderer.info.render.triangles, calls: renderer.info.render.calls,
    updateMs: work.n ? work.update / work.n : 0, renderMs: work.n ? work.render / work.n : 0,
    traceLines };
}
export function resetFrameStats(times, work) {
  times.length = 0; work.update = 0; work.render = 0; work.n = 0;
}

// Whether the animation frame at `now` is drawn: every one, unless `rate`
// pictures a second are asked for (the pages pass window.__dorvilexFrameRate,
// which the application sets only for the end-to-end tests: drawing in
// software is most of what they cost), and then the first frame once 1/rate
// of a second has gone since the last one drawn.
export function drawPacer(rate) {
  const perSecond = Number(rate);
  if (!Number.isFinite(perSecond) || perSecond <= 0) return () => true;
  const interval = 1000 / perSecond;
  let last = -Infinity;
  return (now) => {
    if (now - last < interval) return false;
    last = now;
    return true;
  };
}

// The animation frame handler: `paused(now)` true skips the frame; otherwise
// `update(now)`, then, when `due(now)` says the frame is drawn (drawPacer),
// `draw()`, each timed into `work`, the frame's start kept in `times` (the
// latest 240). The page's state moves on every frame, drawn or not.
export function frameLoop(times, work, paused, update, draw, due = () => true) {
  function frame(now) {
    requestAnimationFrame(frame);
    if (paused(now)) return;
    const t0 = performance.now();
    update(now);
    if (!due(now)) return;
    const t1 = performance.now();
    draw();
    const t2 = performance.now();
    work.update += t1 - t0; work.render += t2 - t1; work.n++;
    times.push(now);
    window.__frameCount = (window.__frameCount || 0) + 1;
    if (times.length > 240) times.shift();
  }
  return frame;
}

// The orbit camera of the work pages: `view` holds yaw, pitch, distance and
// the target it turns round (a THREE.Vector3).
export function placeOrbitCamera(camera, view) {
  const c = Math.cos(view.pitch);
  camera.position.set(view.target.x + view.dist * c * Math.sin(view.yaw), view.target.y + view.dist * Math.sin(view.pitch),
    view.target.z + view.dist * c * Math.cos(view.yaw));
  camera.lookAt(view.target);
}

// A glide over `ms` from where the view is to the given one (glideCamera steps it).
export function glideTo(view, yaw, pitch, dist, target, ms) {
  return { t0: performance.now(), ms, from: { yaw: view.yaw, pitch: view.pitch, dist: view.dist, target: view.target.clone() },
    to: { yaw, pitch, dist, target } };
}

// A SpaceMouse's six axes on the orbit: a pan in the screen's plane, the
// distance within `limits.near` to `limits.far`, the pitch within
// `limits.low` to `limits.high`.
export function nudgeOrbit(THREE, camera, view, panX, panY, zoom, yaw, pitch, limits) {
  const k = view.dist / 400;
  const right = new THREE.Vector3().setFromMatrixColumn(camera.matrix, 0);
  const up = new THREE.Vector3().setFromMatrixColumn(camera.matrix, 1);
  view.target.addScaledVector(right, num(panX) * k * 10).addScaledVector(up, num(panY) * k * 10);
  view.dist = Math.max(limits.near, Math.min(limits.far, view.dist * (1 - num(zoom) * 0.05)));
  view.yaw += num(yaw) * 0.03;
  view.pitch = Math.max(limits.low, Math.min(limits.high, view.pitch + num(pitch) * 0.03));
}

// Builds the scene and draws it (`build`), starts the frame loop, then
// `ready()`. The page's phase follows through `setPhase`: 'costruzione scena',
// 'modello pronto', or 'errore: …', which window.__errors gets too.
export function startScene(setPhase, build, frame, ready) {
  setPhase('costruzione scena');
  try {
    build();
    setPhase('modello pronto');
    requestAnimationFrame(frame);
    ready();
  } catch (e) {
    const text = 'errore: ' + (e && e.message ? e.message : e);
    setPhase(text);
    window.__errors.push(text);
  }
}

// The function that sends an action URL to the application straight away, as
// the printer's pages do: a probe image for the 'scheme' route, the named
// handler where the route or window._latheActionViaHandler asks for it,
// otherwise a navigation. Each URL goes to `record` as an '__action' call.
export function directActionSender(handler, record) {
  function send(url, route) {
    record('__action', [url, route || 'auto']);
    if (route === 'scheme') { const probe = new Image(); probe.src = url; return; }
    const viaHandler = route === 'handler' || (route !== 'navigate' && window._latheActionViaHandler);
    if (viaHandler && window.dorvilexHandlers) { window.dorvilexHandlers.callHandler(handler, url); return; }
    location.href = url;
  }
  window.__sendAction = send;
  return send;
}

// The camera of the printer's pages: it turns round the point (panX, panY, 0).
export function placePanCamera(camera, view) {
  const c = Math.cos(view.pitch), s = Math.sin(view.pitch);
  camera.position.set(view.panX + view.dist * c * Math.sin(view.yaw), view.panY + view.dist * s,
                      view.dist * c * Math.cos(view.yaw));
  camera.lookAt(view.panX, view.panY, 0);
}

// The machine's slide across a card (slideMachine): from `from` to `to` over
// `ms` milliseconds, eased in and out.
export function machineSlide(from, to, ms) {
  return { from: Number(from), to: Number(to), ms: Number(ms), start: performance.now() };
}

// Moves `machine` along x to where the slide stands at `now`, `scale` scene
// units a step of from and to; the slide, or null once it has arrived.
export function stepSlide(slide, machine, now, scale) {
  const k = slide.ms <= 0 ? 1 : Math.min(1, (now - slide.start) / slide.ms);
  const e = k < 0.5 ? 4 * k * k * k : 1 - Math.pow(-2 * k + 2, 3) / 2;
  machine.position.x = (slide.from + (slide.to - slide.from) * e) * scale;
  return k >= 1 ? null : slide;
}

// A SpaceMouse's six axes on the printer's camera: the pan scaled by `pan`,
// the distance within `near` to `far`, the pitch within `low` to 1.4.
export function nudgePanOrbit(view, panX, panY, zoom, yaw, pitch, { pan, near, far, low }) {
  view.panX += panX * pan; view.panY += panY * pan;
  view.dist = Math.max(near, Math.min(far, view.dist * (1 - zoom * 0.01)));
  view.yaw += yaw * 0.01;
  view.pitch = Math.max(low, Math.min(1.4, view.pitch + pitch * 0.01));
}

// The GPU's own name as WebGL reports it, '?' where the browser hides it.
export function unmaskedGpuName(renderer) {
  const gl = renderer.getContext();
  const ext = gl.getExtension('WEBGL_debug_renderer_info');
  return ext ? String(gl.getParameter(ext.UNMASKED_RENDERER_WEBGL)) : '?';
}
