-- One session per wrk thread: the first answer (the page) gives the cookie
-- and the token; every later request is the button's asynchronous event.
local cookie, token

function response(status, headers, body)
  if not token then
    local set = headers["Set-Cookie"] or headers["set-cookie"]
    if set then cookie = set:match("^([^;]+)") end
    token = body:match('name="IW_Token" value="(%x+)"')
  end
end

function request()
  if not token then
    return wrk.format("GET", "/")
  end
  if mode == "page" then
    return wrk.format("GET", "/", { ["Cookie"] = cookie })
  end
  return wrk.format("POST", "/$/callback", {
    ["Cookie"] = cookie,
    ["Content-Type"] = "application/x-www-form-urlencoded",
  }, "IW_Token=" .. token .. "&IW_CallBack=BUTTON1.DoOnAsyncButtonClick&IW_Event=onClick&IW_Sender=BUTTON1&IW_Changed=")
end

function init(args)
  mode = args[1] or "callback"
end
