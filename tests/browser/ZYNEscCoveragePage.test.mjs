// zynesc coverage's page in a real browser: a campaign of zynesc runs (plain,
// capture and replay, labelled by test) and the campaign before it, read as
// text, as JSON Lines and as a page; the page opened from its file in the
// machine's Chromium, headless, with the network off. It asks for nothing,
// logs no console error, shows the text's headline figures, sorts each table
// by each heading (twice reverses), filters by variable name, opens a
// variable onto its labels and has a print style. A screenshot at 1400x1000
// and a print of it are left in the build folder for a person to look at.
//
// Settings: ZYNESC (the program, required), ZYN_BROWSER_TEST_OUT (where the
// screenshot goes; default: the temporary folder), ZYN_CHROMIUM (the browser;
// default: chromium found on PATH). A browser that cannot start fails the
// test: it is never skipped.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { accessSync, constants, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";

const zynesc = process.env.ZYNESC;
const outFolder = process.env.ZYN_BROWSER_TEST_OUT || tmpdir();

async function loadPuppeteer() {
  try {
    return (await import("puppeteer-core")).default;
  } catch (error) {
    throw new Error(
      "puppeteer-core cannot be loaded (scripts/install-deps.sh installs it " +
        `from tests/browser/package-lock.json): ${error.message}`);
  }
}

function chromiumPath() {
  if (process.env.ZYN_CHROMIUM) return process.env.ZYN_CHROMIUM;
  for (const folder of (process.env.PATH || "").split(delimiter)) {
    if (!folder) continue;
    const candidate = join(folder, "chromium");
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // not in this folder
    }
  }
  throw new Error("no chromium on PATH (scripts/install-deps.sh installs " +
                  "Debian's chromium; ZYN_CHROMIUM names another)");
}

// The environment of a zynesc run: the caller's, without the settings that
// would change what the runs decide.
function runEnv(extra) {
  const env = { ...process.env };
  for (const name of Object.keys(env))
    if (name.startsWith("ZYN") || name.startsWith("TSW_") ||
        name.startsWith("ESC_") || name.startsWith("NO_"))
      delete env[name];
  return { ...env, ...extra };
}

function zyn(args, env, input) {
  const result = spawnSync(zynesc, args, {
    env: runEnv(env), input: input ?? "", encoding: "utf8" });
  if (result.error) throw result.error;
  return result;
}

// Two campaigns: the one before (old.log) and this one (three logs).
function makeCampaigns(folder) {
  const dictionaries = join(folder, "dictionaries");
  const logs = join(folder, "logs");
  for (const sub of [dictionaries, logs, join(folder, "record")])
    spawnSync("mkdir", ["-p", sub]);
  const dictionary = (name, variables) =>
    writeFileSync(join(dictionaries, `${name}.json`), JSON.stringify({
      variables: variables.map(([variable, level]) =>
        level === undefined ? { name: variable } : { name: variable, level }),
    }));
  dictionary("Checkout", [["Pay", 1], ["Coupon", 9], ["Wallet", 1],
                          ["GiftCard", 9], ["Express", 1]]);
  dictionary("DemoFeatures", [["DemoAlpha", 1], ["DemoBeta", 9],
                              ["DemoGamma"], ["DemoDelta"], ["DemoEpsilon"],
                              ["DemoZeta", 1]]);
  dictionary("Search", [["Fuzzy", 1], ["Synonyms", 9]]);
  const path = { ZYN_DICTIONARY_PATH: dictionaries };
  const harness = { TSW_ODT_IN: "", ZYN_RECORD_DIR: join(folder, "record") };
  const runs = [
    ["checkout.log", "checkout_happy_path", {},
     "is-active Checkout Pay\nis-active Checkout Coupon\nis-active Checkout Wallet\n"],
    ["checkout.log", "checkout_declined", { Pay_Deactivated: "", Coupon: "1" },
     "is-active Checkout Pay\nis-active Checkout Coupon\nis-active Checkout GiftCard\n"],
    ["checkout.log", undefined, { Wallet_Deactivated: "" },
     "is-active Checkout Wallet\n"],
    ["odt.log", "checkout_capture", { ...harness, ZYN_RECORD_MODE: "capture" },
     "is-active Checkout Express\n"],
    ["odt.log", "checkout_replay",
     { ...harness, ZYN_RECORD_MODE: "replay", Express_Deactivated: "" },
     "is-active Checkout Express\n"],
    ["demo.log", "demo_smoke", {},
     "is-active DemoFeatures DemoAlpha\nis-active Search Fuzzy\nis-active Search Synonyms\n"],
    ["demo.log", "demo_off", { NO_DemoAlpha: "" },
     "is-active DemoFeatures DemoAlpha\nis-active Search Fuzzy\n"],
  ];
  for (const [log, label, env, script] of runs) {
    const settings = { ...path, ...env, ZYN_DECISION_LOG: join(logs, log) };
    if (label) settings.ZYN_RUN_LABEL = label;
    const result = zyn(["-"], settings, script);
    assert.equal(result.status, 0, result.stderr);
  }
  const old = join(folder, "old.log");
  for (const [env, script] of [
    [{}, "is-active DemoFeatures DemoZeta\nis-active DemoFeatures DemoBeta\nis-active Search Fuzzy\n"],
    [{ DemoBeta: "1", Fuzzy_Deactivated: "" },
     "is-active DemoFeatures DemoBeta\nis-active Search Fuzzy\nis-active Search Synonyms\n"],
  ]) {
    const result = zyn(["-"], { ...path, ...env, ZYN_DECISION_LOG: old }, script);
    assert.equal(result.status, 0, result.stderr);
  }
  return { words: ["--baseline", old, "--by-label", logs, "--dictionaries"],
           env: path };
}

