-- A tile map of 96 x 64 in a 2-D table map[x][y]: a cave grown from noise by five passes of a cellular
-- rule, its open regions found by flood fill from a stack of cells, and line of sight traced between
-- pairs of open cells; 20 maps.
local w, h = 96, 64
local seed = 17
local regions, seen, biggest = 0, 0, 0
local map, nxt = {}, {}
for x = 0, w - 1 do
  map[x] = {}
  nxt[x] = {}
end
local sx, sy = {}, {}
for m = 0, 19 do
  for x = 0, w - 1 do
    for y = 0, h - 1 do
      seed = (seed * 16807) % 2147483647
      if x == 0 or y == 0 or x == w - 1 or y == h - 1 then
        map[x][y] = 1
      elseif seed % 100 < 45 then
        map[x][y] = 1
      else
        map[x][y] = 0
      end
      nxt[x][y] = map[x][y]
    end
  end
  for pass = 0, 4 do
    for x = 1, w - 2 do
      for y = 1, h - 2 do
        local nb = 0
        for dx = -1, 1 do
          for dy = -1, 1 do
            if map[x + dx][y + dy] == 1 then nb = nb + 1 end
          end
        end
        if nb >= 5 then nxt[x][y] = 1 else nxt[x][y] = 0 end
      end
    end
    for x = 1, w - 2 do
      for y = 1, h - 2 do map[x][y] = nxt[x][y] end
    end
  end
  -- Regions: every open cell gets the number of its region (2 and up).
  local region = 1
  for x = 1, w - 2 do
    for y = 1, h - 2 do
      if map[x][y] == 0 then
        region = region + 1
        local size = 0
        local top = 0
        sx[0], sy[0] = x, y
        map[x][y] = region
        while top >= 0 do
          local cx, cy = sx[top], sy[top]
          top = top - 1
          size = size + 1
          if map[cx + 1][cy] == 0 then map[cx + 1][cy] = region; top = top + 1; sx[top] = cx + 1; sy[top] = cy end
          if map[cx - 1][cy] == 0 then map[cx - 1][cy] = region; top = top + 1; sx[top] = cx - 1; sy[top] = cy end
          if map[cx][cy + 1] == 0 then map[cx][cy + 1] = region; top = top + 1; sx[top] = cx; sy[top] = cy + 1 end
          if map[cx][cy - 1] == 0 then map[cx][cy - 1] = region; top = top + 1; sx[top] = cx; sy[top] = cy - 1 end
        end
        if size > biggest then biggest = size end
      end
    end
  end
  regions = regions + region - 1
  -- Line of sight between pairs of open cells, traced cell by cell (Bresenham).
  for tries = 0, 1499 do
    seed = (seed * 16807) % 2147483647
    local x0 = 1 + seed % (w - 2)
    seed = (seed * 16807) % 2147483647
    local y0 = 1 + seed % (h - 2)
    seed = (seed * 16807) % 2147483647
    local x1 = 1 + seed % (w - 2)
    seed = (seed * 16807) % 2147483647
    local y1 = 1 + seed % (h - 2)
    if map[x0][y0] ~= 1 and map[x1][y1] ~= 1 then
      local ex = math.abs(x1 - x0)
      local ey = -math.abs(y1 - y0)
      local stx = x0 < x1 and 1 or -1
      local sty = y0 < y1 and 1 or -1
      local err = ex + ey
      local clear = 1
      while x0 ~= x1 or y0 ~= y1 do
        if map[x0][y0] == 1 then
          clear = 0
          break
        end
        local e2 = 2 * err
        if e2 >= ey then err = err + ey; x0 = x0 + stx end
        if e2 <= ex then err = err + ex; y0 = y0 + sty end
      end
      seen = seen + clear
    end
  end
end
print(regions .. " " .. biggest .. " " .. seen)
