local w, h, seed = 300, 100, 5
local grid, dist = {}, {}
for y = 0, h - 1 do
  grid[y], dist[y] = {}, {}
  for x = 0, w - 1 do
    seed = (seed * 16807) % 2147483647
    grid[y][x] = (seed % 100) < 28
  end
end
local dxs = { 1, -1, 0, 0 }
local dys = { 0, 0, 1, -1 }
local reached, far = 0, 0
for r = 0, 59 do
  local sx = (r % 2) * (w - 1)
  local sy = (math.floor(r / 2) % 2) * (h - 1)
  for y = 0, h - 1 do
    local row = dist[y]
    for x = 0, w - 1 do row[x] = -1 end
  end
  grid[sy][sx] = false
  dist[sy][sx] = 0
  local queue, head, tail = { sy * w + sx }, 1, 1
  while head <= tail do
    local p = queue[head]
    queue[head] = nil
    head = head + 1
    local y, x = math.floor(p / w), p % w
    local d = dist[y][x] + 1
    for k = 1, 4 do
      local nx, ny = x + dxs[k], y + dys[k]
      if nx >= 0 and nx < w and ny >= 0 and ny < h then
        if not grid[ny][nx] and dist[ny][nx] < 0 then
          dist[ny][nx] = d
          tail = tail + 1
          queue[tail] = ny * w + nx
          reached = reached + 1
          if d > far then far = d end
        end
      end
    end
  end
end
print(reached .. " " .. far)
