local w, h, iter = 200, 200, 50
local inside = 0
for y = 0, h - 1 do
  local ci = 2.0 * y / h - 1.0
  for x = 0, w - 1 do
    local cr = 2.0 * x / w - 1.5
    local zr, zi = 0.0, 0.0
    local k = 0
    while k < iter do
      local t = zr * zr - zi * zi + cr
      zi = 2.0 * zr * zi + ci
      zr = t
      if zr * zr + zi * zi > 4.0 then break end
      k = k + 1
    end
    if k == iter then inside = inside + 1 end
  end
end
print(inside)
