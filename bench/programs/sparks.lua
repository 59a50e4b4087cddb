-- Sparks: eight emitters throw out 24 sparks a frame into tables (position, speed, life, its emitter);
-- each spark is stepped by small functions called in turn (gravity, drag, move, the floor and walls,
-- age, its tint fading with its life), and a spent one is replaced by the last. 400 frames.
local sk_x, sk_y, sk_vx, sk_vy, sk_life, sk_max, sk_em = {}, {}, {}, {}, {}, {}, {}
local sk_red, sk_green, sk_blue = {}, {}, {}
local sk_n, settled = 0, 0

local function emit(x, y, vx, vy, life, e)
  local i = sk_n
  sk_n = sk_n + 1
  sk_x[i], sk_y[i], sk_vx[i], sk_vy[i] = x, y, vx, vy
  sk_life[i], sk_max[i], sk_em[i] = life, life, e
end

local function gravity(i)
  sk_vy[i] = sk_vy[i] + 0.25
end

local function drag(i)
  local vx = sk_vx[i]
  if vx > 0.0625 then vx = vx - 0.0625
  elseif vx < -0.0625 then vx = vx + 0.0625
  else vx = 0 end
  sk_vx[i] = vx
end

local function move(i)
  sk_x[i] = sk_x[i] + sk_vx[i]
  sk_y[i] = sk_y[i] + sk_vy[i]
end

-- Bounces off the walls and the floor, losing half its speed, and comes to rest on the floor when slow.
local function bounds(i)
  if sk_x[i] < 0 then
    sk_x[i] = 0
    sk_vx[i] = -sk_vx[i] / 2
  elseif sk_x[i] > 640 then
    sk_x[i] = 640
    sk_vx[i] = -sk_vx[i] / 2
  end
  if sk_y[i] >= 480 then
    sk_y[i] = 480
    if sk_vy[i] > 1 then
      sk_vy[i] = -sk_vy[i] / 2
    elseif sk_vy[i] ~= 0 then
      sk_vy[i] = 0
      settled = settled + 1
    end
  end
end

local function age(i)
  sk_life[i] = sk_life[i] - 1
  return sk_life[i] > 0
end

-- The sum of the colour's parts, its emitter's colour faded with its life.
local function tint(i)
  local e, l, m = sk_em[i], sk_life[i], sk_max[i]
  return (sk_red[e] * l) // m + (sk_green[e] * l) // m + (sk_blue[e] * l) // m
end

-- The last spark takes the place of spent spark i.
local function remove(i)
  sk_n = sk_n - 1
  local j = sk_n
  sk_x[i], sk_y[i], sk_vx[i], sk_vy[i] = sk_x[j], sk_y[j], sk_vx[j], sk_vy[j]
  sk_life[i], sk_max[i], sk_em[i] = sk_life[j], sk_max[j], sk_em[j]
end

-- Sixteen directions, a quarter of a speed step each.
local dir_x = {[0] = 4, 4, 3, 2, 0, -2, -3, -4, -4, -4, -3, -2, 0, 2, 3, 4}
local dir_y = {[0] = 0, -2, -3, -4, -4, -4, -3, -2, 0, 2, 3, 4, 4, 4, 3, 2}
local em_x, em_y = {}, {}
for e = 0, 7 do
  em_x[e] = 40 + e * 80
  em_y[e] = 240 + (e % 3) * 60
  sk_red[e] = 255 - e * 20
  sk_green[e] = 60 + e * 24
  sk_blue[e] = (e * 97) % 256
end
local seed = 7
local made, wash = 0, 0
for t = 0, 399 do
  for e = 0, 7 do
    for k = 0, 2 do
      seed = (seed * 16807) % 2147483647
      local d = seed % 16
      local spd = 1 + (seed // 16) % 8
      emit(em_x[e], em_y[e], dir_x[d] * spd / 4, dir_y[d] * spd / 4 - 2, 60 + (seed // 128) % 90, e)
      made = made + 1
    end
  end
  for i = sk_n - 1, 0, -1 do
    gravity(i)
    drag(i)
    move(i)
    bounds(i)
    if age(i) then wash = wash + tint(i)
    else remove(i) end
  end
end
print(made .. " " .. sk_n .. " " .. settled .. " " .. wash)
