-- A roguelike's Dijkstra map over an 80 x 50 field held in 2-D tables: walls from noise, each open
-- cell's distance to the nearest of four goals found by sweeps that relax every cell from its four
-- neighbours until none changes, then monsters that walk downhill to a goal; 12 maps.
local fw, fh = 80, 50
local seed = 5
local sweeps, total, reached = 0, 0, 0
local wall, dist = {}, {}
for x = 0, fw - 1 do
  wall[x] = {}
  dist[x] = {}
end
for m = 0, 11 do
  for x = 0, fw - 1 do
    local wx, dx = wall[x], dist[x]
    for y = 0, fh - 1 do
      seed = (seed * 16807) % 2147483647
      if x == 0 or y == 0 or x == fw - 1 or y == fh - 1 or seed % 100 < 28 then
        wx[y] = 1
      else
        wx[y] = 0
      end
      dx[y] = 9999
    end
  end
  for g = 0, 3 do
    seed = (seed * 16807) % 2147483647
    local gx = 1 + seed % (fw - 2)
    seed = (seed * 16807) % 2147483647
    local gy = 1 + seed % (fh - 2)
    wall[gx][gy] = 0
    dist[gx][gy] = 0
  end
  local changed = true
  while changed do
    changed = false
    sweeps = sweeps + 1
    for x = 1, fw - 2 do
      for y = 1, fh - 2 do
        if wall[x][y] ~= 1 then
          local best = dist[x][y]
          if dist[x - 1][y] + 1 < best then best = dist[x - 1][y] + 1 end
          if dist[x + 1][y] + 1 < best then best = dist[x + 1][y] + 1 end
          if dist[x][y - 1] + 1 < best then best = dist[x][y - 1] + 1 end
          if dist[x][y + 1] + 1 < best then best = dist[x][y + 1] + 1 end
          if best < dist[x][y] then
            dist[x][y] = best
            changed = true
          end
        end
      end
    end
  end
  -- Monsters from open cells picked at random, each step to the lowest of the four neighbours.
  for k = 0, 499 do
    local mx, my
    repeat
      seed = (seed * 16807) % 2147483647
      mx = 1 + seed % (fw - 2)
      seed = (seed * 16807) % 2147483647
      my = 1 + seed % (fh - 2)
    until wall[mx][my] == 0
    local steps = 0
    while dist[mx][my] > 0 and dist[mx][my] < 9999 do
      local d = dist[mx][my]
      local nx, ny = mx, my
      if dist[mx - 1][my] < d then d = dist[mx - 1][my]; nx = mx - 1; ny = my end
      if dist[mx + 1][my] < d then d = dist[mx + 1][my]; nx = mx + 1; ny = my end
      if dist[mx][my - 1] < d then d = dist[mx][my - 1]; nx = mx; ny = my - 1 end
      if dist[mx][my + 1] < d then d = dist[mx][my + 1]; nx = mx; ny = my + 1 end
      mx, my = nx, ny
      steps = steps + 1
    end
    if dist[mx][my] == 0 then reached = reached + 1 end
    total = total + steps
  end
end
print(sweeps .. " " .. reached .. " " .. total)
