local size, iters = 500, 50
local inside = 0
for y = 0, size - 1 do
  local ci = 2 * y / size - 1
  for x = 0, size - 1 do
    local cr = 2 * x / size - 1.5
    local zr, zi = 0.0, 0.0
    local k = 0
    while k < iters do
      local tr = zr * zr - zi * zi + cr
      zi = 2 * zr * zi + ci
      zr = tr
      if zr * zr + zi * zi > 4 then break end
      k = k + 1
    end
    if k == iters then inside = inside + 1 end
  end
end
print(inside)
