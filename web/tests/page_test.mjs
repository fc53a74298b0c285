// The page tests of the browser build, in Debian's headless Chromium driven by
// puppeteer-core: sessions typed into the canvas give the native program's
// printout and last page; a run file outlives a browser restart; a file that
// is no run file gets the program's own messages; refused or full storage is
// reported; welltide's form gives the native calculation's texts.
// node web/tests/page_test.mjs --site DIR --native MOUNDEX --seed-texts PROGRAM --data DIR --work DIR --modules DIR
import { createRequire } from "node:module";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";

const options = {};
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
for (const name of ["native", "seed-texts", "data", "site", "work", "modules"]) options[name] = path.resolve(options[name]);
const require = createRequire(path.resolve(options.modules) + "/");
const puppeteer = require("puppeteer-core");

// The whole run is bounded: a hung browser or page fails the tests.
const Deadline = setTimeout(() => {
  console.error("page tests: out of time");
  process.exit(1);
}, 300000);

const work = path.resolve(options.work);
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });
let failures = 0;
function check(condition, what) {
  console.log(`    ${condition ? "ok  " : "FAIL"}  ${what}`);
  if (!condition) failures += 1;
}

// The site on 127.0.0.1 only, for as long as the tests run.
const Types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".css": "text/css" };
const site = path.resolve(options.site);
const server = http.createServer((request, response) => {
  const wanted = path.normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
  const file = path.join(site, wanted === "/" ? "index.html" : wanted);
  if (!file.startsWith(site + path.sep) || !fs.existsSync(file)) {
    response.writeHead(404);
    response.end();
    return;
  }
  response.writeHead(200, { "Content-Type": Types[path.extname(file)] || "application/octet-stream" });
  response.end(fs.readFileSync(file));
});
await new Promise((done) => server.listen(0, "127.0.0.1", done));
const origin = `http://127.0.0.1:${server.address().port}`;

function chromium() {
  for (const name of [process.env.CHROMIUM, "/usr/bin/chromium-headless-shell", "/usr/bin/chromium"]) {
    if (name && fs.existsSync(name)) return name;
  }
  throw new Error("no headless Chromium found (set CHROMIUM)");
}

async function launch(profile) {
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync"];
  // Chromium will not start as root with its sandbox; users are not root.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: chromium(), headless: "shell", userDataDir: profile, args });
}

async function openPage(browser, file, prepare) {
  const page = await browser.newPage();
  page.on("pageerror", (error) => console.log(`    page error: ${error.message}`));
  if (prepare) await page.evaluateOnNewDocument(prepare);
  await page.goto(`${origin}/${file}`);
  return page;
}

async function startMoundex(browser, prepare) {
  const page = await openPage(browser, "index.html", prepare);
  await page.waitForFunction(() => window.moundex && document.querySelector("#drive-files").children.length > 0);
  await page.focus("#page");
  return page;
}

async function typeKeys(page, keys) {
  for (const key of keys) {
    if (key === "\n") await page.keyboard.press("Enter");
    else if (key === "\x1b") await page.keyboard.press("Escape");
    else await page.keyboard.type(key);
  }
}

async function endOf(page) {
  await page.waitForFunction(() => window.moundex.ended() !== null, { timeout: 60000 });
  await page.evaluate(() => window.moundex.saved());
  return page.evaluate(() => window.moundex.ended());
}

async function canvasRgb(page) {
  const base64 = await page.evaluate(() => {
    const pixels = document.querySelector("#page").getContext("2d").getImageData(0, 0, 640, 350).data;
    let text = "";
    for (let i = 0; i < pixels.length; i += 4) text += String.fromCharCode(pixels[i], pixels[i + 1], pixels[i + 2]);
    return btoa(text);
  });
  return Buffer.from(base64, "base64");
}

// The native program's session in a folder of its own: its printout and the
// pixels of its last page (PPM without the header).
function nativeSession(name, keys, prepare) {
  const folder = path.join(work, "native-" + name);
  fs.mkdirSync(path.join(folder, "A"), { recursive: true });
  if (prepare) prepare(folder);
  fs.writeFileSync(path.join(folder, "printout.txt"), "");
  let status = 0;
  try {
    execFileSync(options.native, ["--display", "headless", "--printer", "printout.txt", "--drive", "A=A",
                                  "--dump-page", "page.ppm"], { cwd: folder, input: keys, stdio: ["pipe", "ignore", "ignore"] });
  } catch (failure) {
    status = failure.status;
  }
  const ppm = fs.readFileSync(path.join(folder, "page.ppm"));
  return { status, printout: fs.readFileSync(path.join(folder, "printout.txt"), "latin1"),
           pixels: ppm.subarray(ppm.length - 640 * 350 * 3), folder };
}

