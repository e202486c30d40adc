// What one live <ostrel-kalto> costs, on the main thread (thread=main) and
// in a worker (thread=worker), against a <video> looping a VP9 WebM of the
// same 320 × 200 frames at 70 fps, each alone in a fresh headless Chromium:
// the page's main thread (its task time, from the DevTools protocol's
// metrics) and the whole browser (the CPU time of all its processes, from
// /proc), per second, over a few seconds of running; and the frames made
// per second (the element's steps, the video's decoded frames). The WebM
// is made first, from kalto-render's frames, by ffmpeg's libvpx-vp9 (from
// PATH): lossless, and at a quality a site would serve.
//   node thread-bench.mjs WEB_DIR KALTO_RENDER NODE_MODULES
// With ONLY=TEXT, only the cases whose label holds TEXT (and no video is
// made unless one of them is a video's).
import { execFileSync, spawn } from 'node:child_process';
import { createReadStream, readFileSync, readdirSync } from 'node:fs';
import { copyFile, mkdtemp, rm, stat, writeFile } from 'node:fs/promises';
import http from 'node:http';
import { createRequire } from 'node:module';
import { cpus, tmpdir } from 'node:os';
import path from 'node:path';

const [webDir, kaltoRender, nodeModules] = process.argv.slice(2);
const puppeteer = createRequire(path.join(path.resolve(nodeModules), 'x'))('puppeteer-core');
const Seconds = 10;
const SettleMilliseconds = 2000;
// Four seconds of frames, looped.
const VideoFrames = 280;
const Videos = {
  'lossless': ['-lossless', '1'],
  'crf 30': ['-crf', '30', '-b:v', '0'],
};

const folder = await mkdtemp(path.join(tmpdir(), 'ostrel-thread-bench-'));

// kalto-render's frames through ffmpeg into folder/NAME.webm.
function makeVideo(name, quality) {
  const render = spawn(kaltoRender, ['--frames', String(VideoFrames), '--raw', '-'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const encode = spawn('ffmpeg', ['-hide_banner', '-loglevel', 'error', '-y', '-f', 'rawvideo', '-pix_fmt', 'rgb24',
    '-s', '320x200', '-r', '70', '-i', '-', '-c:v', 'libvpx-vp9', ...quality, '-deadline', 'realtime',
    '-cpu-used', '8', path.join(folder, `${name}.webm`)], { stdio: ['pipe', 'inherit', 'inherit'] });
  render.stdout.pipe(encode.stdin);
  return new Promise((resolve, reject) => {
    encode.on('error', reject);
    encode.on('close', (status) => (status === 0 ? resolve() : reject(new Error(`ffmpeg exited with ${status}`))));
  });
}

// The CPU time, in ms, of process `pid` and all its descendants.
function treeCpuMilliseconds(pid) {
  const ticks = 100;  // USER_HZ on Linux
  const children = new Map();
  const own = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let text;
    try {
      text = readFileSync(`/proc/${entry}/stat`, 'utf-8');
    } catch {
      continue;
    }
    const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
    const parent = Number(fields[1]);
    own.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(entry));
  }
  let total = 0;
  const queue = [pid];
  while (queue.length > 0) {
    const next = queue.pop();
    total += own.get(next) ?? 0;
    queue.push(...(children.get(next) ?? []));
  }
  return (total * 1000) / ticks;
}

const server = http.createServer(async (request, response) => {
  const file = path.join(folder, path.basename(new URL(request.url, 'http://x').pathname));
  let size;
  try {
    size = (await stat(file)).size;
  } catch {
    response.writeHead(404).end();
    return;
  }
  const type = { '.html': 'text/html', '.js': 'text/javascript', '.webm': 'video/webm' }[path.extname(file)];
  // Ranges, as a video element asks for them.
  const range = /^bytes=(\d+)-(\d*)$/.exec(request.headers.range ?? '');
  if (range) {
    const start = Number(range[1]);
    const end = range[2] ? Number(range[2]) : size - 1;
    response.writeHead(206, { 'Content-Type': type, 'Content-Range': `bytes ${start}-${end}/${size}`,
      'Content-Length': end - start + 1, 'Accept-Ranges': 'bytes' });
    createReadStream(file, { start, end }).pipe(response);
    return;
  }
  response.writeHead(200, { 'Content-Type': type, 'Content-Length': size, 'Accept-Ranges': 'bytes' });
  createReadStream(file).pipe(response);
});

