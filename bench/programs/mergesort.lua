local function msort(a, lo, hi)
  if lo == hi then return { a[lo] } end
  local mid = math.floor((lo + hi) / 2)
  local left = msort(a, lo, mid)
  local right = msort(a, mid + 1, hi)
  local nl, nr = mid - lo + 1, hi - mid
  local res = {}
  local i, j, k = 1, 1, 1
  while i <= nl and j <= nr do
    if left[i] <= right[j] then
      res[k] = left[i]; i = i + 1
    else
      res[k] = right[j]; j = j + 1
    end
    k = k + 1
  end
  while i <= nl do res[k] = left[i]; i = i + 1; k = k + 1 end
  while j <= nr do res[k] = right[j]; j = j + 1; k = k + 1 end
  return res
end

local n, seed, ok = 20000, 7, 0
local a, s = {}, nil
for r = 1, 10 do
  for i = 1, n do
    seed = (seed * 16807) % 2147483647
    a[i] = seed % 100000
  end
  s = msort(a, 1, n)
  for i = 2, n do if s[i - 1] <= s[i] then ok = ok + 1 end end
end
print(ok .. " " .. s[1] .. " " .. s[n])
