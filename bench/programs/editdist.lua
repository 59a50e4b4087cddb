local total, seed = 0, 11
for r = 1, 1 do
  local pa, pb = {}, {}
  for i = 1, 2000 do
    seed = (seed * 16807) % 2147483647
    pa[i] = string.char(string.byte("a") + seed % 4)
    seed = (seed * 16807) % 2147483647
    pb[i] = string.char(string.byte("a") + seed % 4)
  end
  local a, b = table.concat(pa), table.concat(pb)
  local n = #a
  local prev, cur = {}, {}
  for j = 0, n do prev[j] = j end
  for i = 1, n do
    cur[0] = i
    local ca = string.sub(a, i, i)
    for j = 1, n do
      local cost = (ca == string.sub(b, j, j)) and 0 or 1
      local best = prev[j - 1] + cost
      if prev[j] + 1 < best then best = prev[j] + 1 end
      if cur[j - 1] + 1 < best then best = cur[j - 1] + 1 end
      cur[j] = best
    end
    prev, cur = cur, prev
  end
  total = total + prev[n]
end
print(total)
