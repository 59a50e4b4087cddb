-- A shooter's actors: 1,500 slots whose fields are tables (kind, position, speed, life, target, the
-- think function), filled from a free list: 50 ships steer at a rock and fire missiles at it, rocks
-- drift round the room, missiles fly at their rock and break it, now and then leaving a pickup that
-- fades. Each live actor is stepped by the function it holds; 3,000 frames.
local ac_max = 1500
local seed = 5
local top, rocks, score, spawned, faded = 0, 0, 0, 0, 0
local ac_alive, ac_kind, ac_x, ac_y, ac_vx, ac_vy, ac_life, ac_target, ac_think = {}, {}, {}, {}, {}, {}, {}, {}, {}
local ac_free, kinds = {}, {}

local function sign(v)
  if v > 0 then return 1 elseif v < 0 then return -1 else return 0 end
end

local function clamp(v, lo, hi)
  if v < lo then return lo elseif v > hi then return hi else return v end
end

-- A random whole number from 0 to n - 1.
local function rand(n)
  seed = (seed * 16807) % 2147483647
  return seed % n
end

-- A new actor in a slot from the free list; its slot, or -1 when none is free.
local function spawn(kind, x, y, vx, vy, life)
  if top == 0 then return -1 end
  top = top - 1
  local i = ac_free[top]
  ac_alive[i] = true
  ac_kind[i] = kind
  ac_x[i], ac_y[i] = x, y
  ac_vx[i], ac_vy[i] = vx, vy
  ac_life[i] = life
  ac_target[i] = -1
  ac_think[i] = kinds[kind]
  spawned = spawned + 1
  if kind == 1 then rocks = rocks + 1 end
  return i
end

-- Actor i is gone: its slot goes back on the free list.
local function kill(i)
  ac_alive[i] = false
  if ac_kind[i] == 1 then rocks = rocks - 1 end
  ac_free[top] = i
  top = top + 1
end

-- Moves actor i by its speed, wrapping round the room's edges.
local function wrap(i)
  local nx, ny = ac_x[i] + ac_vx[i], ac_y[i] + ac_vy[i]
  if nx < 0 then nx = nx + 640 elseif nx >= 640 then nx = nx - 640 end
  if ny < 0 then ny = ny + 480 elseif ny >= 480 then ny = ny - 480 end
  ac_x[i], ac_y[i] = nx, ny
end

-- A live rock to aim at, tried at up to 20 slots picked at random; -1 if none.
local function findrock(i)
  for k = 1, 20 do
    local j = rand(ac_max)
    if ac_alive[j] and ac_kind[j] == 1 then return j end
  end
  return -1
end

-- A ship: steers at its rock (a new one when it is gone) and fires a missile at it every 12 frames.
local function ship(i, t)
  local tg = ac_target[i]
  if tg < 0 or not ac_alive[tg] or ac_kind[tg] ~= 1 then
    tg = findrock(i)
    ac_target[i] = tg
  end
  if tg >= 0 then
    local dx, dy = ac_x[tg] - ac_x[i], ac_y[tg] - ac_y[i]
    ac_vx[i] = clamp(ac_vx[i] + sign(dx) * 0.125, -3, 3)
    ac_vy[i] = clamp(ac_vy[i] + sign(dy) * 0.125, -3, 3)
    if (t + i) % 12 == 0 then
      local d = math.max(math.abs(dx), math.abs(dy), 1)
      local m = spawn(2, ac_x[i], ac_y[i], math.floor(dx / d * 24) / 4, math.floor(dy / d * 24) / 4, 40)
      if m >= 0 then ac_target[m] = tg end
    end
  end
  wrap(i)
end

-- A rock drifts.
local function rock(i, t)
  wrap(i)
end

-- A missile flies until its life runs out or it leaves the room; within 12 of its rock it breaks it,
-- and one rock in four leaves a pickup.
local function missile(i, t)
  ac_x[i] = ac_x[i] + ac_vx[i]
  ac_y[i] = ac_y[i] + ac_vy[i]
  ac_life[i] = ac_life[i] - 1
  if ac_life[i] <= 0 or ac_x[i] < 0 or ac_x[i] >= 640 or ac_y[i] < 0 or ac_y[i] >= 480 then
    kill(i)
    return
  end
  local tg = ac_target[i]
  if ac_alive[tg] and ac_kind[tg] == 1 then
    local dx, dy = ac_x[tg] - ac_x[i], ac_y[tg] - ac_y[i]
    if dx * dx + dy * dy < 144 then
      score = score + 1
      kill(tg)
      kill(i)
      if rand(4) == 0 then spawn(3, ac_x[tg], ac_y[tg], 0, 0, 90) end
    end
  end
end

-- A pickup waits where its rock broke, and fades.
local function pickup(i, t)
  ac_life[i] = ac_life[i] - 1
  if ac_life[i] <= 0 then
    faded = faded + 1
    kill(i)
  end
end

for i = ac_max - 1, 0, -1 do
  ac_alive[i] = false
  ac_kind[i] = 0
  ac_x[i], ac_y[i], ac_vx[i], ac_vy[i] = 0, 0, 0, 0
  ac_life[i] = 0
  ac_target[i] = -1
  ac_free[top] = i
  top = top + 1
end
kinds[0], kinds[1], kinds[2], kinds[3] = ship, rock, missile, pickup
for i = 1, 50 do
  local px = rand(640)
  local py = rand(480)
  spawn(0, px, py, 0, 0, 0)
end
for t = 0, 2999 do
  for i = 0, ac_max - 1 do
    if ac_alive[i] then ac_think[i](i, t) end
  end
  -- New rocks come in from the edges.
  while rocks < 500 and top > 0 do
    local px, py = 0, 0
    if rand(2) == 0 then py = rand(480) else px = rand(640) end
    local vx = (rand(17) - 8) / 8
    local vy = (rand(17) - 8) / 8
    spawn(1, px, py, vx, vy, 0)
  end
end
local sum = 0
for i = 0, ac_max - 1 do
  if ac_alive[i] then sum = sum + math.floor(ac_x[i]) + math.floor(ac_y[i]) + ac_kind[i] end
end
print(spawned .. " " .. score .. " " .. faded .. " " .. top .. " " .. sum)
