-- Path finding as a game does it: A* over a 120 x 80 grid with walls, the open set a binary heap kept in
-- arrays; 600 searches between open cells picked at random, their lengths and the cells expanded summed.
local self = {grid = {}, gcost = {}, seen = {}, shut = {}}
self.dxs, self.dys = {[0] = 1, -1, 0, 0}, {[0] = 0, 0, 1, -1}

-- The length of the shortest path from (sx, sy) to (tx, ty) over self's grid, or -1 where there is none.
local function path(self, sx, sy, tx, ty)
  local grid, gcost, seen, shut, dxs, dys = self.grid, self.gcost, self.seen, self.shut, self.dxs, self.dys
  local gw, gh = self.gw, self.gh
  self.search = self.search + 1
  local search = self.search
  local p = sy * gw + sx
  local goal = ty * gw + tx
  gcost[p] = 0
  seen[p] = search
  local hk, hv = {[0] = math.abs(tx - sx) + math.abs(ty - sy)}, {[0] = p}
  local hn = 1
  while hn > 0 do
    -- Take the cheapest cell off the heap.
    p = hv[0]
    hn = hn - 1
    if hn > 0 then
      local lk, lv = hk[hn], hv[hn]
      local i = 0
      while true do
        local c = 2 * i + 1
        if c >= hn then break end
        if c + 1 < hn then
          if hk[c + 1] < hk[c] then c = c + 1 end
        end
        if hk[c] >= lk then break end
        hk[i] = hk[c]
        hv[i] = hv[c]
        i = c
      end
      hk[i] = lk
      hv[i] = lv
    end
    if shut[p] ~= search then
      shut[p] = search
      self.expanded = self.expanded + 1
      if p == goal then return gcost[p] end
      local cx, cy = p % gw, p // gw
      for k = 0, 3 do
        local nx, ny = cx + dxs[k], cy + dys[k]
        if nx >= 0 and nx < gw and ny >= 0 and ny < gh then
          local q = ny * gw + nx
          if not grid[q] and shut[q] ~= search then
            local ng = gcost[p] + 1
            if seen[q] ~= search or ng < gcost[q] then
              seen[q] = search
              gcost[q] = ng
              -- Put it on the heap.
              local f = ng + math.abs(tx - nx) + math.abs(ty - ny)
              local i = hn
              hn = hn + 1
              while i > 0 do
                local par = (i - 1) // 2
                if hk[par] <= f then break end
                hk[i] = hk[par]
                hv[i] = hv[par]
                i = par
              end
              hk[i] = f
              hv[i] = q
            end
          end
        end
      end
    end
  end
  return -1
end

self.gw, self.gh = 120, 80
local n = self.gw * self.gh
local seed = 9
for i = 0, n - 1 do
  seed = (seed * 16807) % 2147483647
  self.grid[i] = (seed % 100) < 25
  self.gcost[i] = 0
  self.seen[i] = 0
  self.shut[i] = 0
end
self.search = 0
self.expanded = 0
local total, found = 0, 0
for i = 0, 599 do
  local a, b
  repeat
    seed = (seed * 16807) % 2147483647
    a = seed % n
  until not self.grid[a]
  repeat
    seed = (seed * 16807) % 2147483647
    b = seed % n
  until not self.grid[b]
  local len = path(self, a % self.gw, a // self.gw, b % self.gw, b // self.gw)
  if len >= 0 then
    found = found + 1
    total = total + len
  end
end
print(found .. " " .. total .. " " .. self.expanded)
