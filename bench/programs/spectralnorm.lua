local function A(i, j)
  return 1 / ((i + j) * (i + j + 1) / 2 + i + 1)
end

local function Av(u, n, t)
  local v = {}
  for i = 0, n - 1 do
    local s = 0
    for j = 0, n - 1 do
      if t then s = s + A(j, i) * u[j] else s = s + A(i, j) * u[j] end
    end
    v[i] = s
  end
  return v
end

local n = 400
local u, v = {}, nil
for i = 0, n - 1 do u[i] = 1 end
for r = 1, 10 do
  v = Av(Av(u, n, false), n, true)
  u = Av(Av(v, n, false), n, true)
end
local vbv, vv = 0, 0
for i = 0, n - 1 do
  vbv = vbv + u[i] * v[i]
  vv = vv + v[i] * v[i]
end
print(string.format("%.9f", math.sqrt(vbv / vv)))
