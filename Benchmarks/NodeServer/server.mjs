// A minimal MCP server on the official TypeScript SDK that answers the same four tools from the same
// database file. It exists only as the other side of a benchmark; it checks few arguments.
import path from "node:path";
import os from "node:os";
import Database from "better-sqlite3";
import { Server } from "@modelcontextprotocol/sdk/server/index.js";
import { StdioServerTransport } from "@modelcontextprotocol/sdk/server/stdio.js";
import { CallToolRequestSchema, ListToolsRequestSchema } from "@modelcontextprotocol/sdk/types.js";

const dbPath = path.join(process.env.HOME || os.homedir(), ".local", "share", "tarnwick", "tarnwick.sqlite3");
const db = new Database(dbPath, { fileMustExist: true });
db.pragma("busy_timeout = 5000");
db.pragma("foreign_keys = ON");

const iso = (seconds) => (seconds == null ? null : new Date(Math.floor(seconds * 1000)).toISOString());
const dayKey = (seconds, timeZone) =>
  new Intl.DateTimeFormat("en-CA", { timeZone, year: "numeric", month: "2-digit", day: "2-digit" }).format(
    new Date(seconds * 1000),
  );

const timerRow = db.prepare(
  "SELECT state, run_id, phase, started_at, planned_end_at, planned_duration_seconds, project_label, " +
    "cycle_focus_count, version, goal_id, goal_title, project_id FROM timer_state WHERE singleton_id = 1",
);
// Same shape as the native server's reconciliation with nothing due: one immediate transaction, one row.
const readTimer = db.transaction(() => timerRow.get());

const sessionColumns =
  "id, timer_id, phase, started_at, ended_at, planned_duration_seconds, actual_duration_seconds, status, " +
  "project_label, created_at, goal_id, goal_title, project_id";
const oneSession = db.prepare(`SELECT ${sessionColumns} FROM sessions WHERE id = ?`);
const settingsRow = db.prepare("SELECT * FROM settings WHERE singleton_id = 1");

function encodeSession(row, timeZone) {
  const focus = row.phase === "focus";
  const session = {
    id: row.id,
    timer_id: row.timer_id,
    phase: row.phase,
    started_at: iso(row.started_at),
    ended_at: iso(row.ended_at),
    planned_duration_seconds: row.planned_duration_seconds,
    actual_duration_seconds: row.actual_duration_seconds,
    status: row.status,
    project_label: row.project_label,
    goal_id: focus ? row.goal_id : null,
    goal_title: focus ? row.goal_title : null,
    project_id: focus ? row.project_id : null,
    created_at: iso(row.created_at),
  };
  if (timeZone) session.local_day = dayKey(row.started_at, timeZone);
  return session;
}

function listSessions(args) {
  const where = ["started_at >= ?", "started_at < ?"];
  const values = [Date.parse(args.from) / 1000, Date.parse(args.to) / 1000];
  if (args.phase) where.push("phase = ?"), values.push(args.phase);
  if (args.status) where.push("status = ?"), values.push(args.status);
  if (args.project_label) where.push("project_label = ?"), values.push(args.project_label);
  const limit = args.limit ?? 100;
  const offset = args.offset ?? 0;
  readTimer.immediate();
  const rows = db
    .prepare(
      `SELECT ${sessionColumns} FROM sessions WHERE ${where.join(" AND ")} ` +
        "ORDER BY started_at DESC, id DESC LIMIT ? OFFSET ?",
    )
    .all(...values, limit, offset);
  return {
    sessions: rows.map((row) => encodeSession(row, args.timezone)),
    timezone: args.timezone,
    limit,
    offset,
    has_more: rows.length >= limit,
  };
}

function timerStatus() {
  const row = readTimer.immediate();
  const now = Date.now() / 1000;
  const running = row.state === "running";
  const focus = row.phase === "focus";
  return {
    id: row.run_id,
    state: row.state,
    phase: row.phase,
    started_at: iso(row.started_at),
    planned_end_at: iso(row.planned_end_at),
    planned_duration_seconds: row.planned_duration_seconds,
    remaining_seconds: running
      ? Math.min(row.planned_duration_seconds, Math.max(0, Math.ceil(row.planned_end_at - now)))
      : null,
    project_label: row.project_label,
    goal_id: focus ? row.goal_id : null,
    goal_title: focus ? row.goal_title : null,
    project_id: focus ? row.project_id : null,
    cycle_focus_count: row.cycle_focus_count,
    version: row.version,
  };
}

function settings() {
  const row = settingsRow.get();
  return {
    focus_duration_seconds: row.focus_duration_seconds,
    short_break_duration_seconds: row.short_break_duration_seconds,
    long_break_duration_seconds: row.long_break_duration_seconds,
    long_break_cadence: row.long_break_cadence,
    stop_after_break: row.stop_after_break === 1,
    menu_bar_countdown: row.menu_bar_countdown === 1,
    launch_at_login: row.launch_at_login === 1,
    appearance: row.appearance,
    sound_enabled: row.sound_enabled === 1,
    sound_name: row.sound_name,
    volume: row.volume,
  };
}

const emptySchema = { type: "object", properties: {}, required: [], additionalProperties: false };
const tools = [
  { name: "timer_status", description: "Read the current timer state.", inputSchema: emptySchema },
  {
    name: "sessions_list",
    description: "List sessions newest first.",
    inputSchema: {
      type: "object",
      properties: {
        from: { type: "string" },
        to: { type: "string" },
        timezone: { type: "string" },
        phase: { type: "string" },
        status: { type: "string" },
        project_label: { type: "string" },
        limit: { type: "integer" },
        offset: { type: "integer" },
      },
      required: ["from", "to", "timezone"],
      additionalProperties: false,
    },
  },
  {
    name: "sessions_get",
    description: "Read one session.",
    inputSchema: { type: "object", properties: { id: { type: "string" } }, required: ["id"], additionalProperties: false },
  },
  { name: "settings_get", description: "Read the timer settings.", inputSchema: emptySchema },
];

const server = new Server({ name: "tarnwick-node", version: "0.0.0" }, { capabilities: { tools: {} } });
server.setRequestHandler(ListToolsRequestSchema, async () => ({ tools }));
server.setRequestHandler(CallToolRequestSchema, async (request) => {
  const args = request.params.arguments ?? {};
  let structured;
  switch (request.params.name) {
    case "timer_status":
      structured = timerStatus();
      break;
    case "sessions_list":
      structured = listSessions(args);
      break;
    case "sessions_get": {
      const row = oneSession.get(String(args.id).toLowerCase());
      if (!row) return { content: [{ type: "text", text: `No session exists with id '${args.id}'.` }], isError: true };
      structured = encodeSession(row);
      break;
    }
    case "settings_get":
      structured = settings();
      break;
    default:
      return { content: [{ type: "text", text: `Unknown tool '${request.params.name}'.` }], isError: true };
  }
  return { content: [{ type: "text", text: JSON.stringify(structured) }], structuredContent: structured, isError: false };
});

await server.connect(new StdioServerTransport());
