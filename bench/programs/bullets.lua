-- Bullets against targets through a grid of buckets: 400 bullets moved each frame, 300 targets
-- bucketed by cell (a count and a list per cell in tables), each bullet tested against the targets of
-- the 3 x 3 cells round its own; 500 frames.
local nb, nt, cols, rows = 400, 300, 20, 15
local seed, hits = 13, 0
local tx, ty, bx, by, bvx, bvy, cell_n, cell_list = {}, {}, {}, {}, {}, {}, {}, {}
for i = 0, nt - 1 do
  seed = (seed * 16807) % 2147483647
  tx[i] = seed % 640
  seed = (seed * 16807) % 2147483647
  ty[i] = seed % 480
end
for i = 0, nb - 1 do
  seed = (seed * 16807) % 2147483647
  bx[i] = seed % 640
  by[i] = (i * 7) % 480
  bvx[i] = ((i % 9) - 4) * 1.25
  bvy[i] = ((i % 5) - 2) * 1.5 + 0.5
end
for c = 0, cols * rows - 1 do
  cell_n[c] = 0
  cell_list[c] = {}
end
for t = 0, 499 do
  for c = 0, cols * rows - 1 do cell_n[c] = 0 end
  for i = 0, nt - 1 do
    tx[i] = (tx[i] + 0.5) % 640
    local cell = (tx[i] // 32) + (ty[i] // 32) * cols
    cell_list[cell][cell_n[cell]] = i
    cell_n[cell] = cell_n[cell] + 1
  end
  for i = 0, nb - 1 do
    local x = bx[i] + bvx[i]
    local y = by[i] + bvy[i]
    if x < 0 then x = x + 640 elseif x >= 640 then x = x - 640 end
    if y < 0 then y = y + 480 elseif y >= 480 then y = y - 480 end
    bx[i], by[i] = x, y
    local gx, gy = x // 32, y // 32
    for cx = math.max(gx - 1, 0), math.min(gx + 1, cols - 1) do
      for cy = math.max(gy - 1, 0), math.min(gy + 1, rows - 1) do
        local c = cx + cy * cols
        local list = cell_list[c]
        for k = 0, cell_n[c] - 1 do
          local q = list[k]
          local dx, dy = tx[q] - x, ty[q] - y
          if dx * dx + dy * dy < 64 then hits = hits + 1 end
        end
      end
    end
  end
end
print(hits)
