-- The best load of a knapsack: 100 items and a capacity of 2,000, the table of best values a table of
-- rows (item, room), then walked back for the items taken; 24 item sets.
local n, cap, seed = 100, 2000, 17
local wt, val, best = {}, {}, {}
local total, taken = 0, 0
for i = 0, n do best[i] = {} end
for r = 0, 23 do
  for i = 1, n do
    seed = (seed * 16807) % 2147483647
    wt[i] = 5 + seed % 60
    seed = (seed * 16807) % 2147483647
    val[i] = 1 + seed % 100
  end
  for c = 0, cap do best[0][c] = 0 end
  for i = 1, n do
    for c = 0, cap do
      best[i][c] = best[i - 1][c]
      if wt[i] <= c then
        local take = best[i - 1][c - wt[i]] + val[i]
        if take > best[i][c] then best[i][c] = take end
      end
    end
  end
  total = total + best[n][cap]
  local c = cap
  for i = n, 1, -1 do
    if best[i][c] ~= best[i - 1][c] then
      taken = taken + i
      c = c - wt[i]
    end
  end
end
print(total .. " " .. taken)