function differentPixels(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i += 3) if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++count;
  return count + Math.abs(a.length - b.length) / 3;
}

async function compareSession(name, keys, prepare, more) {
  const profile = path.join(work, "profile-" + name);
  const expected = nativeSession(name, keys);
  const browser = await launch(profile);
  try {
    const page = await startMoundex(browser, prepare);
    const started = Date.now();
    await typeKeys(page, keys);
    const status = await endOf(page);
    check(status === expected.status, `${name}: ends with status ${expected.status} (${Date.now() - started} ms)`);
    check((await page.evaluate(() => window.moundex.printout())) === expected.printout, `${name}: the native printout`);
    const different = differentPixels(await canvasRgb(page), expected.pixels);
    check(different === 0, `${name}: the canvas is the native last page (${different} of 224000 pixels differ)`);
    if (more) await more(page, expected);
  } finally {
    await browser.close();
  }
}

const Pit = " 1\n2\n0\n\n";
const golden = fs.readFileSync(path.join(options.data, "printout_default_pit_no_stream.txt"), "latin1");

console.log("  moundex: sessions typed into the page");
{
  const expected = nativeSession("golden", `${Pit}4\n8\n`);
  check(expected.printout === golden, "the native default pit run prints tests/data/printout_default_pit_no_stream.txt");
  await compareSession("default-pit", `${Pit}4\n8\n`);
  await compareSession("stream-pit-tables", " 1\n1\n0\n\n\n1\n\n\n2\n\n\n\n4\n3\n\nn\n8\n");
  await compareSession("well-boundary", " 2\n3\n0\n\n1\n\n2\n\n\n3\n\nn\n4\n8\n");
  await compareSession("compared-runs", `${Pit}5\na\nRUN1\n6\n3\na\nn\nRUN1\n1\n4\n8\n`);
  await compareSession("screen-image", `${Pit}3\ny\na\nPIC1\n\n8\n`, null, async (page, expected) => {
    const names = fs.readdirSync(path.join(expected.folder, "A")).sort();
    const listed = await page.evaluate(() => FS.readdir("/drives/A").filter((name) => name[0] !== ".").sort());
    check(JSON.stringify(listed) === JSON.stringify(names), `screen-image: drive A holds ${names.join(", ")}`);
    for (const name of names) {
      const native = fs.readFileSync(path.join(expected.folder, "A", name)).toString("base64");
      const same = await page.evaluate(async (file, nativeBase64) => {
        const mine = FS.readFile("/drives/A/" + file);
        if (!/\.png$/i.test(file)) return btoa(String.fromCharCode(...mine)) === nativeBase64;
        // Pictures: the same pixels (the page writes its PNG with its own encoder).
        const pixelsOf = async (blob) => {
          const image = await createImageBitmap(blob);
          const canvas = new OffscreenCanvas(image.width, image.height);
          const context = canvas.getContext("2d");
          context.drawImage(image, 0, 0);
          return [image.width, image.height, context.getImageData(0, 0, image.width, image.height).data];
        };
        const bytes = Uint8Array.from(atob(nativeBase64), (c) => c.charCodeAt(0));
        const [w1, h1, a] = await pixelsOf(new Blob([mine], { type: "image/png" }));
        const [w2, h2, b] = await pixelsOf(new Blob([bytes], { type: "image/png" }));
        return w1 === w2 && h1 === h2 && a.every((value, i) => value === b[i]);
      }, name, native);
      check(same, `screen-image: A:${name} is the native one${/\.png$/i.test(name) ? " (its pixels)" : ""}`);
    }
  });
}

