-- Enemies' state machines: 600 enemies, each in a state (idle, patrol, chase, attack, flee) whose
-- update function is taken from a table of functions and called with four arguments (the enemy, the
-- player's position, the frame); 2,000 frames.
local en_x, en_y, en_state, en_timer, en_hp, en_dir = {}, {}, {}, {}, {}, {}
local hits_total = 0

local function sign(v)
  if v > 0 then return 1 elseif v < 0 then return -1 else return 0 end
end

local function clamp(v, lo, hi)
  if v < lo then return lo elseif v > hi then return hi else return v end
end

local function idle(i, px, py, t)
  local dx, dy = px - en_x[i], py - en_y[i]
  if dx * dx + dy * dy < 14400 then
    en_state[i] = 2
    return
  end
  en_timer[i] = en_timer[i] - 1
  if en_timer[i] <= 0 then
    en_state[i] = 1
    en_timer[i] = 60
  end
end

local function patrol(i, px, py, t)
  local nx = en_x[i] + en_dir[i] * 1.5
  if nx < 0 or nx >= 640 then
    en_dir[i] = -en_dir[i]
  else
    en_x[i] = nx
  end
  local dx, dy = px - en_x[i], py - en_y[i]
  if dx * dx + dy * dy < 14400 then
    en_state[i] = 2
    return
  end
  en_timer[i] = en_timer[i] - 1
  if en_timer[i] <= 0 then
    en_state[i] = 0
    en_timer[i] = 20 + (t + i) % 40
  end
end

local function chase(i, px, py, t)
  local dx, dy = px - en_x[i], py - en_y[i]
  local d = dx * dx + dy * dy
  if d < 256 then
    en_state[i] = 3
    en_timer[i] = 10
    return
  end
  if d > 40000 then
    en_state[i] = 0
    en_timer[i] = 30
    return
  end
  if en_hp[i] < 4 then
    en_state[i] = 4
    return
  end
  en_x[i] = en_x[i] + sign(dx) * 2
  en_y[i] = en_y[i] + sign(dy) * 2
end

local function attack(i, px, py, t)
  en_timer[i] = en_timer[i] - 1
  if en_timer[i] > 0 then return end
  hits_total = hits_total + 1
  if (t + i) % 3 == 0 then en_hp[i] = en_hp[i] - 3 end
  en_state[i] = 2
end

local function flee(i, px, py, t)
  local dx, dy = en_x[i] - px, en_y[i] - py
  en_x[i] = clamp(en_x[i] + sign(dx) * 2.5, 0, 639)
  en_y[i] = clamp(en_y[i] + sign(dy) * 2.5, 0, 479)
  en_hp[i] = en_hp[i] + 0.25
  if en_hp[i] >= 10 then
    en_hp[i] = 10
    en_state[i] = 1
    en_timer[i] = 60
  end
end

local n = 600
local seed = 9
for i = 0, n - 1 do
  seed = (seed * 16807) % 2147483647
  en_x[i] = seed % 640
  seed = (seed * 16807) % 2147483647
  en_y[i] = seed % 480
  en_state[i] = i % 5
  en_timer[i] = i % 30
  en_hp[i] = 10
  en_dir[i] = 1
end
local states = {[0] = idle, patrol, chase, attack, flee}
for t = 0, 1999 do
  local px = 320 + ((t * 7) % 200) - 100
  local py = 240 + ((t * 3) % 160) - 80
  for i = 0, n - 1 do states[en_state[i]](i, px, py, t) end
end
local hits = 0
for i = 0, n - 1 do hits = hits + en_state[i] * 1000 + math.floor(en_x[i] + en_y[i]) end
print(hits_total .. " " .. hits)
