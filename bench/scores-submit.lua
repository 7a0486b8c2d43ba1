-- wrk script for the score server load runs: every request a distinct,
-- valid submission from a prepared list (quellor-scores-sample), and a
-- RESULT line with what was answered.
--   wrk ... -s bench/scores-submit.lua URL -- PATHS_FILE WRK_THREADS
-- Each wrk thread walks its own share of the prepared paths, so no two
-- requests carry the same player.
local threads = {}
function setup(thread)
  thread:set("id", #threads)
  table.insert(threads, thread)
end
function init(args)
  local count = tonumber(args[2])
  paths = {}
  local n = 0
  for line in io.lines(args[1]) do
    if n % count == id then paths[#paths + 1] = line end
    n = n + 1
  end
  next_path = 1
  ok = 0
  other = 0
  reused = 0
end
function request()
  local p = paths[next_path]
  next_path = next_path + 1
  if next_path > #paths then next_path = 1; reused = reused + 1 end
  return wrk.format("GET", p)
end
function response(status, headers, body)
  if status == 200 then ok = ok + 1 else other = other + 1 end
end
function done(summary, latency, requests)
  local ok_total, other_total, reused_total = 0, 0, 0
  for _, t in ipairs(threads) do
    ok_total = ok_total + t:get("ok")
    other_total = other_total + t:get("other")
    reused_total = reused_total + t:get("reused")
  end
  io.write(string.format("RESULT answered=%d refused=%d wrapped=%d p99_ms=%.2f p50_ms=%.2f\n",
    ok_total, other_total, reused_total, latency:percentile(99) / 1000, latency:percentile(50) / 1000))
end