// Texts compared by code point, as the text report sorts its names.
function compareText(a, b) {
  const x = Array.from(a, (c) => c.codePointAt(0));
  const y = Array.from(b, (c) => c.codePointAt(0));
  for (let i = 0; i < Math.min(x.length, y.length); ++i)
    if (x[i] !== y[i]) return x[i] < y[i] ? -1 : 1;
  return x.length - y.length;
}

function assertOrdered(keys, numeric, ascending, what) {
  for (let i = 1; i < keys.length; ++i) {
    const order = numeric ? Math.sign(keys[i - 1] - keys[i])
                          : Math.sign(compareText(keys[i - 1], keys[i]));
    assert.ok(ascending ? order <= 0 : order >= 0,
              `${what}: ${JSON.stringify(keys[i - 1])} before ` +
              `${JSON.stringify(keys[i])} sorting ` +
              (ascending ? "ascending" : "descending"));
  }
}

test("the coverage page works in a real browser", async () => {
  assert.ok(zynesc, "ZYNESC names the zynesc program");
  const puppeteer = await loadPuppeteer();
  const folder = mkdtempSync(join(tmpdir(), "zyn-coverage-page-"));
  const profile = mkdtempSync(join(tmpdir(), "zyn-chromium-profile-"));
  let browser;
  try {
    const { words, env } = makeCampaigns(folder);
    const text = zyn(["coverage", ...words], env);
    assert.equal(text.status, 0, text.stderr);
    const json = zyn(["--json", "coverage", ...words], env);
    assert.equal(json.status, 0, json.stderr);
    const objects = json.stdout.trim().split("\n").map((line) => JSON.parse(line));
    const pagePath = join(folder, "coverage.html");
    const page = zyn(["coverage", "--html", pagePath, ...words], env);
    assert.equal(page.status, 0, page.stderr);
    const textLines = text.stdout.trim().split("\n");

    const args = [
      "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update",
      "--disable-sync", `--user-data-dir=${profile}`,
    ];
    if (process.getuid?.() === 0) args.push("--no-sandbox");
    browser = await puppeteer.launch({
      executablePath: chromiumPath(), headless: false, args,
      timeout: 60000, protocolTimeout: 60000 });
    const tab = await browser.newPage();
    await tab.setViewport({ width: 1400, height: 1000 });
    await tab.setOfflineMode(true);
    const pageUrl = pathToFileURL(pagePath).href;
    const asked = [];
    await tab.setRequestInterception(true);
    tab.on("request", (request) => {
      if (request.url() === pageUrl) {
        request.continue();
      } else {
        asked.push(request.url());
        request.abort();
      }
    });
    const consoleErrors = [];
    tab.on("console", (message) => {
      if (message.type() === "error") consoleErrors.push(message.text());
    });
    tab.on("pageerror", (error) => consoleErrors.push(String(error)));
    await tab.goto(pageUrl, { waitUntil: "load" });
    // As a person first sees it: the top of the page, in its own order.
    await tab.screenshot({ path: join(outFolder, "coverage-page.png") });

    // The campaign's line and the headlines say what the text says.
    const campaign = await tab.$eval("p.campaign", (p) => p.textContent);
    assert.equal(`campaign: ${campaign}`, textLines[0]);
    const headlines = await tab.$$eval("section.dictionary", (sections) =>
      sections.map((section) => ({
        name: section.querySelector("h2").textContent,
        headline: section.querySelector("p.headline").textContent,
        bar: section.querySelector("svg.stack").getAttribute("aria-label"),
      })));
    const jsonHeadlines = objects.filter((object) => "headline" in object);
    assert.deepEqual(headlines.map((h) => h.name),
                     jsonHeadlines.map((h) => h.headline));
    for (const [i, shown] of headlines.entries()) {
      const figures = jsonHeadlines[i];
      assert.ok(textLines.includes(shown.headline),
                `headline "${shown.headline}" is no line of the text`);
      assert.equal(shown.bar,
                   `${figures.bothStates} in both states, ${figures.oneState} ` +
                   `in one state only, ${figures.neverAsked} never asked`);
    }
    // The most gaps first.
    const gaps = jsonHeadlines.map((h) => h.oneState + h.neverAsked);
    assert.deepEqual(gaps, [...gaps].sort((a, b) => b - a));
    // The changes against the baseline come before the dictionaries.
    const changes = await tab.$$eval("table.changes tbody tr", (rows) =>
      rows.map((row) => Array.from(row.cells, (cell) => cell.textContent)));
    const jsonChanges = objects.filter((object) => "change" in object);
    assert.ok(jsonChanges.length > 0, "the campaigns differ");
    assert.deepEqual(changes.map((row) => row.slice(0, 3)),
                     jsonChanges.map((c) => [c.change, c.dictionary, c.variable]));

    // Each heading sorts its table by its column; twice reverses.
    const tables = await tab.$$("table.sortable");
    assert.ok(tables.length >= 4);
    for (const table of tables) {
      const headings = await table.$$("thead th");
      for (const [column, heading] of headings.entries()) {
        const { numeric, title } = await heading.evaluate((th) => ({
          numeric: th.classList.contains("n"), title: th.textContent }));
        for (const ascending of [true, false]) {
          await heading.click();
          const keys = await table.$$eval("tbody tr", (rows, column) =>
            rows.map((row) => {
              const cell = row.cells[column];
              return cell.hasAttribute("data-value") ?
                  cell.getAttribute("data-value") : cell.textContent;
            }), column);
          assertOrdered(numeric ? keys.map(Number) : keys, numeric, ascending,
                        `column ${title}`);
          assert.equal(await heading.evaluate((th) => th.getAttribute("aria-sort")),
                       ascending ? "ascending" : "descending");
        }
      }
    }

    // The filter hides the rows whose name does not hold what is typed.
    await tab.type("#filter", "DEMO");
    const rows = await tab.$$eval("table.coverage tbody tr", (all) =>
      all.map((row) => ({ name: row.getAttribute("data-name"),
                          shown: row.offsetParent !== null })));
    const matching = rows.filter((row) => row.name.toLowerCase().includes("demo"));
    assert.ok(matching.length > 0 && matching.length < rows.length);
    for (const row of rows)
      assert.equal(row.shown, row.name.toLowerCase().includes("demo"), row.name);
    assert.equal(await tab.$eval("#filter-shown", (span) => span.textContent),
                 `${matching.length} of ${rows.length} variables shown`);
    await tab.$eval("#filter", (input) => {
      input.value = "";
      input.dispatchEvent(new Event("input"));
    });
    assert.equal(await tab.$$eval("table.coverage tbody tr",
                                  (all) => all.filter((row) => row.hidden).length), 0);

    // A variable's name opens onto the labels of its runs, per state.
    const pay = await tab.$('tr[data-name="Pay"] summary');
    await pay.click();
    const labels = await tab.$$eval('tr[data-name="Pay"] .labels li',
                                    (items) => items.map((li) => li.textContent));
    const payLabels = objects.find((o) => o.variable === "Pay" && "labels" in o).labels;
    assert.deepEqual(labels, [`active: ${payLabels.active.join(", ")}`,
                              `inactive: ${payLabels.inactive.join(", ")}`]);
    assert.deepEqual(payLabels, { active: ["checkout_happy_path"],
                                  inactive: ["checkout_declined"] });

    // The print style: no filter box, the drawings kept.
    await tab.emulateMediaType("print");
    assert.equal(await tab.$eval("#filter-box",
                                 (box) => getComputedStyle(box).display), "none");
    await tab.pdf({ path: join(outFolder, "coverage-page.pdf"), format: "A4",
                    printBackground: true });

    assert.deepEqual(asked, [], "the page asked for nothing");
    assert.deepEqual(consoleErrors, [], "no console error");
  } finally {
    if (browser) await browser.close();
    rmSync(profile, { recursive: true, force: true });
    rmSync(folder, { recursive: true, force: true });
  }
});
