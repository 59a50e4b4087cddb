-- Guards' state machines: 1,000 guards, each a row of the 2-D table gd[guard][field] (x, y, state,
-- timer, alertness, home x, home y, last seen x, last seen y), in one of six states (asleep, wandering,
-- alert, chasing, searching, going home) whose step function is taken from a table of functions and
-- called with four arguments (the guard, the player's position, the frame); the function answers the
-- next state and the loop sets the new state's timer. 1,500 frames.
local gd = {}
local dir_x = {[0] = 1, 0, -1, 0}
local dir_y = {[0] = 0, 1, 0, -1}
local caught = 0

local function sign(v)
  if v > 0 then return 1 elseif v < 0 then return -1 else return 0 end
end

local function clamp(v, lo, hi)
  if v < lo then return lo elseif v > hi then return hi else return v end
end

-- Asleep: wakes alert when the player comes within 60, or to wander when its timer runs out.
local function sleep(i, px, py, t)
  local g = gd[i]
  local dx, dy = px - g[0], py - g[1]
  if dx * dx + dy * dy < 3600 then return 2 end
  g[3] = g[3] - 1
  if g[3] <= 0 then return 1 end
  return 0
end

-- Wandering: a step in the direction of the moment, kept in the room; alert on seeing the player
-- within 150, asleep again when its timer runs out.
local function wander(i, px, py, t)
  local g = gd[i]
  local d = (i * 7 + t // 20) % 4
  g[0] = clamp(g[0] + dir_x[d], 0, 639)
  g[1] = clamp(g[1] + dir_y[d], 0, 479)
  local dx, dy = px - g[0], py - g[1]
  if dx * dx + dy * dy < 22500 then return 2 end
  g[3] = g[3] - 1
  if g[3] <= 0 then return 0 end
  return 1
end

-- Alert: grows more alert while it sees the player, and chases once sure; calms down when its timer
-- runs out.
local function alert(i, px, py, t)
  local g = gd[i]
  local dx, dy = px - g[0], py - g[1]
  if dx * dx + dy * dy < 22500 then
    g[4] = g[4] + 1
    if g[4] >= 10 then return 3 end
  end
  g[3] = g[3] - 1
  if g[3] <= 0 then
    g[4] = 0
    return 1
  end
  return 2
end

-- Chasing: runs at the player and catches them within 10, then goes home; beyond 250 it loses them
-- and searches where they were last seen.
local function chase(i, px, py, t)
  local g = gd[i]
  local dx, dy = px - g[0], py - g[1]
  local d = dx * dx + dy * dy
  if d < 100 then
    caught = caught + 1
    g[4] = 0
    return 5
  end
  if d > 62500 then
    g[7], g[8] = px, py
    return 4
  end
  g[0] = g[0] + sign(dx) * 2
  g[1] = g[1] + sign(dy) * 2
  return 3
end

-- Searching: walks to where the player was last seen; chases again on seeing them within 150, goes
-- home when its timer runs out.
local function search(i, px, py, t)
  local g = gd[i]
  local dx, dy = px - g[0], py - g[1]
  if dx * dx + dy * dy < 22500 then return 3 end
  g[0] = g[0] + sign(g[7] - g[0]) * 1.5
  g[1] = g[1] + sign(g[8] - g[1]) * 1.5
  g[3] = g[3] - 1
  if g[3] <= 0 then
    g[4] = 0
    return 5
  end
  return 4
end

-- Going home: walks back to its post and falls asleep there.
local function home(i, px, py, t)
  local g = gd[i]
  local dx, dy = g[5] - g[0], g[6] - g[1]
  if math.abs(dx) < 2 and math.abs(dy) < 2 then return 0 end
  g[0] = g[0] + sign(dx) * 1.5
  g[1] = g[1] + sign(dy) * 1.5
  return 5
end

local n = 1000
local seed = 41
for i = 0, n - 1 do
  local g = {}
  seed = (seed * 16807) % 2147483647
  g[0] = seed % 640
  seed = (seed * 16807) % 2147483647
  g[1] = seed % 480
  g[2] = i % 2
  g[3] = 20 + i % 50
  g[4] = 0
  g[5], g[6] = g[0], g[1]
  g[7], g[8] = 0, 0
  gd[i] = g
end
local gd_step = {[0] = sleep, wander, alert, chase, search, home}
local gd_time = {[0] = 90, 120, 40, 0, 80, 0}
local entered = {[0] = 0, 0, 0, 0, 0, 0}
for t = 0, 1499 do
  local px = (t * 5) % 640
  local py = 140 + math.abs(((t * 3) % 400) - 200)
  for i = 0, n - 1 do
    local g = gd[i]
    local st = g[2]
    local ns = gd_step[st](i, px, py, t)
    if ns ~= st then
      g[2] = ns
      g[3] = gd_time[ns]
      entered[ns] = entered[ns] + 1
    end
  end
end
local sum = 0
for i = 0, n - 1 do
  local g = gd[i]
  sum = sum + math.floor(g[0]) + math.floor(g[1]) * 3 + g[2]
end
print(entered[0] .. " " .. entered[1] .. " " .. entered[2] .. " " .. entered[3] .. " " .. entered[4] .. " "
  .. entered[5] .. " " .. caught .. " " .. sum)
