-- Field of view on a tile map: a 100 x 80 map map[col][row] of rooms' walls and rubble, and from 8,000
-- viewpoints the cells seen within a radius of 6 to 10, found by recursive shadow casting over the
-- eight octants (a function calling itself for the part of an arc beyond each wall), each cell seen
-- marked in seen[col][row] with the viewpoint's number so that none is counted twice, and counted in a
-- 2-D table of how often each cell was seen.
local w, h = 100, 80
local map, seen, heat = {}, {}, {}
local stamp, count, nwalls = 0, 0, 0

-- Lights the cells of one octant seen from (cx, cy), from row `row` out to the radius, between the
-- slopes hi and lo; the octant's multipliers are xx, xy, yx, yy. Each wall met splits the arc: the part
-- beyond it is cast by a call of its own.
local function cast(cx, cy, row, hi, lo, rad, xx, xy, yx, yy)
  if hi < lo then return end
  local nhi = hi
  for j = row, rad do
    local dx, dy = -j - 1, -j
    local blocked = false
    while dx <= 0 do
      dx = dx + 1
      local mx = cx + dx * xx + dy * xy
      local my = cy + dx * yx + dy * yy
      local ls = (dx - 0.5) / (dy + 0.5)
      local rs = (dx + 0.5) / (dy - 0.5)
      if hi >= rs then
        if lo > ls then break end
        local col = map[mx]
        if dx * dx + dy * dy < rad * rad and seen[mx][my] ~= stamp then
          seen[mx][my] = stamp
          count = count + 1
          heat[mx][my] = heat[mx][my] + 1
          if col[my] == 1 then nwalls = nwalls + 1 end
        end
        if blocked then
          if col[my] == 1 then
            nhi = rs
          else
            blocked = false
            hi = nhi
          end
        elseif col[my] == 1 and j < rad then
          blocked = true
          cast(cx, cy, j + 1, hi, ls, rad, xx, xy, yx, yy)
          nhi = rs
        end
      end
    end
    if blocked then break end
  end
end

local seed = 29
for col = 0, w - 1 do
  map[col], seen[col], heat[col] = {}, {}, {}
  for row = 0, h - 1 do
    heat[col][row] = 0
    seed = (seed * 16807) % 2147483647
    if col % 12 == 0 and row % 10 ~= 5 then map[col][row] = 1
    elseif row % 16 == 0 and col % 12 ~= 6 then map[col][row] = 1
    elseif seed % 100 < 12 then map[col][row] = 1
    else map[col][row] = 0 end
    seen[col][row] = -1
  end
end
-- The octants' multipliers: a cell (dx, dy) of the octant is (dx * xx + dy * xy, dx * yx + dy * yy).
local oxx = {[0] = 1, 0, 0, -1, -1, 0, 0, 1}
local oxy = {[0] = 0, 1, -1, 0, 0, -1, 1, 0}
local oyx = {[0] = 0, 1, 1, 0, 0, -1, -1, 0}
local oyy = {[0] = 1, 0, 0, 1, -1, 0, 0, -1}
local total, best, walls = 0, 0, 0
for v = 0, 7999 do
  local cx, cy
  repeat
    seed = (seed * 16807) % 2147483647
    cx = 10 + seed % (w - 20)
    seed = (seed * 16807) % 2147483647
    cy = 10 + seed % (h - 20)
  until map[cx][cy] == 0
  local rad = 6 + v % 5
  stamp = v
  count = 1
  nwalls = 0
  seen[cx][cy] = v
  heat[cx][cy] = heat[cx][cy] + 1
  for oct = 0, 7 do cast(cx, cy, 1, 1, 0, rad, oxx[oct], oxy[oct], oyx[oct], oyy[oct]) end
  total = total + count
  walls = walls + nwalls
  if count > best then best = count end
end
local most, sum = 0, 0
for col = 0, w - 1 do
  for row = 0, h - 1 do
    local k = heat[col][row]
    if k > most then most = k end
    sum = sum + k
  end
end
print(total .. " " .. walls .. " " .. best .. " " .. most .. " " .. sum)