// One case: the page `name`.html alone in a fresh browser; `count()` in
// the page gives the frames made so far.
async function measure(origin, name, count) {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    // Chromium's sandbox cannot start as root.
    args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-dev-shm-usage',
      '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 600 });
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    await page.goto(`${origin}/${name}.html`);
    await page.waitForFunction(count, { polling: 100 });
    await new Promise((resolve) => { setTimeout(resolve, SettleMilliseconds); });
    const metric = async () => (await session.send('Performance.getMetrics')).metrics
      .find((m) => m.name === 'TaskDuration').value * 1000;
    const pid = browser.process().pid;
    const before = { task: await metric(), cpu: treeCpuMilliseconds(pid), frames: await page.evaluate(count),
      at: performance.now() };
    await new Promise((resolve) => { setTimeout(resolve, Seconds * 1000); });
    const after = { task: await metric(), cpu: treeCpuMilliseconds(pid), frames: await page.evaluate(count),
      at: performance.now() };
    const seconds = (after.at - before.at) / 1000;
    return { main: (after.task - before.task) / seconds, browser: (after.cpu - before.cpu) / seconds,
      frames: (after.frames - before.frames) / seconds };
  } finally {
    await browser.close();
  }
}

try {
  await copyFile(path.join(webDir, 'ostrel-kalto.js'), path.join(folder, 'ostrel-kalto.js'));
  const element = (thread, count) => `<script type="module" src="ostrel-kalto.js"></script>${
    `<ostrel-kalto thread="${thread}"></ostrel-kalto>`.repeat(count)}`;
  const cases = [
    ['element, thread=main', 'main', element('main', 1)],
    ['element, thread=worker', 'worker', element('worker', 1)],
    // A page that follows every frame: the worker reports each.
    ['element, thread=worker, listened to', 'worker-listened', `${element('worker', 1)}<script type="module">`
      + "document.querySelector('ostrel-kalto').addEventListener('frame', () => {});</script>"],
    ['4 elements, thread=main', 'main4', element('main', 4)],
    ['4 elements, thread=worker', 'worker4', element('worker', 4)],
    ...Object.keys(Videos).map((quality) => [`<video>, VP9 ${quality}`, `video-${quality.replace(' ', '-')}`,
      `<video src="${quality.replace(' ', '-')}.webm" width="320" height="200" autoplay muted loop></video>`,
      quality]),
  ].filter(([label]) => label.includes(process.env.ONLY ?? ''));
  for (const [, , , quality] of cases) {
    if (quality) await makeVideo(quality.replace(' ', '-'), Videos[quality]);
  }
  for (const [, name, body] of cases) {
    await writeFile(path.join(folder, `${name}.html`), `<!DOCTYPE html><meta charset="utf-8"><title>${name}</title>`
      + `<body style="margin:0">${body}</body>\n`);
  }
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  const version = execFileSync(process.env.CHROMIUM ?? '/usr/bin/chromium', ['--version'], { encoding: 'utf-8' }).trim();
  console.log(`${version}, headless, on ${cpus().length} x ${cpus()[0].model}; per second over ${Seconds} s:`);
  console.log('  case                                  frames/s  main thread ms  whole browser CPU ms');
  // Elements: the steps they made, summed; a video: its decoded frames.
  const elementFrames = () => {
    const all = [...document.querySelectorAll('ostrel-kalto')];
    return all.every((e) => e.state === 'running' && e.currentFrame > 0)
      && all.reduce((sum, e) => sum + e.currentFrame, 0);
  };
  const videoFrames = () => {
    const video = document.querySelector('video');
    return video.currentTime > 0 && video.getVideoPlaybackQuality().totalVideoFrames;
  };
  for (const [label, name] of cases) {
    const result = await measure(origin, name, name.startsWith('video') ? videoFrames : elementFrames);
    console.log(`  ${label.padEnd(38)}${result.frames.toFixed(0).padStart(8)}${result.main.toFixed(1).padStart(16)}`
      + `${result.browser.toFixed(0).padStart(22)}`);
  }
} finally {
  server.close();
  await rm(folder, { recursive: true, force: true });
}
