-- wrk: uploads through one session; each thread names its levels on its own ("w<thread>-<n>").
-- Arguments after "--": ACCOUNT_ID USER_ID FILE (the percent-encoded level body).
local threads = {}
local counter = 1

function setup(thread)
  thread:set("tid", counter)
  counter = counter + 1
  table.insert(threads, thread)
end

function init(args)
  local f = assert(io.open(args[3], "r"))
  body = f:read("*a")
  f:close()
  fields = "&contenido=" .. body .. "&accountID=" .. args[1] .. "&userId=" .. args[2] .. "&orvant=1&version=13"
  n = 0
  refused = 0
  wrk.method = "POST"
  wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
end

function request()
  n = n + 1
  return wrk.format(nil, nil, nil, "levelname=w" .. tid .. "-" .. n .. fields)
end

function response(status, headers, answer)
  if answer ~= "1" then refused = refused + 1 end
end

done = function(summary, latency, requests)
  local bad = 0
  for _, t in ipairs(threads) do bad = bad + t:get("refused") end
  local e = summary.errors
  local seconds = summary.duration / 1e6
  io.write(string.format("RESULT requests=%d seconds=%.1f rps=%.0f p50=%.3f p99=%.3f p999=%.3f max=%.3f errors=%d\n",
    summary.requests, seconds, summary.requests / seconds, latency:percentile(50) / 1000,
    latency:percentile(99) / 1000, latency:percentile(99.9) / 1000, latency.max / 1000,
    e.connect + e.read + e.write + e.status + e.timeout + bad))
end
