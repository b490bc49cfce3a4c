-- Many live sessions over few connections: each wrk thread opens its share
-- of SESSIONS pages first, then sends every request for the next of its
-- sessions in turn. Arguments: MODE SESSIONS THREADS (wrk's -t), where MODE is
--   page      page loads of the sessions (with their cookies)
--   callback  the button's asynchronous event
--   mix       callbacks, a page load every 20th request, and a new visitor
--             (a page without a cookie, left to expire) every 100th
local threads = {}
local mode, total
local sessions, opened, next, count = {}, 0, 0, 0

function setup(thread)
  table.insert(threads, thread)
  thread:set("id", #threads)
end

function init(args)
  mode = args[1] or "callback"
  total = tonumber(args[2] or "1000")
  local count = tonumber(args[3] or "1")
  local share = math.floor(total / count)
  if id <= total % count then share = share + 1 end
  quota = share
end

function response(status, headers, body)
  if status ~= 200 then return end
  local set = headers["Set-Cookie"] or headers["set-cookie"]
  if set and #sessions < quota then
    local token = body:match('name="IW_Token" value="(%x+)"')
    if token then table.insert(sessions, { set:match("^([^;]+)"), token }) end
  end
end

local function page(session)
  return wrk.format("GET", "/", session and { ["Cookie"] = session[1] } or nil)
end

local function callback(session)
  return wrk.format("POST", "/$/callback", {
    ["Cookie"] = session[1],
    ["Content-Type"] = "application/x-www-form-urlencoded",
  }, "IW_Token=" .. session[2] .. "&IW_CallBack=BUTTON1.DoOnAsyncButtonClick&IW_Event=onClick&IW_Sender=BUTTON1&IW_Changed=")
end

function request()
  if #sessions < quota then
    if opened < quota or #sessions == 0 then
      opened = opened + 1
      return page(nil)
    end
  end
  count = count + 1
  next = next % #sessions + 1
  local session = sessions[next]
  if mode == "page" then return page(session) end
  if mode == "mix" then
    if count % 100 == 0 then return page(nil) end
    if count % 20 == 0 then return page(session) end
  end
  return callback(session)
end
