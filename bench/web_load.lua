-- wrk script for web_load.sh: each wrk thread is one browser session (its cookie and page token
-- come from the file named by WEB_LOAD_SESSIONS, one "cookie token" line per session). A thread
-- alternates a full page GET and one event round trip (a pull-down change that updates a label),
-- always posting the serial of the page it last received.
local threads = {}
local made = 0

function setup(thread)
  made = made + 1
  thread:set("id", made)
  table.insert(threads, thread)
end

function init(args)
  local n = 0
  for line in io.lines(os.getenv("WEB_LOAD_SESSIONS")) do
    n = n + 1
    if n == id then cookie, token = line:match("(%S+) (%S+)") end
  end
  serial, step, answered, failed = 0, 0, 0, 0
  -- Turns flip on answers, not on requests: wrk may build a request it never sends.
  pageNext = true
  thinkMs = tonumber(os.getenv("WEB_LOAD_THINK_MS") or "0")
end

-- Think time between a session's requests, in ms (WEB_LOAD_THINK_MS; 0 saturates the machine).
function delay()
  return thinkMs
end

function request()
  step = step + 1
  if pageNext then
    return wrk.format("GET", "/", { ["Cookie"] = "QSID=" .. cookie })
  end
  local body = string.format(
    '{"serial":%d,"control":"cboColour","event":"change","args":{},"values":{"cboColour":%d}}', serial, step % 4)
  return wrk.format("POST", "/event", { ["Cookie"] = "QSID=" .. cookie, ["X-CSRF-Token"] = token,
    ["Content-Type"] = "application/json" }, body)
end

function response(status, headers, body)
  answered = answered + 1
  pageNext = not pageNext
  local s = body:match('data%-serial="(%d+)"')
  if s then serial = tonumber(s) end
  -- Anything but 200, or an event answered with a reload (it reached no page), is a failure.
  if status ~= 200 or body:find('"reload"', 1, true) or (not s and not body:find('"updates"', 1, true)) then
    failed = failed + 1
    if failed == 1 then io.write("first bad answer: ", status, " ", body:sub(1, 200), "\n") end
  end
end

function done(summary, latency, requests)
  local seconds = summary.duration / 1e6
  local minAnswered, totalFailed, silent = nil, 0, 0
  for _, t in ipairs(threads) do
    local a = t:get("answered")
    totalFailed = totalFailed + t:get("failed")
    if a == 0 then silent = silent + 1 end
    if not minAnswered or a < minAnswered then minAnswered = a end
  end
  local e = summary.errors
  io.write(string.format("sessions: %d, requests: %d in %.1f s = %.0f requests/s\n", #threads, summary.requests,
    seconds, summary.requests / seconds))
  io.write(string.format("latency ms: p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", latency:percentile(50) / 1000,
    latency:percentile(90) / 1000, latency:percentile(99) / 1000, latency.max / 1000))
  io.write(string.format("socket errors: connect %d, read %d, write %d, timeout %d; bad answers: %d\n", e.connect,
    e.read, e.write, e.timeout, totalFailed))
  io.write(string.format("sessions never answered: %d (fewest answers for one session: %d)\n", silent, minAnswered or 0))
  local ok = silent == 0 and totalFailed == 0 and e.connect + e.read + e.write + e.timeout + e.status == 0
  io.write(string.format("RESULT: %s; p99 goal (< 20 ms) %s\n", ok and "no errors" or "ERRORS",
    latency:percentile(99) < 20000 and "met" or "MISSED"))
end
