// What the live page costs Chromium's main thread, per second of running:
// its tasks, script, style and layout time and how many style and layout
// passes it makes, from the DevTools protocol's metrics over a few seconds,
// with the status line shown and with &bare (no status line). The status
// line is rewritten four times a second, so the style and layout passes
// should stay near four a second whatever the frame rate. Then the start:
// the total blocking time (what each task took beyond 50 ms, summed) from
// the page's first byte to a second after its first frame, over a few loads;
// and Lighthouse's performance score and its total blocking time (under its
// own throttling of a phone's processor) for index.html and ostrel.html.
//   node page-bench.mjs WEB_DIR NODE_MODULES
import { createReadStream } from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [webDir, nodeModules] = process.argv.slice(2);
const Seconds = 5;
const puppeteer = createRequire(path.join(path.resolve(nodeModules), 'x'))('puppeteer-core');
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  // Chromium's sandbox cannot start as root.
  args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-dev-shm-usage'],
});

const Loads = 7;
const StartSettleMilliseconds = 1000;

// The total blocking time of one load of `url`, and its longest task, in ms.
async function startBlocking(url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  await page.evaluateOnNewDocument(() => {
    window.benchLongTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.benchLongTasks.push(entry.duration);
    }).observe({ type: 'longtask', buffered: true });
  });
  await page.goto(url);
  await page.waitForFunction(() => ['running', 'ready'].includes(document.body.dataset.state));
  const tasks = await page.evaluate((settle) => new Promise((resolve) => {
    setTimeout(() => resolve(window.benchLongTasks), settle);
  }), StartSettleMilliseconds);
  await page.close();
  return [tasks.reduce((sum, ms) => sum + ms - 50, 0), Math.max(0, ...tasks)];
}

const metricsOf = async (session) => Object.fromEntries(
  (await session.send('Performance.getMetrics')).metrics.map(({ name, value }) => [name, value]));

try {
  console.log(`The live page's main thread in chromium ${(await browser.version()).replace(/^\D*/, '')}, `
    + `per second over ${Seconds} s:`);
  console.log('  page         steps  task ms  script ms  style ms  layout ms  styles  layouts');
  for (const [label, query] of [['status line', ''], ['&bare', '?bare']]) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    await page.goto(pathToFileURL(path.join(webDir, 'ostrel.html')).href + query);
    await page.waitForFunction(() => document.body.dataset.state === 'running');
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    const frameOf = () => page.evaluate(() => document.getElementById('scene').currentFrame);
    const [before, firstFrame] = [await metricsOf(session), await frameOf()];
    await new Promise((resolve) => { setTimeout(resolve, Seconds * 1000); });
    const [after, lastFrame] = [await metricsOf(session), await frameOf()];
    const per = (name, scale = 1) => ((after[name] - before[name]) * scale) / Seconds;
    console.log(`  ${label.padEnd(11)} ${String(Math.round((lastFrame - firstFrame) / Seconds)).padStart(6)}`
      + `  ${per('TaskDuration', 1000).toFixed(1).padStart(7)}  ${per('ScriptDuration', 1000).toFixed(1).padStart(9)}`
      + `  ${per('RecalcStyleDuration', 1000).toFixed(1).padStart(8)}  ${per('LayoutDuration', 1000).toFixed(1).padStart(9)}`
      + `  ${per('RecalcStyleCount').toFixed(1).padStart(6)}  ${per('LayoutCount').toFixed(1).padStart(7)}`);
    await page.close();
  }
  console.log(`The start, over ${Loads} loads (median, and the worst):`);
  console.log('  page                 blocking ms  longest task ms');
  for (const [label, file, query] of [['ostrel.html', 'ostrel.html', ''],
    ['ostrel.html?simd=0', 'ostrel.html', '?simd=0']]) {
    const url = pathToFileURL(path.join(webDir, file)).href + query;
    const runs = [];
    for (let i = 0; i < Loads; ++i) runs.push(await startBlocking(url));
    const ordered = (column) => runs.map((run) => run[column]).sort((a, b) => a - b);
    const [blocking, longest] = [ordered(0), ordered(1)];
    const median = (list) => list[Math.floor(list.length / 2)];
    console.log(`  ${label.padEnd(20)} ${`${median(blocking).toFixed(0)} (${blocking.at(-1).toFixed(0)})`.padStart(11)}`
      + `  ${`${median(longest).toFixed(0)} (${longest.at(-1).toFixed(0)})`.padStart(15)}`);
  }
  // Lighthouse takes only http: the page served from WEB_DIR on a free port.
  const server = http.createServer((request, response) => {
    const file = path.join(webDir, path.basename(new URL(request.url, 'http://x').pathname));
    response.writeHead(200, { 'Content-Type': file.endsWith('.html') ? 'text/html' : 'text/javascript' });
    createReadStream(file).on('error', () => response.end()).pipe(response);
  });
  await new Promise((resolve) => { server.listen(0, '127.0.0.1', resolve); });
  const { default: lighthouse } = await import(
    pathToFileURL(path.join(path.resolve(nodeModules), 'lighthouse/core/index.js')).href);
  for (const name of ['index.html', 'ostrel.html']) {
    const { lhr } = await lighthouse(`http://127.0.0.1:${server.address().port}/${name}`,
      { output: 'json', logLevel: 'error', onlyCategories: ['performance'] }, undefined, await browser.newPage());
    console.log(`Lighthouse ${lhr.lighthouseVersion}, ${name}: performance ${Math.round(lhr.categories.performance.score * 100)}, `
      + `total blocking time ${lhr.audits['total-blocking-time'].displayValue}`);
  }
  server.close();
} finally {
  await browser.close();
}
