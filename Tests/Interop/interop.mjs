// Drives the built DrevanMCP with the official MCP TypeScript SDK client over stdio.
// Usage: node interop.mjs <DrevanMCP binary> <InteropSeed binary>
import { test, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const [serverPath, seedPath] = process.argv.slice(2);
if (!serverPath || !seedPath) {
  console.error("usage: node interop.mjs <DrevanMCP> <InteropSeed>");
  process.exit(64);
}

// A HOME of its own, so the server opens a database that only this test writes.
const home = mkdtempSync(path.join(tmpdir(), "tarnwick-interop-"));
const dataFolder = path.join(home, ".local", "share", "tarnwick");
mkdirSync(dataFolder, { recursive: true });
execFileSync(seedPath, [path.join(dataFolder, "tarnwick.sqlite3")], { stdio: "inherit" });

const transport = new StdioClientTransport({
  command: serverPath,
  args: [],
  env: { HOME: home, PATH: process.env.PATH ?? "/usr/bin:/bin", TZ: "UTC" },
  stderr: "inherit",
});
const client = new Client({ name: "tarnwick-interop", version: "1.0.0" });
await client.connect(transport);

after(async () => {
  await client.close();
  rmSync(home, { recursive: true, force: true });
});

// A success carries the same object as structured content and as its one text item.
function structured(result) {
  assert.equal(result.isError, false);
  assert.equal(result.content.length, 1);
  assert.equal(result.content[0].type, "text");
  assert.deepStrictEqual(result.structuredContent, JSON.parse(result.content[0].text));
  return result.structuredContent;
}

const iso = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;
const lowerUUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

test("the handshake names the server and its protocol version", () => {
  assert.deepStrictEqual(client.getServerVersion(), { name: "tarnwick", version: "0.2.0" });
  assert.deepStrictEqual(client.getServerCapabilities(), { tools: { listChanged: false } });
});

test("tools/list offers the four tools in order", async () => {
  const { tools } = await client.listTools();
  assert.deepStrictEqual(
    tools.map((t) => t.name),
    ["timer_status", "sessions_list", "sessions_get", "settings_get"],
  );
  for (const tool of tools) assert.equal(tool.inputSchema.additionalProperties, false);
});

test("timer_status shows the running focus run", async () => {
  const status = structured(await client.callTool({ name: "timer_status", arguments: {} }));
  assert.equal(status.state, "running");
  assert.equal(status.phase, "focus");
  assert.equal(status.project_label, "Interop/Client");
  assert.match(status.id, lowerUUID);
  assert.match(status.started_at, iso);
  assert.ok(status.remaining_seconds > 0 && status.remaining_seconds <= 1500);
  assert.equal(status.goal_id, null);
});

let listed;
test("sessions_list returns the finished runs newest first with their local day", async () => {
  const now = Date.now();
  const page = structured(
    await client.callTool({
      name: "sessions_list",
      arguments: {
        from: new Date(now - 2 * 86400_000).toISOString(),
        to: new Date(now + 86400_000).toISOString().replace("Z", "+00:00"),
        timezone: "Europe/Paris",
        limit: 2,
      },
    }),
  );
  assert.equal(page.timezone, "Europe/Paris");
  assert.equal(page.limit, 2);
  assert.equal(page.offset, 0);
  assert.equal(page.has_more, true);
  assert.deepStrictEqual(
    page.sessions.map((s) => [s.phase, s.status]),
    [
      ["short_break", "cancelled"],
      ["focus", "completed"],
    ],
  );
  for (const s of page.sessions) {
    assert.match(s.id, lowerUUID);
    assert.match(s.started_at, iso);
    assert.match(s.local_day, /^\d{4}-\d{2}-\d{2}$/);
  }
  listed = page.sessions[1];
});

test("sessions_get finds a session by its upper-case id and answers in lower case", async () => {
  const session = structured(
    await client.callTool({ name: "sessions_get", arguments: { id: listed.id.toUpperCase() } }),
  );
  const { local_day: _, ...withoutDay } = listed;
  assert.deepStrictEqual(session, withoutDay);
  assert.equal("local_day" in session, false);
});

test("settings_get returns the default settings", async () => {
  const settings = structured(await client.callTool({ name: "settings_get", arguments: {} }));
  assert.deepStrictEqual(settings, {
    appearance: "dark",
    focus_duration_seconds: 1500,
    launch_at_login: false,
    long_break_cadence: 4,
    long_break_duration_seconds: 900,
    menu_bar_countdown: true,
    short_break_duration_seconds: 300,
    sound_enabled: true,
    sound_name: null,
    stop_after_break: false,
    volume: 0.8,
  });
});

test("a bad argument comes back as a tool error the client can read", async () => {
  const result = await client.callTool({ name: "sessions_get", arguments: { id: "nope" } });
  assert.equal(result.isError, true);
  assert.deepStrictEqual(result.content, [{ type: "text", text: "'id' must be a valid UUID." }]);
});
