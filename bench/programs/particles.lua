-- Particles in a 640 x 480 room: 2,500 of them in parallel arrays of locals, each moved by its speed,
-- pulled down and turned back at the walls, 1,600 steps. Speeds in eighths keep every position exact.
local n, seed = 2500, 11
local px, py, vx, vy = {}, {}, {}, {}
for i = 0, n - 1 do
  seed = (seed * 16807) % 2147483647
  px[i] = seed % 640
  seed = (seed * 16807) % 2147483647
  py[i] = seed % 480
  seed = (seed * 16807) % 2147483647
  vx[i] = ((seed % 81) - 40) / 8
  seed = (seed * 16807) % 2147483647
  vy[i] = ((seed % 81) - 40) / 8
end
local bounces = 0
for t = 0, 1599 do
  for i = 0, n - 1 do
    vy[i] = vy[i] + 0.25
    local nx, ny = px[i] + vx[i], py[i] + vy[i]
    if nx < 0 then
      nx = -nx
      vx[i] = -vx[i]
      bounces = bounces + 1
    elseif nx >= 640 then
      nx = 1278 - nx
      vx[i] = -vx[i]
      bounces = bounces + 1
    end
    if ny < 0 then
      ny = -ny
      vy[i] = -vy[i]
      bounces = bounces + 1
    elseif ny >= 480 then
      ny = 958 - ny
      vy[i] = 0.5 - vy[i]
      bounces = bounces + 1
    end
    px[i], py[i] = nx, ny
  end
end
local sum = 0
for i = 0, n - 1 do sum = sum + px[i] + py[i] end
print(bounces .. " " .. math.floor(sum))