console.log("  moundex: a run file kept across a browser restart");
{
  const profile = path.join(work, "profile-restart");
  const create = `${Pit}5\na\nPIT1\n8\n`;
  const read = " 1\n4\na\nn\nPIT1\n4\n8\n";
  const expected = nativeSession("restart", create);
  execFileSync(options.native, ["--display", "headless", "--printer", "read.txt", "--drive", "A=A"],
               { cwd: expected.folder, input: read, stdio: ["pipe", "ignore", "ignore"] });
  let browser = await launch(profile);
  let page = await startMoundex(browser);
  await typeKeys(page, create);
  check((await endOf(page)) === 0, "the run written to A:PIT1 and EXIT");
  await browser.close();
  browser = await launch(profile);
  page = await startMoundex(browser);
  const listed = await page.$eval("#drive-files", (list) => list.textContent);
  check(listed.includes("PIT1.DAT"), `drive A lists PIT1.DAT after the restart (${listed})`);
  await typeKeys(page, read);
  check((await endOf(page)) === 0, "READ FILES of A:PIT1 and its printout");
  check((await page.evaluate(() => window.moundex.printout())) ===
        fs.readFileSync(path.join(expected.folder, "read.txt"), "latin1"), "the printout of the run read back is the native one");
  const kept = fs.readFileSync(path.join(expected.folder, "A", "PIT1.DAT"));
  const [button] = await page.$$("#drive-files button");
  check(button !== undefined, "the run file has a download button");
  await browser.close();
  check(kept.length > 0, "the native run file is written");
}

console.log("  moundex: bad input and storage");
{
  const junk = "THIS IS NOT A RUN FILE\n1,2,3\n";
  const good = fs.readFileSync(path.join(options.data, "run_file_default_well_boundary.dat"));
  const toTheError = " 1\n4\na\nn\nJUNK\n";
  const after = "a\nn\nGOOD\n4\n8\n";
  const upload = path.join(work, "upload");
  fs.mkdirSync(upload, { recursive: true });
  fs.writeFileSync(path.join(upload, "JUNK.DAT"), junk);
  fs.writeFileSync(path.join(upload, "good.dat"), good);
  fs.writeFileSync(path.join(upload, "a name far too long.txt"), junk);
  const expected = nativeSession("junk", toTheError + after, (folder) => {
    fs.writeFileSync(path.join(folder, "A", "JUNK.DAT"), junk);
    fs.writeFileSync(path.join(folder, "A", "GOOD.DAT"), good);
  });
  const browser = await launch(path.join(work, "profile-junk"));
  try {
    const page = await startMoundex(browser);
    const input = await page.$("#upload");
    await input.uploadFile(path.join(upload, "JUNK.DAT"), path.join(upload, "good.dat"),
                           path.join(upload, "a name far too long.txt"));
    await page.waitForFunction(() => /GOOD\.DAT[\s\S]*JUNK\.DAT|JUNK\.DAT[\s\S]*GOOD\.DAT/.test(
      document.querySelector("#drive-files").textContent));
    const note = await page.$eval("#upload-note", (element) => element.textContent);
    check(note.startsWith("Not uploaded: a name far too long.txt"), `a name no drive can hold is refused (${note})`);
    await page.focus("#page");
    await typeKeys(page, toTheError);
    // The message stays for three seconds.
    const message = "The file isn't a legal data file. Plese respecify";
    const shown = await page.waitForFunction((text) => window.moundex.screenText().includes(text), { timeout: 3000 },
                                             message).then(() => true, () => false);
    check(shown, `the uploaded JUNK.DAT gets the program's own message ("${message}")`);
    await typeKeys(page, after);
    check((await endOf(page)) === expected.status, "READ FILES again, of the uploaded GOOD.DAT, ends as natively");
    check((await page.evaluate(() => window.moundex.printout())) === expected.printout, "GOOD.DAT prints as natively");
    const different = differentPixels(await canvasRgb(page), expected.pixels);
    check(different === 0, `the last page as natively (${different} pixels differ)`);
  } finally {
    await browser.close();
  }

  const refused = await launch(path.join(work, "profile-refused"));
  try {
    const page = await startMoundex(refused, () => {
      IDBFactory.prototype.open = function () { throw new DOMException("refused for this test", "SecurityError"); };
    });
    const note = await page.$eval("#storage-note", (element) => (element.hidden ? "" : element.textContent));
    check(note.startsWith("The browser refuses storage to this page"), `refused storage is reported (${note})`);
    await typeKeys(page, `${Pit}5\na\nPIT1\n4\n8\n`);
    check((await endOf(page)) === 0, "the program works on with drives in the page only");
    check((await page.evaluate(() => window.moundex.printout())) === golden, "and prints the same");
  } finally {
    await refused.close();
  }

  const full = await launch(path.join(work, "profile-full"));
  try {
    const page = await startMoundex(full, () => {
      IDBObjectStore.prototype.put = function () { throw new DOMException("no room for this test", "QuotaExceededError"); };
    });
    await typeKeys(page, `${Pit}5\na\nPIT1\n8\n`);
    await endOf(page);
    const note = await page.$eval("#storage-note", (element) => (element.hidden ? "" : element.textContent));
    check(note.startsWith("The browser did not keep drives A to D"), `full storage is reported (${note})`);
    let asked = false;
    page.on("dialog", async (dialog) => {
      asked = dialog.type() === "beforeunload";
      await dialog.accept();
    });
    await page.goto("about:blank");
    check(asked, "leaving the page while only it holds the run file asks first");
  } finally {
    await full.close();
  }
}

