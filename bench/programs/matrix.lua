local n = 120
local a, b, c = {}, {}, {}
for i = 0, n - 1 do
  a[i], b[i], c[i] = {}, {}, {}
  for j = 0, n - 1 do
    a[i][j] = i + j
    b[i][j] = i - j
  end
end
for r = 0, 7 do
  for i = 0, n - 1 do
    for j = 0, n - 1 do
      local s = 0
      for k = 0, n - 1 do s = s + a[i][k] * b[k][j] end
      c[i][j] = s + r
    end
  end
end
print(c[7][9] + c[n - 1][n - 1])
