-- The game of life on a 96 x 64 board that wraps at its edges, in tables of rows: 300 generations,
-- each written from one board into the other.
local w, h, seed = 96, 64, 3
local a, b, up, dn, lf, rt = {}, {}, {}, {}, {}, {}
for i = 0, h - 1 do
  up[i] = (i + h - 1) % h
  dn[i] = (i + 1) % h
  a[i], b[i] = {}, {}
  for j = 0, w - 1 do
    seed = (seed * 16807) % 2147483647
    a[i][j] = (seed % 100) < 35 and 1 or 0
    b[i][j] = 0
  end
end
for j = 0, w - 1 do
  lf[j] = (j + w - 1) % w
  rt[j] = (j + 1) % w
end

local function step(from, to)
  for i = 0, h - 1 do
    for j = 0, w - 1 do
      local nb = from[up[i]][lf[j]] + from[up[i]][j] + from[up[i]][rt[j]] + from[i][lf[j]] + from[i][rt[j]]
        + from[dn[i]][lf[j]] + from[dn[i]][j] + from[dn[i]][rt[j]]
      if nb == 3 or (nb == 2 and from[i][j] ~= 0) then to[i][j] = 1 else to[i][j] = 0 end
    end
  end
end

for g = 0, 149 do
  step(a, b)
  step(b, a)
end
local alive, live = 0, 0
for i = 0, h - 1 do
  for j = 0, w - 1 do
    if a[i][j] ~= 0 then
      alive = alive + 1
      live = live + i * w + j
    end
  end
end
print(alive .. " " .. live)