console.log("  welltide: the form against the native calculation");
{
  // Each case: English (0) or metric (1), the selected line of the time,
  // transmissivity, radius and discharge lists (-1: none), then the five boxes.
  const cases = [
    [0, 3, 0, 0, 0, "10000", "0.001", "100", "1", "100"],
    [0, 3, 0, 0, 0, "10000", "0.001", "100", "1", "0"],
    [0, -1, -1, -1, -1, " ", " ", " ", " ", " "],
    [0, 3, 0, 0, 0, "10000", "0.001", " ", "1", "100"],
    [0, 3, 0, 0, 0, "10000", "1.5", "100", "1", "100"],
    [0, -1, -1, -1, -1, "100", "0.2", "1000", "1", "100"],
    [1, -1, -1, -1, -1, "12abc", "1e-4", "250", "36", "1e3"],
    [1, 2, 1, 1, 0, "0.5", "0.0002", "0.3", "36", "120"],
    [0, 4, 1, 1, 2, "5000", "0.9999", "0.01", "2", "0.5"],
  ];
  const folder = path.join(work, "welltide-cases");
  fs.mkdirSync(folder, { recursive: true });
  cases.forEach((c, n) => {
    const head = Buffer.from([c[0], c[1] + 1, c[2] + 1, c[3] + 1, c[4] + 1]);
    fs.writeFileSync(path.join(folder, `case${String(n).padStart(2, "0")}`),
                     Buffer.concat([head, Buffer.from(c.slice(5).join("\n"), "latin1")]));
  });
  const native = execFileSync(options["seed-texts"], ["welltide", folder], { encoding: "latin1" }).trim().split("\n");
  const Outcomes = ["text", "storage", "blank", "nothing"];
  const browser = await launch(path.join(work, "profile-welltide"));
  try {
    for (let n = 0; n < cases.length; ++n) {
      const c = cases[n];
      const page = await openPage(browser, "welltide.html");
      await page.waitForFunction(() => !document.querySelector("#calculate").disabled);
      await page.click(c[0] ? "#btnMetric" : "#btnEnglish");
      const m = c[0] ? "m" : "";
      const lists = ["TimeUnits", m + "TransUnits", m + "RadiusUnits", m + "DischUnits"];
      for (let l = 0; l < 4; ++l) {
        if (c[1 + l] >= 0) await page.$eval("#" + lists[l], (list, line) => { list.selectedIndex = line; }, c[1 + l]);
      }
      const boxes = ["transmissivity", "storage", "distance", "time", "discharge"];
      for (let b = 0; b < 5; ++b) {
        await page.$eval("#" + boxes[b], (box) => { box.value = ""; });
        await page.type("#" + boxes[b], c[5 + b]);
      }
      await page.click("#calculate");
      const shown = await page.evaluate((names) => ({
        drawdown: document.querySelector("#drawdown").textContent,
        title: document.querySelector("#message").open ? document.querySelector("#message-title").textContent : null,
        message: window.welltide.message(),
        selections: names.map((name) => document.getElementById(name).selectedIndex),
      }), lists);
      const [, outcome, text, selections] = native[n].match(/^\S+ (\d) \[(.*?)\] (-?\d -?\d -?\d -?\d)/);
      const expected = Outcomes[Number(outcome)];
      let right = shown.selections.join(" ") === selections;
      if (expected === "text") right = right && shown.drawdown === text && shown.message === null;
      if (expected === "storage") right = right && shown.message === "Storage coefficient\n must be less than 1.0\n" && shown.title === "Calculator";
      if (expected === "blank") right = right && shown.message === "You must fill in all the blank variables." && shown.title === "Calculator";
      if (expected === "nothing") right = right && shown.drawdown === "" && shown.message === null;
      check(right, `case ${n}: ${expected} [${expected === "text" ? text : shown.message ?? ""}], lists ${selections}`);
      if (expected === "text") {
        await page.type("#time", "0");
        check((await page.$eval("#drawdown", (box) => box.textContent)) === "", `case ${n}: typing empties the drawdown`);
      }
      await page.close();
    }
  } finally {
    await browser.close();
  }
}

server.close();
clearTimeout(Deadline);
console.log(failures === 0 ? "  page tests: all passed" : `  page tests: ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
